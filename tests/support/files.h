// A test program starts in an empty folder of its own, which is kept until the next run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

// The full path of a file in bin/, such as L"KzMedia.dll".
std::wstring ProductPath(const std::wstring& name);

// Empty when the file cannot be read.
std::vector<uint8_t> LoadFile(const std::filesystem::path& path);
std::string LoadText(const std::filesystem::path& path);

void SaveFile(const std::filesystem::path& path, std::span<const uint8_t> contents);
