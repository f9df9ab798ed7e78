// A small PNG writer for screenshots: 8-bit RGB or RGBA, zlib stream of stored (uncompressed)
// deflate blocks, so it needs no compression library. Files are big but exact and quick to write.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace desktop {

// `pixels` holds `height` rows of `width` pixels of `channels` (3 or 4) bytes, top row first.
std::vector<uint8_t> EncodePng(int width, int height, int channels, const uint8_t* pixels);
// Writes the file (its folder must exist); false with a reason on failure.
bool WritePng(const std::filesystem::path& file, int width, int height, int channels, const uint8_t* pixels,
              std::string& error);

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
uint32_t Adler32(const uint8_t* data, size_t size);

}  // namespace desktop
