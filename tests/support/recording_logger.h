#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "frame/base/lock.h"
#include "kzmedia/logger.h"
#include "platform/com_object.h"

// Keeps the formatted messages. Thread-safe.
class RecordingLogger : public ComObject<IFrameLogger> {
 public:
  struct Line {
    int level;  // 0 for LogV, which has none.
    std::wstring text;
  };

  void __cdecl Log(int level, const wchar_t* format, ...) override;
  void STDMETHODCALLTYPE LogV(const wchar_t* format, va_list arguments) override;

  std::vector<Line> Lines();
  // All messages, joined.
  std::wstring Text();
  bool Contains(std::wstring_view piece);
  // How many messages hold `piece`.
  int TimesLogged(std::wstring_view piece);
  void Clear();

 private:
  void* FindInterface(REFIID) override { return nullptr; }
  void Record(int level, const wchar_t* format, va_list arguments);

  YBASELIB::YLock lock_;
  std::vector<Line> lines_;
};

// A host object whose logger service hands out one RecordingLogger.
class RecordingHost : public ComObject<IFrameLogCreator> {
 public:
  HRESULT STDMETHODCALLTYPE CreateLogger(const wchar_t* name, int a, int b,
                                         IFrameLogger** out) override;
  HRESULT STDMETHODCALLTYPE CreateLoggerEx(const wchar_t* name, int a, int b, int c,
                                           IFrameLogger** out) override;

  const ComPtr<RecordingLogger> logger = MakeCom<RecordingLogger>();
  bool offersService = true;
  HRESULT createResult = S_OK;
  std::atomic<int> createCalls = 0;
  std::wstring lastRequest;  // Such as "KzMedia 3 2".

 private:
  void* FindInterface(REFIID iid) override;
};
