// Paints the game's surface materials from numbers alone: each one a tiling picture of colour and
// height from seeded noise, cells and patterns, with its relief worked out from the height and the
// smaller sizes filtered down. Run at build time by the material generator.
#pragma once
#include <array>
#include <string_view>

#include "desktop/material_library.h"

namespace materials {

// The material of that name (one of desktop::kMaterialNames) at `size` pixels (a power of two),
// with every smaller size.
desktop::Material Paint(std::string_view name, int size);

// The material at one point of its tile (u and v from 0 to 1, and on, repeating): linear colour
// and height.
std::array<float, 4> PaintAt(std::string_view name, float u, float v);

}  // namespace materials
