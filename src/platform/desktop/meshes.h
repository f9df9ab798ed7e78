// The few meshes the renderer draws everything with (unit box, plane, cylinder, cone, sphere) and
// the pieces characters are built from (figure_rig). Pure data, so the shapes can be checked without a GPU.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace desktop {

// Unit sizes, centred on the origin: box and plane 1 x 1 (x 1), cylinder and sphere of diameter 1,
// cylinder and cone 1 high along +Y; the cone narrows to a quarter of its base radius at the top.
// Ring: a band 1 high round a hole four fifths of its diameter (a mark on the ground, drawn flat).
// Beam: an open tube without ends from y = -0.5 to 0.75, widening from 0.8 to 1 across, for a
// column of light whose glow fades out at its top.
// Motes: kMoteSlots small spheres up a helix from y = -0.5 - kMoteStep / 2, each kMoteStep above the
// last and a golden angle round from it, so risen one step and turned one angle it is the same mesh
// again: a destination's motes drifting up its column in one draw.
// Torso and Skirt: turned about +Y from y = -0.5 to 0.5, 1 across at their widest: a torso (or a
// dress's bodice) narrow at the waist below, full at the chest and round at the shoulders, and a
// skirt flaring from the waist above to a folded hem.
// Limb: turned about +Y from y = -0.5 to 0.5, 1 across at its fullest near the top, narrowing to
// about three quarters below, both ends rounded: an arm's or a leg's length.
enum class MeshKind { Box, Plane, Cylinder, Cone, Sphere, Ring, Beam, Motes, Torso, Skirt, Limb, Count };
inline constexpr int kMoteSlots = 10;
inline constexpr float kMoteStep = 1.2f / kMoteSlots;
inline constexpr float kMoteTurn = 2.39996f;  // radians
inline constexpr float kMoteOut = 0.08f;      // from the axis

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside
};

MeshData BuildMesh(MeshKind kind);

// One piece of a character, in the character's own space: feet at the origin, facing +Z, metres at
// its natural size (a shape's `size` scales it).
struct FigurePart {
    MeshKind mesh = MeshKind::Box;
    glm::mat4 local{1.0f};
    glm::vec3 color{1.0f};
    glm::vec3 emission{0.0f};
};

}  // namespace desktop
