// Another Windows program, run from a test as a user runs it.
#pragma once

#include <windows.h>

#include <string>

#include "tests/support/waiting.h"

struct ChildOutcome {
  DWORD code = STILL_ACTIVE;  // Also when it could not be started.
  std::string output;         // Standard output and standard error.
};

// Runs `program` with `arguments` in `folder` (empty: the current one) and the environment of this
// process, and waits for its end. The run is a step with a limit, named by the program and its
// words: a program that does not end ends the test program, as a StepLimit does. Its output passes
// through the file "output" in the current folder.
ChildOutcome RunProgram(const std::wstring& program, const std::wstring& arguments, HangSite site,
                        const std::wstring& folder = {});
