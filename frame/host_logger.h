// The module's one logger, which the host creates. Messages are dropped while there is none.
#pragma once

#include <type_traits>

#include "kzmedia/logger.h"

namespace FRAMEWORKSDK {

// Do nothing once a logger exists. Thread-safe.
HRESULT WINAPI InstallLogger(IUnknown* host, const wchar_t* name, int a, int b);
HRESULT WINAPI InstallLoggerEx(IUnknown* host, const wchar_t* name, int a, int b, int c);

// Only while no other thread can log.
void ReleaseLogger();

HRESULT CreateLoggerFromHost(IUnknown* host, const wchar_t* name, int a, int b,
                             IFrameLogger** logger);
HRESULT CreateLoggerFromHostEx(IUnknown* host, const wchar_t* name, int a, int b, int c,
                               IFrameLogger** logger);

// Releases a non-null interface and returns 0.
ULONG ReleaseInterface(IUnknown* unknown);

IFrameLogger* HostLogger();

// The host formats the message, so %s is a wide string.
template <typename... Arguments>
void LogAt(int level, const wchar_t* format, Arguments... arguments) {
  static_assert((std::is_scalar_v<Arguments> && ...), "printf cannot take an object");
  if (IFrameLogger* logger = HostLogger()) logger->Log(level, format, arguments...);
}

template <typename... Arguments>
void Log(const wchar_t* format, Arguments... arguments) {
  LogAt(kLogNormal, format, arguments...);
}

// The log function that the video library is given.
void __cdecl LogToHost(const wchar_t* format, ...);

}  // namespace FRAMEWORKSDK
