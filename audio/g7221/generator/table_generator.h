#pragma once

#include <string>

namespace YAUDIOFILTER::g7221 {

// The text of audio/g7221/tables.cpp.
std::string GenerateTables();

}  // namespace YAUDIOFILTER::g7221
