// The prop kit's shape builders: every solid is closed, faces and normals point outward, and it
// fills the box it was asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "desktop/mesh_builder.h"
#include "desktop/meshes.h"

namespace {

using desktop::MeshData;
namespace build = desktop::build;

struct Check {
    bool closed = true;           // every edge met by exactly one other face, running the other way
    bool normalsAgree = true;     // each vertex normal on the side its face's winding says
    double volume = 0;            // > 0 when the faces point outward
    // Holds the first fault met and is not overwritten. Normals are examined before edges, so a
    // normal fault hides the text of an edge fault, though both flags are still set.
    std::string firstFault;
};

// Measures a mesh without knowing how it was built. One pass over the triangles checks normals,
// adds up the volume and counts directed edges; a second pass over the edges decides whether the
// surface is closed.
Check Examine(const MeshData& m) {
    Check c;
    std::map<std::tuple<uint32_t, uint32_t, uint32_t>, uint32_t> ids;
    // Numbers points by the exact bits of their position, so vertices split for different normals
    // count as one point. The match is strict: two corners a rounding error apart, or 0 and -0,
    // are different points and leave an open edge. Builders must therefore reuse the same computed
    // position along a seam.
    auto id = [&](const glm::vec3& p) {
        uint32_t b[3];
        std::memcpy(b, &p, sizeof b);
        return ids.try_emplace({b[0], b[1], b[2]}, static_cast<uint32_t>(ids.size())).first->second;
    };
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const desktop::Vertex* v[3] = {&m.vertices[m.indices[t]], &m.vertices[m.indices[t + 1]], &m.vertices[m.indices[t + 2]]};
        const glm::vec3 face = glm::cross(v[1]->position - v[0]->position, v[2]->position - v[0]->position);
        // Adds the signed volume of the tetrahedron between the origin and this triangle. Faces
        // turned away from the origin add and faces turned towards it subtract, which leaves the
        // enclosed volume wherever the solid stands. Doubles keep the cancelling terms from eating
        // the precision.
        c.volume += glm::dot(glm::dvec3(v[0]->position), glm::cross(glm::dvec3(v[1]->position), glm::dvec3(v[2]->position))) / 6.0;
        for (int k = 0; k < 3; ++k) {
            // A triangle squeezed to no area has no direction to compare with, so its normals are
            // not judged.
            if (glm::length(face) > 1e-9f && glm::dot(v[k]->normal, face) <= 0) {
                c.normalsAgree = false;
                if (c.firstFault.empty()) c.firstFault = "normal against its face at triangle " + std::to_string(t / 3);
            }
            // Edges are stored with their direction. Two neighbours with matching winding run
            // along their shared edge in opposite ways, giving one a-to-b and one b-to-a.
            ++edges[{id(v[k]->position), id(v[(k + 1) % 3]->position)}];
        }
    }
    for (const auto& [e, n] : edges) {
        auto back = edges.find({e.second, e.first});
        // A count of 2 means two faces run the same way, as when one is flipped; a missing reverse
        // edge means a hole.
        if (n != 1 || back == edges.end() || back->second != 1) {
            c.closed = false;
            if (c.firstFault.empty()) c.firstFault = "open or doubled edge";
            break;
        }
    }
    return c;
}

// Points for Lathe are radius and height. This profile stops away from the axis at both ends, so
// the solid is closed only if Lathe adds the caps.
const std::vector<glm::vec2> kCylinder = {{0.5f, 0}, {0.5f, 1}};
const std::vector<glm::vec2> kCandle = {{0, 0}, {0.04f, 0}, {0.04f, 0.2f}, {0.035f, 0.21f}, {0, 0.22f}};  // ends on the axis
const std::vector<glm::vec2> kVase = {{0.08f, 0}, {0.14f, 0.1f}, {0.15f, 0.2f}, {0.07f, 0.34f}, {0.09f, 0.4f}};
const std::vector<glm::vec2> kElL = {{0, 0}, {0, 2}, {0.5f, 2}, {0.5f, 0.5f}, {1.5f, 0.5f}, {1.5f, 0}};  // clockwise, concave
const std::vector<glm::vec2> kMoulding = {{0, 0}, {0.08f, 0}, {0.08f, 0.02f}, {0.05f, 0.04f}, {0.02f, 0.05f}, {0, 0.05f}};
const std::vector<glm::vec2> kRing = {{0.45f, 0}, {0.6f, 0}, {0.6f, 0.8f}, {0.45f, 0.8f}};  // a well's wall
const std::vector<glm::vec2> kSquare = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
const std::vector<glm::vec2> kDoorway = {{-0.5f, 0}, {-0.5f, 2}, {0.5f, 2}, {0.5f, 0}};  // up, across, down: u points inward

struct Case {
    const char* name;
    MeshData mesh;
    glm::vec3 min, max;
    double volume;  // expected to within 5 %; 0 skips the check
};

TEST(MeshBuilder, SolidsAreClosedOutwardAndFillTheirBounds) {
    const float pi = 3.14159265f;
    // Volumes are those of the ideal shapes, and the 5 % covers the facets and bevels. A 32-sided
    // cylinder holds about 0.780 against 0.785, and the bevelled box loses about 1.7 %. The L is
    // an upright of 0.5 by 2 and a foot of 1 by 0.5, times the depth.
    const Case cases[] = {
        {"turned cylinder", build::Lathe(kCylinder, 32), {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, pi * 0.25},
        {"candle closed on its axis", build::Lathe(kCandle, 12), {-0.04f, 0, -0.04f}, {0.04f, 0.22f, 0.04f}, 0},
        {"vase", build::Lathe(kVase, 24), {-0.15f, 0, -0.15f}, {0.15f, 0.4f, 0.15f}, 0},
        {"profile given top to bottom", build::Lathe(std::vector<glm::vec2>(kVase.rbegin(), kVase.rend()), 24), {-0.15f, 0, -0.15f},
         {0.15f, 0.4f, 0.15f}, 0},
        {"concave outline, clockwise", build::Extrude(kElL, 0.2f), {0, 0, 0}, {1.5f, 2, 0.2f}, (1.0 + 0.5) * 0.2},
        {"moulding round a square", build::Sweep(kMoulding, kSquare, true), {-0.58f, -0.58f, 0}, {0.58f, 0.58f, 0.05f}, 0},
        {"door frame, open ends", build::Sweep(kMoulding, kDoorway, false), {-0.5f, 0, 0}, {0.5f, 2, 0.05f}, 0},
        {"ring wall, closed profile", build::Lathe(kRing, 16, 40, true), {-0.6f, 0, -0.6f}, {0.6f, 0.8f, 0.6f}, 0},
        {"bevelled box", build::BevelBox({1, 0.5f, 2}, 0.05f), {-0.5f, -0.25f, -1}, {0.5f, 0.25f, 1}, 1.0 * 0.5 * 2},
        {"box without bevel", build::BevelBox({1, 1, 1}, 0), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, 1.0},
        {"bevel larger than the box", build::BevelBox({0.1f, 0.1f, 0.1f}, 1), {-0.05f, -0.05f, -0.05f}, {0.05f, 0.05f, 0.05f}, 0},
        {"lumpy rock", build::Displaced(build::Lathe(kVase, 7), [](const glm::vec3& p) {
             // The factor, between 0.8 and 1.2, depends on the position alone, so vertices sharing
             // a point move together and the rock stays closed.
             return p * (1.0f + 0.2f * std::sin(p.x * 40 + p.y * 17));
         }), {-0.2f, -0.01f, -0.2f}, {0.2f, 0.5f, 0.2f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty mesh would pass the closed and normal checks, having nothing to fail them.
        ASSERT_FALSE(c.mesh.indices.empty());
        const Check k = Examine(c.mesh);
        EXPECT_TRUE(k.closed) << k.firstFault;
        EXPECT_TRUE(k.normalsAgree) << k.firstFault;
        EXPECT_GT(k.volume, 0.0);
        if (c.volume > 0) {
            EXPECT_NEAR(k.volume, c.volume, c.volume * 0.05);
        }
        const build::Bounds b = build::BoundsOf(c.mesh);
        if (std::string(c.name) == "lumpy rock") {  // lumps move it: only inside a looser box
            EXPECT_TRUE(glm::all(glm::greaterThanEqual(b.min, c.min)) && glm::all(glm::lessThanEqual(b.max, c.max)));
            continue;
        }
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(b.min[a], c.min[a], 1e-3f) << "axis " << a;
            EXPECT_NEAR(b.max[a], c.max[a], 1e-3f) << "axis " << a;
        }
    }
}

TEST(MeshBuilder, BevelCutsTheEdgesAndKeepsFacesFlat) {
    const MeshData m = build::BevelBox({1, 1, 1}, 0.1f);
    // 6 faces, 12 edge strips and 8 corner triangles, each flat: normals only in 26 directions.
    std::map<std::tuple<int, int, int>, int> directions;
    for (const desktop::Vertex& v : m.vertices) {
        const glm::vec3 n = v.normal;
        // Scaling and rounding turns normals into whole-number keys, so tiny float differences do
        // not count as new directions. An edge normal of 0.707 becomes 7 and a corner's 0.577
        // becomes 6.
        const glm::vec3 unit = glm::round(n * 10.0f);
        ++directions[{static_cast<int>(unit.x), static_cast<int>(unit.y), static_cast<int>(unit.z)}];
    }
    EXPECT_EQ(directions.size(), 26u);
    // A box less its 12 edge prisms and, at each corner, all of the b-cube but the tetrahedron
    // the corner triangle leaves standing.
    const double b = 0.1, cut = 12 * (0.5 * b * b * (1 - 2 * b)) + 8 * (5 * b * b * b / 6);
    // With b = 0.1 the edges take 0.048 and the corners about 0.0067, leaving about 0.9453.
    EXPECT_NEAR(Examine(m).volume, 1.0 - cut, 1e-4);
}

TEST(MeshBuilder, AppendPlacesPartsAndAMirrorKeepsThemOutward) {
    MeshData into;
    const MeshData leg = build::Lathe(kCylinder, 16);
    build::Append(into, leg, build::Place({2, 0, 0}));
    // A negative scale reverses the winding, so Append must turn the triangles round again.
    // Otherwise this leg's volume would be negative and cancel the first one's.
    build::Append(into, leg, build::Place({-2, 0, 0}, {0, 0, 0}, {-1, 1, 1}));  // mirrored
    const Check k = Examine(into);
    EXPECT_TRUE(k.closed);
    EXPECT_TRUE(k.normalsAgree) << k.firstFault;
    // Compared with the leg's own measured volume, because 16 sides fall about 2.5 % short of a
    // true cylinder.
    EXPECT_NEAR(k.volume, 2 * Examine(leg).volume, 1e-4);
    const build::Bounds b = build::BoundsOf(into);
    EXPECT_NEAR(b.min.x, -2.5f, 1e-4f);
    EXPECT_NEAR(b.max.x, 2.5f, 1e-4f);
}

TEST(MeshBuilder, TooLittleInputBuildsNothing) {
    // Each builder has its own minimum: a single point gives no line to turn or follow, and two
    // points enclose no area to extrude or sweep.
    const std::vector<glm::vec2> one = {{0.5f, 0}};
    const std::vector<glm::vec2> two = {{0, 0}, {1, 0}};
    EXPECT_TRUE(build::Lathe(one).indices.empty());
    EXPECT_TRUE(build::Extrude(two, 1).indices.empty());
    EXPECT_TRUE(build::Sweep(two, kSquare, true).indices.empty());
    EXPECT_TRUE(build::Sweep(kMoulding, one, false).indices.empty());
    // An empty mesh has zero bounds, not the inverted limits a running minimum and maximum would
    // start from.
    EXPECT_EQ(build::BoundsOf(MeshData{}).max, glm::vec3(0));
}

}  // namespace

// A destination's motes: risen one step and turned one angle, the helix is itself again, but for
// the lowest mote (under the floor) and the highest (faded out at the top), so they drift in one draw.
TEST(MeshBuilder, MotesRepeatOneStepUpTheirHelix) {
    const MeshData m = desktop::BuildMesh(desktop::MeshKind::Motes);
    ASSERT_EQ(m.vertices.size() % desktop::kMoteSlots, 0u);
    const size_t each = m.vertices.size() / desktop::kMoteSlots;
    const glm::mat4 next = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(0, desktop::kMoteStep, 0)), desktop::kMoteTurn,
                                       glm::vec3(0, 1, 0));
    for (size_t k = 0; k + 1 < desktop::kMoteSlots; ++k)
        for (size_t v = 0; v < each; v += 37) {
            const glm::vec3 moved = glm::vec3(next * glm::vec4(m.vertices[k * each + v].position, 1.0f));
            EXPECT_LT(glm::distance(moved, m.vertices[(k + 1) * each + v].position), 1e-4f) << k;
        }
    EXPECT_LT(m.vertices[0].position.y, -0.5f);                              // the lowest starts under the floor
    EXPECT_LT(m.vertices.back().position.y + desktop::kMoteStep, 0.8f);     // the highest ends faded
}
