// kzhost: a small host for trying the module. It uses the module through include/kzmedia/ alone.

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <exception>

#include "host/host_error.h"
#include "host/media_module.h"
#include "host/options.h"
#include "host/player.h"

namespace {

// UTF-8 with plain line feeds, shown at once: the output is mostly read in a Unix terminal.
void PrepareOutput() {
  SetConsoleOutputCP(CP_UTF8);
  for (FILE* stream : {stdout, stderr}) {
    _setmode(_fileno(stream), _O_BINARY);
    std::setvbuf(stream, nullptr, _IONBF, 0);
  }
}

void Run(const Options& options) {
  if (options.action == Options::Action::kHelp) return PrintHelp();
  const MediaModule module(options.modulePath);
  if (options.action == Options::Action::kList) return module.PrintContents();
  PlayFile(module, options);
}

int Fail(const char* message) {
  std::fprintf(stderr, "error: %s\n", message);
  return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) try {
  PrepareOutput();
  Run(ParseOptions({argv + 1, argv + argc}));
  return 0;
} catch (const HostError& error) {
  return Fail(ToUtf8(error.message).c_str());
} catch (const std::exception& error) {
  return Fail(error.what());
}
