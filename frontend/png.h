#pragma once
// PNG pictures of rendered screens (through libpng).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontend/render.h"

namespace frontend {

// The PNG file's bytes; a screen of at most 256 colours is stored with a palette.
// Nothing, with a message in error, when libpng refuses.
std::optional<std::vector<uint8_t>> EncodePng(const Image& image, std::string& error);

// Writes the picture to path, replacing the file.
bool WritePng(const std::string& path, const Image& image, std::string& error);

// Reads a PNG file back as 0xRRGGBB pixels (for tests and tools).
std::optional<Image> ReadPng(const std::string& path, std::string& error);

}  // namespace frontend
