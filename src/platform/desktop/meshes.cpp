// Mesh building and the characters' pieces.
#include "desktop/meshes.h"

#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "desktop/mesh_builder.h"

namespace desktop {

namespace {

// Builds the unit shapes as vertex and index lists, choosing one by its kind in BuildMesh. Normals
// are written directly from each shape's formula, so nothing is smoothed or welded afterwards.
// Flat faces get vertices of their own, which keeps their edges hard, while curved sides share
// vertices between neighbouring cells.
constexpr float kPi = 3.14159265358979f;

// The corners must run counter-clockwise seen from the side n points to; n is stored as given and
// not checked against them.
void Quad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    for (const glm::vec3& p : {a, b, c, d}) m.vertices.push_back({p, n});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

MeshData Box() {
    MeshData m;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2) {
            glm::vec3 n(0.0f);
            n[axis] = static_cast<float>(sign);
            glm::vec3 u(0.0f), v(0.0f);
            u[(axis + 1) % 3] = 1;
            v[(axis + 2) % 3] = 1;
            // u cross v points along the positive axis, so the negative side needs them swapped to
            // keep its winding outward.
            if (sign < 0) std::swap(u, v);
            const glm::vec3 c = n * h;
            Quad(m, c - u * h - v * h, c + u * h - v * h, c + u * h + v * h, c - u * h + v * h, n);
        }
    return m;
}

MeshData Plane() {
    MeshData m;
    const glm::vec3 n(0, 1, 0);
    Quad(m, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f}, n);
    return m;
}

MeshData Tube(float topRadius) {
    MeshData m;
    const int seg = 24;
    const float r0 = 0.5f, r1 = 0.5f * topRadius;
    // The height is 1, so (1, r0 - r1) is square to the side's outline. The cone has radii 0.5 and
    // 0.125 and a slope of 0.375; the cylinder's is 0.
    const float slope = (r0 - r1);  // rise of the side's normal
    // Runs one step past the last segment, repeating the first column, so the index loop below
    // needs no wrap.
    for (int i = 0; i <= seg; ++i) {
        float a = 2 * kPi * i / seg;
        glm::vec3 dir(std::sin(a), 0, std::cos(a));
        glm::vec3 n = glm::normalize(glm::vec3(dir.x, slope, dir.z));
        m.vertices.push_back({dir * r0 + glm::vec3(0, -0.5f, 0), n});
        m.vertices.push_back({dir * r1 + glm::vec3(0, 0.5f, 0), n});
    }
    for (int i = 0; i < seg; ++i) {
        uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
        for (uint32_t k : {a, c, b, b, c, d}) m.indices.push_back(k);
    }
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap ? 0.5f : -0.5f, r = cap ? r1 : r0;
        const glm::vec3 n(0, cap ? 1.0f : -1.0f, 0);
        // The caps do not reuse the side's vertices, because the rim needs a second normal
        // pointing straight up or down.
        const uint32_t centre = static_cast<uint32_t>(m.vertices.size());
        m.vertices.push_back({{0, y, 0}, n});
        for (int i = 0; i <= seg; ++i) {
            float a = 2 * kPi * i / seg;
            m.vertices.push_back({{std::sin(a) * r, y, std::cos(a) * r}, n});
        }
        for (int i = 0; i < seg; ++i) {
            uint32_t p = centre + 1 + i, q = p + 1;
            if (cap) {
                m.indices.insert(m.indices.end(), {centre, p, q});
            } else {
                m.indices.insert(m.indices.end(), {centre, q, p});
            }
        }
    }
    return m;
}

MeshData Sphere() {
    MeshData m;
    const int rings = 16, seg = 24;
    for (int r = 0; r <= rings; ++r) {
        // v goes from the top pole to the bottom one. The pole rows repeat one position 25 times,
        // so one triangle of each cell there has no area.
        float v = kPi * r / rings;
        for (int s = 0; s <= seg; ++s) {
            float u = 2 * kPi * s / seg;
            glm::vec3 n(std::sin(v) * std::sin(u), std::cos(v), std::sin(v) * std::cos(u));
            m.vertices.push_back({n * 0.5f, n});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < seg; ++s) {
            // A row holds seg + 1 = 25 vertices, so b lies directly below a.
            uint32_t a = r * (seg + 1) + s, b = a + seg + 1;
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    return m;
}

// The side of a solid of revolution between two circles, open or closed round a hole.
void Band(MeshData& m, float r0, float y0, float r1, float y1, bool outward) {
    const int seg = 24;
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    const float sign = outward ? 1.0f : -1.0f;
    for (int i = 0; i <= seg; ++i) {
        const float a = 2 * kPi * i / seg;
        const glm::vec3 dir(std::sin(a), 0, std::cos(a));
        const glm::vec3 n = glm::normalize(glm::vec3(dir.x * (y1 - y0), r0 - r1, dir.z * (y1 - y0))) * sign;
        m.vertices.push_back({dir * r0 + glm::vec3(0, y0, 0), n});
        m.vertices.push_back({dir * r1 + glm::vec3(0, y1, 0), n});
    }
    for (int i = 0; i < seg; ++i) {
        const uint32_t a = base + 2 * i, b = a + 1, c = a + 2, d = a + 3;
        if (outward) m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        else m.indices.insert(m.indices.end(), {a, b, c, b, d, c});
    }
}

MeshData Ring() {
    MeshData m;
    const float outer = 0.5f, inner = 0.4f;
    Band(m, outer, -0.5f, outer, 0.5f, true);
    Band(m, inner, -0.5f, inner, 0.5f, false);
    Band(m, outer, 0.5f, inner, 0.5f, true);    // the top, facing up
    Band(m, inner, -0.5f, outer, -0.5f, true);  // the bottom, facing down
    return m;
}

MeshData Beam() {
    MeshData m;
    Band(m, 0.4f, -0.5f, 0.5f, 0.75f, true);
    return m;
}

MeshData Motes() {
    MeshData m;
    const MeshData mote = Sphere();
    for (int k = 0; k < kMoteSlots; ++k) {
        // Turned with its place, so each mote is the one below it risen and turned.
        const glm::mat4 turned = glm::rotate(glm::mat4(1.0f), static_cast<float>(k) * kMoteTurn, glm::vec3(0, 1, 0));
        const glm::vec3 at(0, -0.5f + (static_cast<float>(k) - 0.5f) * kMoteStep, kMoteOut);
        build::Append(m, mote, glm::scale(glm::translate(turned, at), glm::vec3(0.03f)));
    }
    return m;
}

MeshData Torso() {
    const glm::vec2 profile[] = {{0.36f, -0.5f}, {0.38f, -0.3f}, {0.45f, -0.05f}, {0.48f, 0.15f}, {0.47f, 0.3f},
                                 {0.42f, 0.42f}, {0.3f, 0.49f},  {0.16f, 0.5f}};
    return build::Lathe(profile, 24, 50.0f);
}

MeshData Skirt() {
    const glm::vec2 profile[] = {{0.16f, 0.5f}, {0.2f, 0.35f}, {0.3f, 0.05f}, {0.4f, -0.25f}, {0.48f, -0.46f}, {0.5f, -0.5f}};
    std::vector<glm::vec2> up(std::rbegin(profile), std::rend(profile));  // the lathe takes it bottom to top
    // Soft folds, deeper towards the hem.
    return build::Displaced(build::Lathe(up, 32, 50.0f), [](const glm::vec3& p) {
        const float fold = 0.07f * std::sin(std::atan2(p.x, p.z) * 9.0f) * (0.5f - p.y);
        return p + glm::vec3(p.x, 0, p.z) * fold;
    }, 60.0f);
}

MeshData Limb() {
    const glm::vec2 profile[] = {{0.0f, -0.5f}, {0.24f, -0.48f}, {0.36f, -0.42f}, {0.38f, -0.3f}, {0.43f, 0.0f},
                                 {0.49f, 0.3f},  {0.5f, 0.38f},   {0.42f, 0.47f}, {0.0f, 0.5f}};
    return build::Lathe(profile, 16, 50.0f);
}

}  // namespace

MeshData BuildMesh(MeshKind kind) {
    switch (kind) {
        case MeshKind::Box: return Box();
        case MeshKind::Plane: return Plane();
        case MeshKind::Cylinder: return Tube(1.0f);
        case MeshKind::Cone: return Tube(0.25f);
        case MeshKind::Sphere: return Sphere();
        case MeshKind::Ring: return Ring();
        case MeshKind::Beam: return Beam();
        case MeshKind::Motes: return Motes();
        case MeshKind::Torso: return Torso();
        case MeshKind::Skirt: return Skirt();
        case MeshKind::Limb: return Limb();
        case MeshKind::Count: break;
    }
    return {};
}

}  // namespace desktop
