#include "frame/host_logger.h"

#include <atomic>

#include "frame/base/lock.h"
#include "platform/com_ptr.h"

namespace FRAMEWORKSDK {
namespace {

std::atomic<IFrameLogger*> g_logger = nullptr;
YBASELIB::YLock g_installLock;

template <typename Create>
HRESULT Install(Create create) {
  YBASELIB::YAutoLock guard(&g_installLock);
  if (g_logger) return S_OK;
  IFrameLogger* logger = nullptr;
  const HRESULT result = create(&logger);
  if (SUCCEEDED(result)) g_logger = logger;
  return result;
}

template <typename Call>
HRESULT CallLogService(IUnknown* host, const wchar_t* name, Call call) {
  if (!host || !name) return E_FAIL;
  ComPtr<IFrameLogCreator> service;
  HRESULT result = host->QueryInterface(IID_IFrameLogCreator, service.PutVoid());
  if (SUCCEEDED(result)) result = call(service.Get());
  return FAILED(result) ? result : S_OK;
}

}  // namespace

HRESULT WINAPI InstallLogger(IUnknown* host, const wchar_t* name, int a, int b) {
  return Install(
      [&](IFrameLogger** logger) { return CreateLoggerFromHost(host, name, a, b, logger); });
}

HRESULT WINAPI InstallLoggerEx(IUnknown* host, const wchar_t* name, int a, int b, int c) {
  return Install(
      [&](IFrameLogger** logger) { return CreateLoggerFromHostEx(host, name, a, b, c, logger); });
}

void ReleaseLogger() { ReleaseInterface(g_logger.exchange(nullptr)); }

HRESULT CreateLoggerFromHost(IUnknown* host, const wchar_t* name, int a, int b,
                             IFrameLogger** logger) {
  return CallLogService(host, name, [&](IFrameLogCreator* service) {
    return service->CreateLogger(name, a, b, logger);
  });
}

HRESULT CreateLoggerFromHostEx(IUnknown* host, const wchar_t* name, int a, int b, int c,
                               IFrameLogger** logger) {
  return CallLogService(host, name, [&](IFrameLogCreator* service) {
    return service->CreateLoggerEx(name, a, b, c, logger);
  });
}

ULONG ReleaseInterface(IUnknown* unknown) {
  if (unknown) unknown->Release();
  return 0;
}

IFrameLogger* HostLogger() { return g_logger; }

void __cdecl LogToHost(const wchar_t* format, ...) {
  IFrameLogger* const logger = g_logger;
  if (!logger) return;
  va_list arguments;
  va_start(arguments, format);
  logger->LogV(format, arguments);
  va_end(arguments);
}

}  // namespace FRAMEWORKSDK
