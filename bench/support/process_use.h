// What this process holds at the moment.
#pragma once

#include <map>
#include <string>

// With what Wine's native libraries, the decoders among them, have allocated.
double ResidentMegabytes();

// How many of this process's threads started in each module, by the module's file name; "" for an
// address in none.
std::map<std::string, int> ThreadsByModule();

int HandleCount();
