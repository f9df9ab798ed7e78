// The surface materials the 3D world is drawn with, as the build generates them
// (tools/materials/) into one shipped file that the game reads at start: for each material its
// name, how many metres one repeat of it covers, and its pictures from full size down to 1 x 1,
// both as colour and relief and packed into one.
// Pure data and file handling, so the format is checked without a GPU.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

// Every name a scene's Shape.material may give, in the order of the file (and the texture layers).
inline constexpr std::array<std::string_view, 13> kMaterialNames = {
    "floorboards", "plaster", "wallpaper", "brick", "stone", "earth", "grass", "cave_rock", "wood", "metal", "fabric",
    "glass", "flame"};

// The material's place in kMaterialNames, or -1 (empty or unknown: plain colour).
int MaterialIndex(std::string_view name);

// One size of a material's pictures, rows from v = 0. Colour is sRGB with the surface's shine in
// alpha (0 dull .. 255 glossy); relief is the surface normal in the picture's own axes (u, v, out
// of the surface) mapped from -1..1 to 0..255, with the height in alpha.
struct MaterialLevel {
    int size = 0;
    std::vector<uint8_t> colour;  // size * size * 4
    std::vector<uint8_t> relief;  // size * size * 4
};

// A material in one picture instead of two, for a cheaper relief: per pixel the square root of its
// brightness, where its colour lies between the material's two tints (0..1), and its normal's u and
// v (the third follows from them); the shine follows the tint and the brightness. The build makes
// it from the two pictures and ships it beside them, so the game's start packs nothing.
struct PackedMaterial {
    std::array<float, 3> tintA{}, tintB{};  // linear colour of brightness 1 at 0 and at 1
    std::array<float, 3> shine{};           // shine = [0] + [1] * tint place + [2] * root brightness
    std::vector<std::vector<uint8_t>> levels;  // as the material's, RGBA
};

struct Material {
    std::string name;
    float tileMetres = 1.0f;            // one repeat of the picture covers this many metres each way
    std::vector<MaterialLevel> levels;  // full size first, each half the last, down to 1 x 1
    PackedMaterial packed;              // PackMaterial of the above, a level for each of its
};

struct MaterialLibrary {
    std::vector<Material> materials;  // in kMaterialNames order
};

// The packed form of a material's colour and relief (its `packed` is not read).
PackedMaterial PackMaterial(const Material& m);
// The linear colour and shine a packed pixel stands for, as the lit shader works them out.
std::array<float, 4> UnpackColour(const PackedMaterial& p, const uint8_t* pixel);

// Refuses a library whose materials are not packed, or differ in size.
bool WriteMaterialLibrary(const MaterialLibrary& library, const std::filesystem::path& file, std::string& error);
// Checks every size and count against the file's length: a short or broken file is an error, never
// a crash. The materials must be kMaterialNames in order, all of one size.
std::optional<MaterialLibrary> ReadMaterialLibrary(const std::filesystem::path& file, std::string& error);
// The same, handing each material to `take` as soon as it is read, so the whole library is never
// held at once. False if the file is broken anywhere, even after some materials were handed over.
bool ReadMaterials(const std::filesystem::path& file, std::string& error, const std::function<void(Material&&)>& take);

// Where the game finds the library: beside the executable in materials/, else where the build
// wrote it.
std::filesystem::path MaterialLibraryFile();

}  // namespace desktop
