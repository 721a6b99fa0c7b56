/*
 * Stores what is logged, and offers the logger as a host's log service. Both logging methods end
 * in Record, which formats and appends under the lock. The searches work on the copy that Lines
 * takes, so they do not hold up logging threads.
 */
#include "tests/support/recording_logger.h"

#include "platform/wide_text.h"

using YBASELIB::YAutoLock;

void RecordingLogger::Log(int level, const wchar_t* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Record(level, format, arguments);
  va_end(arguments);
}

void RecordingLogger::LogV(const wchar_t* format, va_list arguments) {
  Record(0, format, arguments);
}

void RecordingLogger::Record(int level, const wchar_t* format, va_list arguments) {
  YAutoLock guard(&lock_);
  lines_.push_back({level, FormatWideV(format, arguments)});
}

std::vector<RecordingLogger::Line> RecordingLogger::Lines() {
  YAutoLock guard(&lock_);
  return lines_;
}

std::wstring RecordingLogger::Text() {
  std::wstring text;
  for (const Line& line : Lines()) text += line.text;
  return text;
}

// Searches the joined text, so a piece may also span two neighbouring messages. TimesLogged looks
// at each message alone, and counts one that holds the piece twice once.
bool RecordingLogger::Contains(std::wstring_view piece) {
  return Text().find(piece) != std::wstring::npos;
}

int RecordingLogger::TimesLogged(std::wstring_view piece) {
  int count = 0;
  for (const Line& line : Lines()) count += line.text.find(piece) != std::wstring::npos;
  return count;
}

void RecordingLogger::Clear() {
  YAutoLock guard(&lock_);
  lines_.clear();
}

HRESULT RecordingHost::CreateLogger(const wchar_t* name, int a, int b, IFrameLogger** out) {
  ++createCalls;
  lastRequest = FormatWide(L"%s %d %d", name, a, b);
  // Detach hands the caller a reference of its own, while `logger` keeps the object alive for the
  // test. On failure `out` is left untouched.
  if (SUCCEEDED(createResult)) *out = ComPtr<IFrameLogger>(logger).Detach();
  return createResult;
}

HRESULT RecordingHost::CreateLoggerEx(const wchar_t* name, int a, int b, int c,
                                      IFrameLogger** out) {
  const HRESULT result = CreateLogger(name, a, b, out);
  // CreateLogger has already counted the call and written the first part, so "KzMedia 3 2"
  // becomes, with 1 for `c`, "KzMedia 3 2 1".
  lastRequest += FormatWide(L" %d", c);
  return result;
}

void* RecordingHost::FindInterface(REFIID iid) {
  return offersService && iid == IID_IFrameLogCreator ? static_cast<IFrameLogCreator*>(this)
                                                      : nullptr;
}
