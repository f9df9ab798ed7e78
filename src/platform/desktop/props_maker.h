// What the prop kit's builders share: a maker that gathers pieces into one part per material and
// colour, a few shapes every room needs (a bevelled plank, a turned leg, a flame) and the tables of
// kinds that props_house.cpp, props_outside.cpp and the others fill. Only the kit includes it.
#pragma once
#include <span>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "desktop/mesh_builder.h"
#include "desktop/props.h"

namespace desktop::kit {

using build::Place;

class Maker {
public:
    // Adds `mesh` placed by `at` to the part of that material, colour and glow.
    void Add(std::string_view material, const glm::vec3& color, const MeshData& mesh, const glm::mat4& at = glm::mat4(1.0f),
             const glm::vec3& emission = glm::vec3(0.0f));
    // A bevelled box of `size` centred at `centre`, turned by `eulerDeg`.
    void Block(std::string_view material, const glm::vec3& color, const glm::vec3& size, const glm::vec3& centre, float bevel = 0.01f,
               const glm::vec3& eulerDeg = glm::vec3(0.0f));
    // A turned piece standing at `base` (profile in metres, radius then height).
    void Turned(std::string_view material, const glm::vec3& color, std::span<const glm::vec2> profile, const glm::vec3& base,
                int segments = 16, const glm::vec3& eulerDeg = glm::vec3(0.0f));
    // A flame standing at `base`, `height` tall.
    void Flame(const glm::vec3& base, float height);
    std::vector<PropPart> Take() { return std::move(parts_); }

private:
    std::vector<PropPart> parts_;
};

// Smooth lumps over space, in -1 .. 1; the seed picks another pattern.
float Lumps(const glm::vec3& p, float seed);
// A rounded lump of about `radius`, flattened below: the start of rocks, crowns, hedges and cliffs.
MeshData Blob(float radius, int rings, int segments, float seed, float roughness);

struct Kind {
    const char* name;
    void (*build)(Maker&);
};

std::span<const Kind> HouseKinds();    // furniture, doors, windows, lamps
std::span<const Kind> OutsideKinds();  // graves, trees, fences, rocks, the well and the fire
std::span<const Kind> ItemKinds();     // what the player picks up: the torch, the axe, the key, toys
std::span<const Kind> BuildingKinds(); // the house's front, its porch, the walls round a place

// Colours of the kit's surfaces, as the tint of their material.
inline constexpr glm::vec3 kOak{0.34f, 0.22f, 0.13f};
inline constexpr glm::vec3 kDarkWood{0.2f, 0.12f, 0.07f};
inline constexpr glm::vec3 kPaintedWood{0.42f, 0.4f, 0.36f};
inline constexpr glm::vec3 kBrass{0.62f, 0.5f, 0.26f};
inline constexpr glm::vec3 kIron{0.16f, 0.16f, 0.17f};
inline constexpr glm::vec3 kGreyStone{0.42f, 0.41f, 0.4f};
inline constexpr glm::vec3 kWax{0.88f, 0.84f, 0.72f};
inline constexpr glm::vec3 kFlame{1.0f, 0.62f, 0.22f};
inline constexpr glm::vec3 kFlameGlow{2.2f, 1.1f, 0.3f};
inline constexpr glm::vec3 kNightGlass{0.08f, 0.1f, 0.16f};
inline constexpr glm::vec3 kMoonGlow{0.05f, 0.07f, 0.12f};

}  // namespace desktop::kit
