#pragma once

#include <functional>
#include <string>

// Runs `job` and returns what it wrote to standard output, which sees none of it.
std::string PrintedBy(const std::function<void()>& job);
