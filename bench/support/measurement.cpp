/*
 * Runs the registered measurements one after another and prints each result as a line on standard
 * output. Registration takes place during static initialization, so the list is complete when main
 * walks it. Errors go to standard error and set a shared flag that becomes the exit code. A missed
 * limit only sets the flag and the measurement goes on, while Require throws, which ends that
 * measurement but not the ones after it.
 */
#include "bench/support/measurement.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

struct Measurement {
  std::string name;
  void (*run)();
};

// A function-local static is built on first use, so static initializers in other files can
// register in whatever order they run.
std::vector<Measurement>& Measurements() {
  static std::vector<Measurement> measurements;
  return measurements;
}

bool g_failed = false;

void Fail(const std::string& name, const std::string& reason) {
  std::fprintf(stderr, "error: %s: %s\n", name.c_str(), reason.c_str());
  g_failed = true;
}

}  // namespace

bool RegisterMeasurement(const char* name, void (*run)()) {
  Measurements().push_back({name, run});
  return true;
}

void Report(const std::string& name, double value) {
  // 30 prints as "30", 2.5 as "2.50" and 1234.56 as "1235".
  const bool whole = value == std::floor(value) || std::abs(value) >= 1000;
  std::printf("%s %.*f\n", name.c_str(), whole ? 0 : 2, value);
  std::fflush(stdout);
}

void ReportAtLeast(const std::string& name, double value, double limit) {
  Report(name, value);
  // Written as a negated comparison so that a NaN fails too.
  if (!(value >= limit)) Fail(name, "below " + std::to_string(limit));
}

void ReportAtMost(const std::string& name, double value, double limit) {
  Report(name, value);
  if (!(value <= limit)) Fail(name, "above " + std::to_string(limit));
}

void Require(bool condition, std::string_view what) {
  if (!condition) throw std::runtime_error("failed: " + std::string(what));
}

double PrivateMegabytes() {
  size_t bytes = 0;
  MEMORY_BASIC_INFORMATION region;
  // VirtualQuery returns 0 beyond the last address it can describe, which ends the walk.
  for (const char* address = nullptr; VirtualQuery(address, &region, sizeof(region));
       address += region.RegionSize) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) bytes += region.RegionSize;
  }
  return bytes / 1048576.0;
}

double SecondsFor(const std::function<void()>& job) {
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  job();
  QueryPerformanceCounter(&end);
  return static_cast<double>(end.QuadPart - start.QuadPart) /
         static_cast<double>(frequency.QuadPart);
}

double BestSecondsFor(const std::function<void()>& job, int rounds) {
  double best = INFINITY;
  for (int i = 0; i < rounds; ++i) best = std::min(best, SecondsFor(job));
  return best;
}

// Below 1 means that `ours` was faster: 2 seconds against 4 give 0.5.
double BestTimeRatio(const std::function<void()>& ours, const std::function<void()>& theirs,
                     int rounds) {
  double bestOurs = INFINITY;
  double bestTheirs = INFINITY;
  for (int i = 0; i < rounds; ++i) {
    bestOurs = std::min(bestOurs, SecondsFor(ours));
    bestTheirs = std::min(bestTheirs, SecondsFor(theirs));
  }
  return bestOurs / bestTheirs;
}

int main(int argc, char** argv) {
  // Binary mode keeps "\n" from being written as "\r\n".
  _setmode(_fileno(stdout), _O_BINARY);
  const std::string filter = argc > 1 ? argv[1] : "";
  for (const Measurement& measurement : Measurements()) {
    if (measurement.name.find(filter) == std::string::npos) continue;
    try {
      measurement.run();
    } catch (const std::exception& error) {
      Fail(measurement.name, error.what());
    }
  }
  return g_failed ? 1 : 0;
}
