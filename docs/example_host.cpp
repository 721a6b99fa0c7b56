// A host in brief: it plays the file named on its command line and prints the size of each audio
// packet. kzhost, in host/, is a fuller one.
#include <kzmedia/audio_enc_source.h>
#include <kzmedia/media_graber.h>

#include <cstdio>

struct Sink : IAudioEncSink {
  HRESULT WINAPI OnEncodedAudio(const uint8_t*, uint32_t length, uint32_t) override {
    std::printf("a packet of %u bytes\n", length);  // On the audio source's own thread.
    return S_OK;
  }
} sink;

struct Host : IUnknown {  // Offers no services; a real one would offer IFrameLogCreator.
  HRESULT WINAPI QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG WINAPI AddRef() override { return 1; }
  ULONG WINAPI Release() override { return 1; }
} host;

int wmain(int argc, wchar_t** argv) {
  const auto entry = (KzDllFunction)(void*)GetProcAddress(LoadLibraryW(L"KzMedia.dll"), "KzDll");
  ModuleFunctionTable module;
  IMediaGraber* grabber = nullptr;
  IAudioEncSource* audio = nullptr;
  if (argc != 2 || !entry || FAILED(entry(&module)) || FAILED(CoInitialize(nullptr)) ||
      FAILED(module.CreateInstance(CLSID_YMediaGraber, IID_IMediaGraber, nullptr, &host,
                                   (void**)&grabber))) {
    return 1;
  }
  grabber->QueryInterface(IID_IAudioEncSource, (void**)&audio);
  audio->AddSink(&sink, 0);

  MediaGraberParam param = {};
  param.ownerWindow = CreateWindowW(L"STATIC", L"", WS_VISIBLE, 0, 0, 640, 480, 0, 0, 0, 0);
  param.notifyWindow = param.ownerWindow;
  param.notifyMessage = WM_APP;  // Posted at the end of the file.
  param.playState = kMediaRunning;
  if (FAILED(grabber->Open(argv[1], &param))) return 1;
  grabber->Control(&param, kMediaSetPlayState);
  for (MSG m; GetMessageW(&m, nullptr, 0, 0) > 0 && m.message != WM_APP;) DispatchMessageW(&m);
  audio->Release();
  grabber->Release();
  return 0;
}
