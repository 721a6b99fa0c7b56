// Programs of the build machine, outside Wine. They run in the current folder, one at a time.
#pragma once

#include <string>

// Returns what the UTF-8 `command` printed, and a last line if it failed.
[[nodiscard]] std::string RunInShell(const std::string& command);

// Makes a clip, or checks our output with another implementation. Returns what ffmpeg complained
// of, so an empty text means a clean run.
[[nodiscard]] std::string RunFfmpeg(const std::string& arguments);
