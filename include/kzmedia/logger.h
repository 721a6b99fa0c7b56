// The logger that a host may offer. Without one the module works and is silent.
#pragma once

#include <windows.h>

#include <unknwn.h>

#include <cstdarg>

constexpr int kLogNormal = 3;  // Ordinary messages and errors.
constexpr int kLogDetail = 5;  // One line for each buffer.

// Called from any of the module's threads, also from several at once. The formats are those of the
// Windows runtime's wide printf, in which %s is a wide string. The module never releases its
// logger, and calls none of the reserved slots.
struct IFrameLogger : IUnknown {
  virtual void STDMETHODCALLTYPE Reserved3() {}
  virtual void STDMETHODCALLTYPE Reserved4() {}
  virtual void STDMETHODCALLTYPE Reserved5() {}
  virtual void STDMETHODCALLTYPE Reserved6() {}
  virtual void STDMETHODCALLTYPE Reserved7() {}
  virtual void __cdecl Log(int level, const wchar_t* format, ...) = 0;
  virtual void STDMETHODCALLTYPE Reserved9() {}
  virtual void STDMETHODCALLTYPE Reserved10() {}
  virtual void STDMETHODCALLTYPE Reserved11() {}
  virtual void STDMETHODCALLTYPE Reserved12() {}
  virtual void STDMETHODCALLTYPE Reserved13() {}
  virtual void STDMETHODCALLTYPE LogV(const wchar_t* format, va_list arguments) = 0;
};

// Asked of the host object at the first creation. The integers are the host's to interpret; the
// module passes 3 and 2.
struct IFrameLogCreator : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE CreateLogger(const wchar_t* name, int a, int b,
                                                 IFrameLogger** logger) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateLoggerEx(const wchar_t* name, int a, int b, int c,
                                                   IFrameLogger** logger) = 0;
};

inline constexpr IID IID_IFrameLogCreator = {
    0x19B9932D, 0x1068, 0x4ADD, {0xA6, 0x42, 0x0B, 0x95, 0xEB, 0xF3, 0x38, 0xA9}};
