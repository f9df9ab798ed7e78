#pragma once

// Pure collision geometry: boxes, capsules and rays in world space. Nothing here knows
// about scene objects; components wrap these calls.

#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::physics {

// Gap (metres) under which two shapes still count as touching. Rotated boxes pick up
// around a micrometre of float error at level scale; this keeps "exactly touching"
// stable without merging shapes that are a millimetre apart.
inline constexpr float kTouchTolerance = 1e-4f;

// Oriented box. halfExtents are along the box's local axes, i.e. before rotation.
struct Obb {
    glm::vec3 center{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 halfExtents{0.5f};
};

// bottom/top are the centres of the two end spheres, so the shape reaches radius
// beyond them.
struct Capsule {
    glm::vec3 bottom{0.0f};
    glm::vec3 top{0.0f};
    float radius = 0.0f;
};

struct RayHit {
    float distance = 0.0f;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // outward face normal of the face the ray entered through
};

struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

// Everything the character motor needs to tell a floor from a wall or a step edge.
struct CapsuleContact {
    glm::vec3 normal{0.0f};         // unit, from the box towards the capsule
    float depth = 0.0f;             // push along normal that separates; <= 0 when only touching
    glm::vec3 boxPoint{0.0f};       // point of the box nearest the capsule's axis
    glm::vec3 axisPoint{0.0f};      // matching point on the axis; == boxPoint when the axis is inside the box
    glm::vec3 surfaceNormal{0.0f};  // most upward-facing box face through boxPoint (an edge has two)
};

Aabb Bounds(const Obb& box);
Aabb Bounds(const Capsule& capsule);
bool Overlap(const Aabb& a, const Aabb& b);  // touching counts

// dir must be normalised. A ray whose origin is strictly inside the box reports no hit,
// so a look-at ray from inside a trigger volume or a wall the camera clipped into
// picks the next thing out instead. An origin on the surface heading inwards hits at
// distance 0. A hit exactly at maxDistance counts.
std::optional<RayHit> RayCast(const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
                              const Obb& box);

// Separating-axis test over all 15 axes; touching (within kTouchTolerance) counts.
bool Overlap(const Obb& a, const Obb& b);
// Distance from the capsule's axis to the box <= radius (within kTouchTolerance).
bool Overlap(const Capsule& capsule, const Obb& box);

// Present exactly when Overlap(capsule, box) is true.
std::optional<CapsuleContact> Contact(const Capsule& capsule, const Obb& box);

// The smallest translation of the capsule (direction * depth) that separates it from
// the box; present exactly when they overlap, zero length when they only touch.
std::optional<glm::vec3> Penetration(const Capsule& capsule, const Obb& box);

glm::vec3 ClosestPointOnObb(const glm::vec3& p, const Obb& box);

}  // namespace engine::physics
