/*
 * Points the descriptor of standard output at a file while a job runs, then reads that file.
 */
#include "tests/support/printed_by.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdio>

#include "tests/support/files.h"

namespace {

class Redirection {
 public:
  explicit Redirection(const char* path) {
    // Text printed earlier must leave the buffer first, or it would land in the file.
    std::fflush(stdout);
    const int file = _open(path, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
    _dup2(file, _fileno(stdout));
    _close(file);
  }
  Redirection(const Redirection&) = delete;
  Redirection& operator=(const Redirection&) = delete;
  ~Redirection() {
    std::fflush(stdout);
    _dup2(original_, _fileno(stdout));
    _close(original_);
  }

 private:
  // Initialized before the constructor's body runs, so it still refers to the old output.
  const int original_ = _dup(_fileno(stdout));
};

}  // namespace

std::string PrintedBy(const std::function<void()>& job) {
  constexpr const char* kPath = "printed.txt";
  {
    const Redirection redirection(kPath);
    job();
  }
  return LoadText(kPath);
}
