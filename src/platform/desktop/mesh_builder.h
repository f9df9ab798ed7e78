// Shapes made by code for the prop kit: turned parts (a lathe profile spun about +Y), outlines
// extruded along +Z, mouldings swept along a path, and boxes with bevelled edges. Each builds a
// closed solid, faces counter-clockwise seen from outside, then shades it: faces meeting at less
// than the crease angle share smooth normals, sharper edges stay hard. Pure geometry, so it is
// checked without a GPU.
#pragma once
#include <functional>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "desktop/meshes.h"

namespace desktop::build {

// Spins a profile of (radius, height) points, bottom to top, about +Y. An end that does not lie
// on the axis is closed with a flat cap; a closed profile (its last point joins its first) makes a
// ring such as a well's wall, without caps. Radii must be >= 0; fewer than 2 points gives nothing.
MeshData Lathe(std::span<const glm::vec2> profile, int segments = 20, float creaseDeg = 40.0f, bool closedProfile = false);

// A simple polygon in the XY plane (either winding) pushed from z = 0 to z = depth.
MeshData Extrude(std::span<const glm::vec2> outline, float depth);

// A cross-section (u across the path, v along +Z; a simple polygon) swept along a path in the XY
// plane with mitred joints: closed paths make a ring (a frame), open ones get end caps (a door
// frame's three sides, a rail). u points to the right of the path's direction.
MeshData Sweep(std::span<const glm::vec2> section, std::span<const glm::vec2> path, bool closedPath);

// A box of the given size centred on the origin with every edge cut by `bevel` metres (clamped
// to under half the smallest side).
MeshData BevelBox(const glm::vec3& size, float bevel);

// The same solid with every corner moved by `move` (a rock's lumps, a cave wall's bulges), shaded
// again. Corners at one position move together, so a closed mesh stays closed.
MeshData Displaced(const MeshData& mesh, const std::function<glm::vec3(const glm::vec3&)>& move, float creaseDeg = 50.0f);

// Appends `part` placed by `at` (normals follow; a mirroring transform keeps faces outward).
void Append(MeshData& into, const MeshData& part, const glm::mat4& at);

// Smallest box around the vertices; both zero for an empty mesh.
struct Bounds {
    glm::vec3 min{0.0f}, max{0.0f};
};
Bounds BoundsOf(const MeshData& mesh);

// Placement helpers for building props: translate, then turn (degrees about Y, X, Z), then scale.
glm::mat4 Place(const glm::vec3& at, const glm::vec3& eulerDeg = glm::vec3(0.0f), const glm::vec3& scale = glm::vec3(1.0f));

}  // namespace desktop::build
