// The PNG writer for screenshots and any picture the game writes: 8-bit RGB or RGBA through libpng.
// Rows are stored unfiltered at zlib's fastest level: a screenshot taken in play must not stall the
// frame, and the picture checks read the rows back with nothing but zlib.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace desktop {

// `pixels` holds `height` rows of `width` pixels of `channels` (3 or 4) bytes, top row first.
// Empty when the picture cannot be encoded.
std::vector<uint8_t> EncodePng(int width, int height, int channels, const uint8_t* pixels);
// Writes the file (its folder must exist); false with a reason on failure.
bool WritePng(const std::filesystem::path& file, int width, int height, int channels, const uint8_t* pixels,
              std::string& error);

}  // namespace desktop
