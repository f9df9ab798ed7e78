// The prop kit's shape builders. Each builds a solid of shared corner points first (so it is
// closed by construction), turns it outward if it came out inside out, then shades it.
#include "desktop/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include <glm/gtc/matrix_transform.hpp>

namespace desktop::build {

namespace {

// Turns profiles, outlines and boxes into closed, shaded triangle meshes and places them together
// into larger props. The shape functions fill a Solid with indexed corner points, and the data
// then passes through Shade, which fixes the winding and splits a corner into several vertices
// where its faces meet too sharply. Displaced takes the opposite way first: it welds a shaded mesh
// back to shared points, moves them and shades again. Append and Place work on finished meshes, so
// they come last. No state is kept between calls.
constexpr float kPi = 3.14159265358979f;

// Triangles are joined by naming the same point index, not by lying at the same position. Shade
// smooths across shared indices, so a builder that adds a corner twice gets a hard seam there.
struct Solid {
    std::vector<glm::vec3> points;
    std::vector<glm::uvec3> tris;

    uint32_t Point(const glm::vec3& p) {
        points.push_back(p);
        return static_cast<uint32_t>(points.size() - 1);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c) {
        // Dropping these also keeps zero-length normals out of Shade, where normalising them would
        // give NaN.
        if (a == b || b == c || a == c) return;  // a corner on the axis
        tris.push_back({a, b, c});
    }
    // The corners go round the face in order and the split runs from a to c. If two neighbours are
    // the same point one triangle survives: Quad(5, 5, 7, 8) drops (5, 5, 7) and keeps (5, 7, 8).
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
};

// Shoelace formula, positive for counter-clockwise order. The unit square (0,0), (1,0), (1,1),
// (0,1) sums 0 + 1 + 1 + 0 = 2, so its area is 1; reversed it gives -1.
float SignedArea(std::span<const glm::vec2> poly) {
    float a = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const glm::vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return 0.5f * a;
}

// Twice the signed area of triangle a, b, c: positive when c lies to the left of the line from a
// to b.
float Cross(glm::vec2 a, glm::vec2 b, glm::vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// Triangles of a simple counter-clockwise polygon by ear clipping, as indices into it.
std::vector<glm::uvec3> EarClip(std::span<const glm::vec2> poly) {
    std::vector<uint32_t> left(poly.size());
    for (size_t i = 0; i < left.size(); ++i) left[i] = static_cast<uint32_t>(i);
    std::vector<glm::uvec3> out;
    // A pass either clips one corner or leaves the loop, so n corners need at most n - 3 passes;
    // the guard is a second bound on that.
    size_t guard = 0;
    while (left.size() > 3 && guard++ < poly.size() * poly.size()) {
        bool clipped = false;
        for (size_t i = 0; i < left.size(); ++i) {
            const uint32_t ia = left[(i + left.size() - 1) % left.size()], ib = left[i], ic = left[(i + 1) % left.size()];
            const glm::vec2 a = poly[ia], b = poly[ib], c = poly[ic];
            // Nearly straight corners are skipped here too, since their ear would have no area.
            // They stay in the list and serve as a neighbour's ear corner instead.
            if (Cross(a, b, c) <= 1e-9f) continue;  // a reflex corner
            bool inside = false;
            for (uint32_t k : left) {
                if (k == ia || k == ib || k == ic) continue;
                const glm::vec2 p = poly[k];
                // Points on the ear's edge count as inside, so a corner that merely touches the
                // ear also blocks the cut.
                if (Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0) {
                    inside = true;
                    break;
                }
            }
            if (inside) continue;
            out.push_back({ia, ib, ic});
            // Only the ear's tip goes. The positions after it shift, so the search starts again
            // from the first corner.
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // not simple: what is left is dropped rather than drawn wrong
    }
    if (left.size() == 3) out.push_back({left[0], left[1], left[2]});
    return out;
}

// EarClip takes a positive cross product as convex, so clockwise input has to be reversed before
// it gets there.
std::vector<glm::vec2> CounterClockwise(std::span<const glm::vec2> poly) {
    std::vector<glm::vec2> p(poly.begin(), poly.end());
    if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
    return p;
}

// Turns the whole solid outward when its faces came out inside out.
void Outward(Solid& s) {
    // Each triangle and the origin span a signed tetrahedron, and the sum is six times the
    // enclosed volume. For a closed surface the sign does not depend on where the origin lies.
    double volume = 0;
    for (const glm::uvec3& t : s.tris)
        volume += glm::dot(glm::dvec3(s.points[t.x]), glm::cross(glm::dvec3(s.points[t.y]), glm::dvec3(s.points[t.z])));
    // The faces are flipped together or not at all, so a builder must wind them consistently,
    // though either way round will do.
    if (volume < 0)
        for (glm::uvec3& t : s.tris) std::swap(t.y, t.z);
}

// Gives each triangle corner a normal summed from the faces around its point that lie within the
// crease angle of this triangle, then reuses a vertex already made at that point with nearly the
// same normal. The triangle order is kept, with three indices for each.
MeshData Shade(Solid s, float creaseDeg) {
    Outward(s);
    const float cosCrease = std::cos(glm::radians(creaseDeg));
    std::vector<glm::vec3> faceNormal(s.tris.size());
    std::vector<std::vector<uint32_t>> around(s.points.size());
    for (size_t t = 0; t < s.tris.size(); ++t) {
        const glm::uvec3 i = s.tris[t];
        faceNormal[t] = glm::cross(s.points[i.y] - s.points[i.x], s.points[i.z] - s.points[i.x]);  // area weighted
        for (int k = 0; k < 3; ++k) around[i[k]].push_back(static_cast<uint32_t>(t));
    }
    MeshData m;
    std::vector<std::vector<std::pair<glm::vec3, uint32_t>>> made(s.points.size());
    for (size_t t = 0; t < s.tris.size(); ++t) {
        const glm::vec3 own = glm::normalize(faceNormal[t]);
        for (int k = 0; k < 3; ++k) {
            const uint32_t p = s.tris[t][k];
            glm::vec3 n(0.0f);
            // Neighbours are compared with this face, not with each other, so smoothing does not
            // creep round a corner in small steps. On a cube with a 30 degree crease the limit is
            // 0.866 and adjoining faces give 0, so each corner becomes three vertices, 24 in all.
            for (uint32_t o : around[p])
                if (glm::dot(own, glm::normalize(faceNormal[o])) >= cosCrease) n += faceNormal[o];
            // With a crease near 0, rounding can put even the face's product with itself under the
            // limit and leave the sum empty.
            n = glm::length(n) > 0 ? glm::normalize(n) : own;
            uint32_t index = UINT32_MAX;
            // 0.9999 is about 0.8 degrees, enough to absorb rounding between sums taken from
            // different faces.
            for (const auto& [seen, at] : made[p])
                if (glm::dot(seen, n) > 0.9999f) index = at;
            if (index == UINT32_MAX) {
                index = static_cast<uint32_t>(m.vertices.size());
                m.vertices.push_back({s.points[p], n});
                made[p].emplace_back(n, index);
            }
            m.indices.push_back(index);
        }
    }
    return m;
}

// Shared corner points back from a shaded mesh: vertices at the same position are one point.
Solid Weld(const MeshData& mesh) {
    Solid s;
    // Keyed by the exact bits of the position, so points that differ in the last digit stay apart.
    // Shade copies a point's position unchanged into its vertices, which is why its output welds
    // back fully.
    std::map<std::tuple<uint32_t, uint32_t, uint32_t>, uint32_t> seen;
    std::vector<uint32_t> remap(mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const glm::vec3 p = mesh.vertices[i].position;
        uint32_t bits[3];
        std::memcpy(bits, &p, sizeof bits);
        auto [it, fresh] = seen.try_emplace({bits[0], bits[1], bits[2]}, static_cast<uint32_t>(s.points.size()));
        if (fresh) s.points.push_back(p);
        remap[i] = it->second;
    }
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
        s.Tri(remap[mesh.indices[t]], remap[mesh.indices[t + 1]], remap[mesh.indices[t + 2]]);
    return s;
}

}  // namespace

MeshData Lathe(std::span<const glm::vec2> profile, int segments, float creaseDeg, bool closedProfile) {
    if (profile.size() < 2) return {};
    segments = std::clamp(segments, 3, 128);
    Solid s;
    std::vector<std::vector<uint32_t>> rings;
    for (const glm::vec2& p : profile) {
        std::vector<uint32_t> ring(static_cast<size_t>(segments));
        if (p.x <= 1e-6f) {
            // The one point fills every slot of the ring, so the neighbouring band closes to a fan
            // of triangles through Tri's check and needs no cap.
            std::fill(ring.begin(), ring.end(), s.Point({0, p.y, 0}));
        } else {
            for (int k = 0; k < segments; ++k) {
                // Starts at +Z and turns towards +X: four segments give +Z, +X, -Z, -X. The start
                // is not repeated at the end; the bands wrap round by the modulo below.
                const float a = 2 * kPi * static_cast<float>(k) / static_cast<float>(segments);
                ring[k] = s.Point({std::sin(a) * p.x, p.y, std::cos(a) * p.x});
            }
        }
        rings.push_back(std::move(ring));
    }
    // Four profile points make three bands, or four when the last ring also joins the first.
    const size_t bands = closedProfile ? rings.size() : rings.size() - 1;
    for (size_t i = 0; i < bands; ++i) {
        const std::vector<uint32_t>&a = rings[i], &b = rings[(i + 1) % rings.size()];
        for (int k = 0; k < segments; ++k) {
            const int n = (k + 1) % segments;
            s.Quad(a[k], a[n], b[n], b[k]);
        }
    }
    if (closedProfile) return Shade(std::move(s), creaseDeg);
    // The caps reuse the ring's own points, which keeps the solid closed, and run each rim edge
    // against the direction of the band beside it, as consistent winding requires.
    if (profile.front().x > 1e-6f) {
        const uint32_t c = s.Point({0, profile.front().y, 0});
        for (int k = 0; k < segments; ++k) s.Tri(c, rings.front()[(k + 1) % segments], rings.front()[k]);
    }
    if (profile.back().x > 1e-6f) {
        const uint32_t c = s.Point({0, profile.back().y, 0});
        for (int k = 0; k < segments; ++k) s.Tri(c, rings.back()[k], rings.back()[(k + 1) % segments]);
    }
    return Shade(std::move(s), creaseDeg);
}

MeshData Extrude(std::span<const glm::vec2> outline, float depth) {
    if (outline.size() < 3) return {};
    const std::vector<glm::vec2> p = CounterClockwise(outline);
    const uint32_t n = static_cast<uint32_t>(p.size());
    Solid s;
    // Points 0 to n - 1 lie at z = 0 and n to 2n - 1 at z = depth, so n + i is always the partner
    // of i.
    for (const glm::vec2& q : p) s.Point({q, 0});
    for (const glm::vec2& q : p) s.Point({q, depth});
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t j = (i + 1) % n;
        s.Quad(i, j, n + j, n + i);
    }
    for (const glm::uvec3& t : EarClip(p)) {
        // The outline is counter-clockwise seen from +Z, so the far cap keeps its order and the
        // one at z = 0 is reversed. A negative depth turns everything inside out, which Outward
        // then undoes. An L of six corners gives four triangles per cap and twelve on the sides.
        s.Tri(n + t.x, n + t.y, n + t.z);
        s.Tri(t.x, t.z, t.y);
    }
    return Shade(std::move(s), 30.0f);
}

MeshData Sweep(std::span<const glm::vec2> section, std::span<const glm::vec2> path, bool closedPath) {
    if (section.size() < 3 || path.size() < 2) return {};
    const std::vector<glm::vec2> sec = CounterClockwise(section);
    const size_t np = path.size(), ns = sec.size();
    // A quarter turn clockwise: heading (0, 1) has (1, 0) on its right. Neighbouring path points
    // must differ, as a zero step has no direction.
    auto right = [](glm::vec2 d) { return glm::normalize(glm::vec2(d.y, -d.x)); };
    Solid s;
    std::vector<std::vector<uint32_t>> rings;
    for (size_t k = 0; k < np; ++k) {
        const bool first = k == 0 && !closedPath, last = k + 1 == np && !closedPath;
        const glm::vec2 prev = path[(k + np - 1) % np], here = path[k], next = path[(k + 1) % np];
        glm::vec2 mitre;
        if (first) {
            mitre = right(next - here);
        } else if (last) {
            mitre = right(here - prev);
        } else {
            const glm::vec2 r1 = right(here - prev), r2 = right(next - here);
            const glm::vec2 mid = glm::normalize(r1 + r2);
            // Lengthening the mitre by one over the cosine of half the turn keeps the section's
            // width along both legs: a right-angle corner gives 1 / 0.707 = 1.414. The floor of
            // 0.2 limits the spike at very sharp turns to five times the width.
            mitre = mid / std::max(0.2f, glm::dot(mid, r1));
        }
        std::vector<uint32_t> ring(ns);
        for (size_t j = 0; j < ns; ++j) ring[j] = s.Point(glm::vec3(here + mitre * sec[j].x, sec[j].y));
        rings.push_back(std::move(ring));
    }
    const size_t bands = closedPath ? np : np - 1;
    for (size_t k = 0; k < bands; ++k) {
        const std::vector<uint32_t>&a = rings[k], &b = rings[(k + 1) % np];
        for (size_t j = 0; j < ns; ++j) {
            const size_t i = (j + 1) % ns;
            s.Quad(a[i], a[j], b[j], b[i]);
        }
    }
    if (!closedPath)
        for (const glm::uvec3& t : EarClip(sec)) {
            // With the path along +Y, u is +X and v is +Z, so a counter-clockwise section faces
            // -Y, back along the path. That suits the start cap; the end cap is reversed.
            s.Tri(rings.front()[t.x], rings.front()[t.y], rings.front()[t.z]);
            s.Tri(rings.back()[t.x], rings.back()[t.z], rings.back()[t.y]);
        }
    return Shade(std::move(s), 30.0f);
}

MeshData BevelBox(const glm::vec3& size, float bevel) {
    const glm::vec3 h = glm::abs(size) * 0.5f;
    // Staying under half the smallest side keeps the points of opposite corners apart. A box 0.2
    // thick has a half of 0.1, so a bevel of 0.5 becomes 0.095.
    const float b = std::clamp(bevel, 0.0f, std::min({h.x, h.y, h.z}) * 0.95f);
    // The corners of a box cut at every edge: three points near each of the eight corners.
    Solid s;
    for (int c = 0; c < 8; ++c) {
        const glm::vec3 sign(c & 1 ? 1 : -1, c & 2 ? 1 : -1, c & 4 ? 1 : -1);
        for (int axis = 0; axis < 3; ++axis) {
            // Each point reaches the full half size on one axis and is drawn in by the bevel on
            // the other two. That makes 24 points, or 8 when the bevel is 0 and the three at a
            // corner coincide.
            glm::vec3 p = h - glm::vec3(b);
            p[axis] = h[axis];
            p *= sign;
            if (std::find(s.points.begin(), s.points.end(), p) == s.points.end()) s.points.push_back(p);
        }
    }
    // The solid is convex: each of the 26 face directions picks the points farthest along it, in
    // turn around it.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dz = -1; dz <= 1; ++dz) {
                // Left unnormalised, because distances are compared only within one direction.
                const glm::vec3 n(dx, dy, dz);
                if (n == glm::vec3(0)) continue;
                float best = -1e30f;
                for (const glm::vec3& p : s.points) best = std::max(best, glm::dot(n, p));
                std::vector<uint32_t> face;
                glm::vec3 centre(0.0f);
                for (uint32_t i = 0; i < s.points.size(); ++i)
                    if (glm::dot(n, s.points[i]) > best - 1e-5f) {
                        face.push_back(i);
                        centre += s.points[i];
                    }
                // With a bevel the sides and edges find four points and the corners three. Without
                // one, edge directions find two and corner directions one, so just the six sides
                // remain.
                if (face.size() < 3) continue;
                centre /= static_cast<float>(face.size());
                // The helper axis must not be parallel to n. X serves when n.x is 0; otherwise n
                // leans along X and cannot be parallel to Y.
                const glm::vec3 t1 = glm::normalize(std::fabs(n.x) < 0.5f ? glm::cross(n, glm::vec3(1, 0, 0)) : glm::cross(n, glm::vec3(0, 1, 0)));
                // t1, t2 and n are right-handed, so rising angles run counter-clockwise seen from
                // outside.
                const glm::vec3 t2 = glm::cross(glm::normalize(n), t1);
                auto angle = [&](uint32_t i) {
                    const glm::vec3 d = s.points[i] - centre;
                    return std::atan2(glm::dot(d, t2), glm::dot(d, t1));
                };
                std::sort(face.begin(), face.end(), [&](uint32_t a, uint32_t c) { return angle(a) < angle(c); });
                for (size_t i = 1; i + 1 < face.size(); ++i) s.Tri(face[0], face[i], face[i + 1]);
            }
    // The bevels meet their neighbours at 35 degrees or more, so a 20 degree crease leaves every
    // face flat.
    return Shade(std::move(s), 20.0f);
}

MeshData Displaced(const MeshData& mesh, const std::function<glm::vec3(const glm::vec3&)>& move, float creaseDeg) {
    Solid s = Weld(mesh);
    // Called once per welded point, so a corner with several normals cannot be torn open even if
    // move answers differently each time.
    for (glm::vec3& p : s.points) p = move(p);
    return Shade(std::move(s), creaseDeg);
}

void Append(MeshData& into, const MeshData& part, const glm::mat4& at) {
    const uint32_t base = static_cast<uint32_t>(into.vertices.size());
    // The inverse transpose keeps normals square to stretched surfaces: scaling x by 2 turns (1,
    // 1, 0) into (0.5, 1, 0) before normalising. The transform must be invertible, so no scale may
    // be 0. The part must also be a different mesh from the target, which grows during the loop.
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(at)));
    const bool mirrored = glm::determinant(glm::mat3(at)) < 0;
    for (const Vertex& v : part.vertices)
        into.vertices.push_back({glm::vec3(at * glm::vec4(v.position, 1.0f)), glm::normalize(normalMat * v.normal)});
    for (size_t t = 0; t + 2 < part.indices.size(); t += 3) {
        const uint32_t a = part.indices[t], b = part.indices[t + 1], c = part.indices[t + 2];
        into.indices.insert(into.indices.end(), {base + a, base + (mirrored ? c : b), base + (mirrored ? b : c)});
    }
}

Bounds BoundsOf(const MeshData& mesh) {
    if (mesh.vertices.empty()) return {};
    // Starting from a real vertex, not zero, keeps the origin out of the box of a mesh that lies
    // away from it.
    Bounds b{mesh.vertices[0].position, mesh.vertices[0].position};
    for (const Vertex& v : mesh.vertices) {
        b.min = glm::min(b.min, v.position);
        b.max = glm::max(b.max, v.position);
    }
    return b;
}

// Each step multiplies on the right, so a point meets them in reverse: scale, Z, X, Y, then the
// move. With a move of (1, 0, 0), 90 degrees about Y and an x scale of 2, the point (1, 0, 0)
// becomes (2, 0, 0), then (0, 0, -2), then (1, 0, -2).
glm::mat4 Place(const glm::vec3& at, const glm::vec3& eulerDeg, const glm::vec3& scale) {
    glm::mat4 t = glm::translate(glm::mat4(1.0f), at);
    if (eulerDeg.y != 0) t = glm::rotate(t, glm::radians(eulerDeg.y), {0, 1, 0});
    if (eulerDeg.x != 0) t = glm::rotate(t, glm::radians(eulerDeg.x), {1, 0, 0});
    if (eulerDeg.z != 0) t = glm::rotate(t, glm::radians(eulerDeg.z), {0, 0, 1});
    return glm::scale(t, scale);
}

}  // namespace desktop::build
