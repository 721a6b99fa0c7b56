/*
 * Reads and writes whole files in binary mode, so that no byte is translated, and builds paths
 * into the bin folder. A failed read just gives an empty result, while a failed write throws.
 */
#include "tests/support/files.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "frame/base/module_file.h"

std::wstring ProductPath(const std::wstring& name) {
  const std::filesystem::path path = YBASELIB::ModuleFolder(nullptr) + L"..\\bin\\" + name;
  return path.lexically_normal().wstring();
}

std::string LoadText(const std::filesystem::path& path) {
  std::ostringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

std::vector<uint8_t> LoadFile(const std::filesystem::path& path) {
  const std::string text = LoadText(path);
  return {text.begin(), text.end()};
}

void SaveFile(const std::filesystem::path& path, std::span<const uint8_t> contents) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(contents.data()),
             static_cast<std::streamsize>(contents.size()));
  // The stream buffers, so a failed open, write or flush all show here at the latest. Left to the
  // destructor, a late failure would go unnoticed.
  if (!file.flush()) throw std::runtime_error("cannot write " + path.string());
}
