// The frame of the benchmarks and the soak runs. A program is a set of measurements, of which it
// runs those whose name contains its argument.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// MEASUREMENT(name) { ...; Report("name", value); }
#define MEASUREMENT(name)                                                           \
  static void Measure_##name();                                                     \
  static const bool registered_##name = RegisterMeasurement(#name, Measure_##name); \
  static void Measure_##name()

bool RegisterMeasurement(const char* name, void (*run)());

// Prints the line "name value".
void Report(const std::string& name, double value);

// The same, and the program fails in the end when the value is beyond the limit. For soak runs.
void ReportAtLeast(const std::string& name, double value, double limit);
void ReportAtMost(const std::string& name, double value, double limit);

// Ends the measurement, and fails the program, when what it measures did not work.
void Require(bool condition, std::string_view what);

// The memory that the process has committed for itself.
double PrivateMegabytes();

double SecondsFor(const std::function<void()>& job);

// The shortest of `rounds` runs, which is the one that the machine disturbed least.
double BestSecondsFor(const std::function<void()>& job, int rounds);

// The shortest time of `ours` over the shortest of `theirs`, run in turns.
double BestTimeRatio(const std::function<void()>& ours, const std::function<void()>& theirs,
                     int rounds);
