// Writes the G.722.1 tables to the file that it is given. `./dev test audio` builds it; then:
//   ./dev run win64 build/win64/tests/g7221_tables.exe audio/g7221/tables.cpp
#include <fstream>
#include <iostream>

#include "audio/g7221/generator/table_generator.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: g7221_tables FILE\n";
    return 2;
  }
  const std::string text = YAUDIOFILTER::g7221::GenerateTables();
  if (std::ofstream(argv[1], std::ios::binary) << text << std::flush) return 0;
  std::cerr << "cannot write " << argv[1] << '\n';
  return 1;
}
