/*
 * Gives the module a host object that can create loggers, each of which puts its name before a
 * message and writes it to standard error as UTF-8. Whether logging is on is decided in one place,
 * where the host object is asked for its interface.
 */
#include "host/host_object.h"

#include <cstdio>
#include <string>
#include <utility>

#include "kzmedia/logger.h"
#include "platform/com_object.h"
#include "platform/wide_text.h"

namespace {

class ConsoleLogger : public ComObject<IFrameLogger> {
 public:
  explicit ConsoleLogger(std::wstring name) : name_(std::move(name)) {}

  void __cdecl Log(int level, const wchar_t* format, ...) override {
    // The level is checked here alone; LogV has no level and prints whatever it gets.
    if (level > kLogNormal) return;
    va_list arguments;
    va_start(arguments, format);
    LogV(format, arguments);
    va_end(arguments);
  }

  void STDMETHODCALLTYPE LogV(const wchar_t* format, va_list arguments) override {
    std::wstring line = name_ + L": " + FormatWideV(format, arguments);
    if (!line.ends_with(L'\n')) line += L'\n';
    // One call, so that the lines of different threads do not mix.
    std::fputs(ToUtf8(line).c_str(), stderr);
  }

 private:
  void* FindInterface(REFIID) override { return nullptr; }

  const std::wstring name_;
};

class HostObject : public ComObject<IFrameLogCreator> {
 public:
  explicit HostObject(bool log) : log_(log) {}

  HRESULT STDMETHODCALLTYPE CreateLogger(const wchar_t* name, int, int,
                                         IFrameLogger** logger) override {
    *logger = MakeCom<ConsoleLogger>(name).Detach();
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE CreateLoggerEx(const wchar_t* name, int a, int b, int,
                                           IFrameLogger** logger) override {
    return CreateLogger(name, a, b, logger);
  }

 private:
  // With logging off the interface is not found, so no logger can be asked for through it.
  void* FindInterface(REFIID iid) override {
    return log_ && iid == IID_IFrameLogCreator ? static_cast<IFrameLogCreator*>(this) : nullptr;
  }

  const bool log_;
};

}  // namespace

ComPtr<IUnknown> MakeHostObject(bool log) { return MakeCom<HostObject>(log); }
