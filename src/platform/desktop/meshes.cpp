// Mesh building and the characters' pieces.
#include "desktop/meshes.h"

#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

namespace desktop {

namespace {

constexpr float kPi = 3.14159265358979f;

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
    const float slope = (r0 - r1);  // rise of the side's normal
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
        float v = kPi * r / rings;
        for (int s = 0; s <= seg; ++s) {
            float u = 2 * kPi * s / seg;
            glm::vec3 n(std::sin(v) * std::sin(u), std::cos(v), std::sin(v) * std::cos(u));
            m.vertices.push_back({n * 0.5f, n});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < seg; ++s) {
            uint32_t a = r * (seg + 1) + s, b = a + seg + 1;
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    return m;
}

glm::mat4 At(glm::vec3 pos, glm::vec3 size, glm::vec3 eulerDeg = glm::vec3(0)) {
    glm::mat4 t = glm::translate(glm::mat4(1.0f), pos);
    if (eulerDeg.y != 0) t = glm::rotate(t, glm::radians(eulerDeg.y), {0, 1, 0});
    if (eulerDeg.x != 0) t = glm::rotate(t, glm::radians(eulerDeg.x), {1, 0, 0});
    if (eulerDeg.z != 0) t = glm::rotate(t, glm::radians(eulerDeg.z), {0, 0, 1});
    return glm::scale(t, size);
}

void Person(std::vector<FigurePart>& out, glm::vec3 clothes, glm::vec3 skin, glm::vec3 hair) {
    const glm::vec3 trousers = clothes * 0.45f + glm::vec3(0.04f, 0.04f, 0.06f);
    out.push_back({MeshKind::Cylinder, At({-0.1f, 0.42f, 0}, {0.15f, 0.84f, 0.15f}), trousers, {}});
    out.push_back({MeshKind::Cylinder, At({0.1f, 0.42f, 0}, {0.15f, 0.84f, 0.15f}), trousers, {}});
    out.push_back({MeshKind::Box, At({0, 1.12f, 0}, {0.42f, 0.58f, 0.24f}), clothes, {}});
    out.push_back({MeshKind::Cylinder, At({-0.27f, 1.08f, 0.02f}, {0.11f, 0.6f, 0.11f}, {0, 0, -6}), clothes, {}});
    out.push_back({MeshKind::Cylinder, At({0.27f, 1.08f, 0.02f}, {0.11f, 0.6f, 0.11f}, {0, 0, 6}), clothes, {}});
    out.push_back({MeshKind::Cylinder, At({0, 1.45f, 0}, {0.1f, 0.1f, 0.1f}), skin, {}});
    out.push_back({MeshKind::Sphere, At({0, 1.58f, 0}, {0.24f, 0.27f, 0.25f}), skin, {}});
    out.push_back({MeshKind::Sphere, At({0, 1.64f, -0.02f}, {0.26f, 0.2f, 0.26f}), hair, {}});
}

}  // namespace

MeshData BuildMesh(MeshKind kind) {
    switch (kind) {
        case MeshKind::Box: return Box();
        case MeshKind::Plane: return Plane();
        case MeshKind::Cylinder: return Tube(1.0f);
        case MeshKind::Cone: return Tube(0.25f);
        case MeshKind::Sphere: return Sphere();
        case MeshKind::Count: break;
    }
    return {};
}

bool KnownFigure(std::string_view name) { return name == "friend" || name == "ghost" || name == "bat"; }

std::vector<FigurePart> FigureParts(std::string_view name, float seconds, const glm::vec3& tint) {
    std::vector<FigurePart> out;
    if (name == "ghost") {
        // A pale girl in a long white dress, floating a little, with dark hair over her face and
        // eyes that glow.
        const float drift = 0.06f * std::sin(seconds * 1.7f) + 0.08f;
        const glm::vec3 dress = glm::vec3(0.78f, 0.8f, 0.82f) * tint;
        const glm::vec3 skin(0.72f, 0.74f, 0.76f), hair(0.03f, 0.03f, 0.035f);
        const glm::vec3 pale(0.05f, 0.06f, 0.08f);  // faint glow of her own
        out.push_back({MeshKind::Cone, At({0, 0.6f + drift, 0}, {0.62f, 1.2f, 0.5f}), dress, pale});
        out.push_back({MeshKind::Box, At({0, 1.22f + drift, 0}, {0.3f, 0.3f, 0.2f}), dress, pale});
        out.push_back({MeshKind::Cylinder, At({-0.2f, 1.02f + drift, 0.06f}, {0.08f, 0.5f, 0.08f}, {-20, 0, -8}), skin, pale});
        out.push_back({MeshKind::Cylinder, At({0.2f, 1.02f + drift, 0.06f}, {0.08f, 0.5f, 0.08f}, {-20, 0, 8}), skin, pale});
        out.push_back({MeshKind::Sphere, At({0, 1.52f + drift, 0}, {0.22f, 0.26f, 0.23f}), skin, pale});
        out.push_back({MeshKind::Box, At({0, 1.38f + drift, -0.05f}, {0.28f, 0.5f, 0.16f}), hair, {}});
        out.push_back({MeshKind::Sphere, At({0, 1.6f + drift, -0.01f}, {0.25f, 0.22f, 0.26f}), hair, {}});
        out.push_back({MeshKind::Sphere, At({-0.05f, 1.54f + drift, 0.105f}, {0.035f, 0.03f, 0.02f}), {1, 0.2f, 0.15f}, {3.0f, 0.5f, 0.3f}});
        out.push_back({MeshKind::Sphere, At({0.05f, 1.54f + drift, 0.105f}, {0.035f, 0.03f, 0.02f}), {1, 0.2f, 0.15f}, {3.0f, 0.5f, 0.3f}});
        return out;
    }
    if (name == "bat") {
        // Flapping about six times a second; the origin is the body's centre.
        const float flap = 35.0f * std::sin(seconds * 2 * kPi * 6.0f);
        const glm::vec3 fur = glm::vec3(0.09f, 0.07f, 0.07f) * tint, wing(0.13f, 0.09f, 0.1f);
        out.push_back({MeshKind::Sphere, At({0, 0, 0}, {0.12f, 0.1f, 0.16f}), fur, {}});
        out.push_back({MeshKind::Sphere, At({0, 0.03f, 0.09f}, {0.08f, 0.08f, 0.08f}), fur, {}});
        out.push_back({MeshKind::Cone, At({-0.025f, 0.085f, 0.1f}, {0.03f, 0.05f, 0.02f}), fur, {}});
        out.push_back({MeshKind::Cone, At({0.025f, 0.085f, 0.1f}, {0.03f, 0.05f, 0.02f}), fur, {}});
        glm::mat4 left = glm::rotate(glm::mat4(1.0f), glm::radians(flap), {0, 0, 1});
        glm::mat4 right = glm::rotate(glm::mat4(1.0f), glm::radians(-flap), {0, 0, 1});
        out.push_back({MeshKind::Box, left * At({-0.17f, 0, 0}, {0.3f, 0.01f, 0.16f}), wing, {}});
        out.push_back({MeshKind::Box, right * At({0.17f, 0, 0}, {0.3f, 0.01f, 0.16f}), wing, {}});
        out.push_back({MeshKind::Sphere, At({-0.022f, 0.045f, 0.125f}, {0.015f, 0.015f, 0.01f}), {1, 0.1f, 0.1f}, {2.0f, 0.2f, 0.1f}});
        out.push_back({MeshKind::Sphere, At({0.022f, 0.045f, 0.125f}, {0.015f, 0.015f, 0.01f}), {1, 0.1f, 0.1f}, {2.0f, 0.2f, 0.1f}});
        return out;
    }
    // "friend" and anything unknown: a person in a jacket.
    const glm::vec3 jacket = name == "friend" ? glm::vec3(0.2f, 0.28f, 0.45f) * tint : glm::vec3(0.35f) * tint;
    Person(out, jacket, {0.75f, 0.58f, 0.47f}, {0.16f, 0.1f, 0.06f});
    return out;
}

}  // namespace desktop
