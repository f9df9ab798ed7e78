#include "geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics {
namespace {

// Callers build rotations from editor angles; renormalising here means a slightly
// drifted quaternion cannot scale the box.
glm::mat3 RotationOf(const Obb& box) { return glm::mat3_cast(glm::normalize(box.rotation)); }

struct SegmentBoxClosest {
    glm::vec3 onSegment;
    glm::vec3 onBox;
    float distSq;
};

// Closest points between segment a->b and the box [-h, h], both in box space.
// The squared distance along the segment is a convex piecewise quadratic whose pieces
// change only where the segment crosses a slab plane, so minimising each piece in
// closed form gives the exact answer without iterating.
SegmentBoxClosest ClosestSegmentBox(const glm::vec3& a, const glm::vec3& b, const glm::vec3& h) {
    const glm::vec3 d = b - a;
    float breaks[8];
    int count = 0;
    breaks[count++] = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0.0f) continue;
        for (const float plane : {-h[i], h[i]}) {
            const float t = (plane - a[i]) / d[i];
            if (t > 0.0f && t < 1.0f) breaks[count++] = t;
        }
    }
    breaks[count++] = 1.0f;
    for (int i = 1; i < count; ++i) {  // at most eight entries
        for (int j = i; j > 0 && breaks[j] < breaks[j - 1]; --j) std::swap(breaks[j], breaks[j - 1]);
    }

    SegmentBoxClosest best{a, glm::clamp(a, -h, h), std::numeric_limits<float>::infinity()};
    for (int k = 0; k + 1 < count; ++k) {
        const float t0 = breaks[k];
        const float t1 = breaks[k + 1];
        const glm::vec3 mid = a + d * (0.5f * (t0 + t1));
        float num = 0.0f;
        float den = 0.0f;
        for (int i = 0; i < 3; ++i) {
            float face;
            if (mid[i] < -h[i]) {
                face = -h[i];
            } else if (mid[i] > h[i]) {
                face = h[i];
            } else {
                continue;  // inside this slab over the whole piece: contributes nothing
            }
            num += (a[i] - face) * d[i];
            den += d[i] * d[i];
        }
        const float t = den > 0.0f ? std::clamp(-num / den, t0, t1) : t0;
        const glm::vec3 p = a + d * t;
        const glm::vec3 q = glm::clamp(p, -h, h);
        const glm::vec3 gap = p - q;
        const float distSq = glm::dot(gap, gap);
        if (distSq < best.distSq) best = {p, q, distSq};
    }
    return best;
}

struct LocalCapsule {
    glm::mat3 rotation;
    glm::vec3 a;
    glm::vec3 b;
    glm::vec3 h;
    SegmentBoxClosest closest;
};

LocalCapsule ToBoxSpace(const Capsule& capsule, const Obb& box) {
    LocalCapsule local;
    local.rotation = RotationOf(box);
    const glm::mat3 toLocal = glm::transpose(local.rotation);
    local.a = toLocal * (capsule.bottom - box.center);
    local.b = toLocal * (capsule.top - box.center);
    local.h = glm::max(box.halfExtents, glm::vec3(0.0f));
    local.closest = ClosestSegmentBox(local.a, local.b, local.h);
    return local;
}

// Below this axis-to-box distance the direction between the closest points is noise,
// so the contact is treated as the axis being inside the box.
constexpr float kDeepContact = 1e-5f;

}  // namespace

Aabb Bounds(const Obb& box) {
    const glm::mat3 r = RotationOf(box);
    glm::vec3 extent(0.0f);
    for (int i = 0; i < 3; ++i) extent += glm::abs(r[i]) * box.halfExtents[i];
    return {box.center - extent, box.center + extent};
}

Aabb Bounds(const Capsule& capsule) {
    const glm::vec3 r(capsule.radius);
    return {glm::min(capsule.bottom, capsule.top) - r, glm::max(capsule.bottom, capsule.top) + r};
}

bool Overlap(const Aabb& a, const Aabb& b) {
    for (int i = 0; i < 3; ++i) {
        if (a.min[i] > b.max[i] + kTouchTolerance || b.min[i] > a.max[i] + kTouchTolerance) return false;
    }
    return true;
}

std::optional<RayHit> RayCast(const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
                              const Obb& box) {
    if (!(maxDistance >= 0.0f)) return std::nullopt;
    const glm::mat3 r = RotationOf(box);
    const glm::mat3 toLocal = glm::transpose(r);
    const glm::vec3 o = toLocal * (origin - box.center);
    const glm::vec3 d = toLocal * dir;

    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float h = box.halfExtents[i];
        if (d[i] == 0.0f) {
            if (o[i] < -h || o[i] > h) return std::nullopt;
            continue;
        }
        float tNear = (-h - o[i]) / d[i];
        float tFar = (h - o[i]) / d[i];
        float sign = -1.0f;  // heading +axis enters through the -axis face
        if (tNear > tFar) {
            std::swap(tNear, tFar);
            sign = 1.0f;
        }
        if (tNear > tEnter) {
            tEnter = tNear;
            enterAxis = i;
            enterSign = sign;
        }
        tExit = std::min(tExit, tFar);
    }
    if (enterAxis < 0 || tEnter > tExit || tEnter < 0.0f || tEnter > maxDistance) return std::nullopt;

    glm::vec3 localNormal(0.0f);
    localNormal[enterAxis] = enterSign;
    return RayHit{tEnter, origin + dir * tEnter, r * localNormal};
}

bool Overlap(const Obb& a, const Obb& b) {
    const glm::mat3 ra = RotationOf(a);
    const glm::mat3 rb = RotationOf(b);
    // Nearly parallel edges give a near-zero cross axis; the bias keeps that axis from
    // reporting a separation that is only rounding.
    constexpr float kParallelBias = 1e-6f;
    float R[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            R[i][j] = glm::dot(ra[i], rb[j]);
            absR[i][j] = std::abs(R[i][j]) + kParallelBias;
        }
    }
    const glm::vec3 centre = b.center - a.center;
    const float t[3] = {glm::dot(centre, ra[0]), glm::dot(centre, ra[1]), glm::dot(centre, ra[2])};
    const glm::vec3& ea = a.halfExtents;
    const glm::vec3& eb = b.halfExtents;

    for (int i = 0; i < 3; ++i) {
        const float radA = ea[i];
        const float radB = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::abs(t[i]) > radA + radB + kTouchTolerance) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float radA = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        const float radB = eb[j];
        const float dist = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (std::abs(dist) > radA + radB + kTouchTolerance) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float radA = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float radB = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            const float dist = t[i2] * R[i1][j] - t[i1] * R[i2][j];
            // The cross axis is not unit length; scale the tolerance so it stays in metres.
            const float axisLength = std::sqrt(std::max(0.0f, 1.0f - R[i][j] * R[i][j]));
            if (std::abs(dist) > radA + radB + kTouchTolerance * axisLength) return false;
        }
    }
    return true;
}

bool Overlap(const Capsule& capsule, const Obb& box) {
    const LocalCapsule local = ToBoxSpace(capsule, box);
    const float reach = std::max(capsule.radius, 0.0f) + kTouchTolerance;
    return local.closest.distSq <= reach * reach;
}

std::optional<CapsuleContact> Contact(const Capsule& capsule, const Obb& box) {
    const LocalCapsule local = ToBoxSpace(capsule, box);
    const float radius = std::max(capsule.radius, 0.0f);
    const float reach = radius + kTouchTolerance;
    if (local.closest.distSq > reach * reach) return std::nullopt;

    const glm::mat3& rot = local.rotation;
    const float dist = std::sqrt(local.closest.distSq);
    if (dist > kDeepContact) {
        const glm::vec3& p = local.closest.onSegment;
        const glm::vec3& q = local.closest.onBox;
        CapsuleContact contact;
        contact.normal = rot * ((p - q) / dist);
        contact.depth = radius - dist;
        contact.boxPoint = box.center + rot * q;
        contact.axisPoint = box.center + rot * p;
        // Faces through q that the axis point lies outside of; more than one means an edge
        // or corner, where the motor wants to know if the top of a step is walkable.
        contact.surfaceNormal = contact.normal;
        float bestUp = -std::numeric_limits<float>::infinity();
        for (int i = 0; i < 3; ++i) {
            for (const float side : {1.0f, -1.0f}) {
                if (side * q[i] < local.h[i] || side * (p[i] - q[i]) < 0.0f) continue;
                const glm::vec3 face = rot[i] * side;
                if (face.y > bestUp) {
                    bestUp = face.y;
                    contact.surfaceNormal = face;
                }
            }
        }
        return contact;
    }

    // The axis runs through the box, so there is no closest-point direction. The exit is
    // along one of the separating axes of a segment and a box: the three face normals or
    // the segment crossed with each box edge. The capsule's radius adds on top.
    glm::vec3 axes[6] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    int axisCount = 3;
    const glm::vec3 seg = local.b - local.a;
    const float segLength = glm::length(seg);
    if (segLength > 1e-6f) {
        for (int i = 0; i < 3; ++i) {
            const glm::vec3 c = glm::cross(seg / segLength, axes[i]);
            const float len = glm::length(c);
            if (len > 1e-4f) axes[axisCount++] = c / len;
        }
    }
    float bestDepth = std::numeric_limits<float>::infinity();
    glm::vec3 bestNormal(0.0f, 1.0f, 0.0f);
    for (int k = 0; k < axisCount; ++k) {
        const glm::vec3& n = axes[k];
        const float boxRadius = glm::dot(glm::abs(n), local.h);
        const float pa = glm::dot(local.a, n);
        const float pb = glm::dot(local.b, n);
        const float outPositive = boxRadius - std::min(pa, pb);
        const float outNegative = std::max(pa, pb) + boxRadius;
        // Strict comparisons keep the earliest axis on ties, face normals first.
        if (outPositive < bestDepth) {
            bestDepth = outPositive;
            bestNormal = n;
        }
        if (outNegative < bestDepth) {
            bestDepth = outNegative;
            bestNormal = -n;
        }
    }
    CapsuleContact contact;
    contact.normal = rot * bestNormal;
    contact.depth = bestDepth + radius;
    contact.axisPoint = box.center + rot * local.closest.onSegment;
    contact.boxPoint = contact.axisPoint;
    contact.surfaceNormal = contact.normal;
    return contact;
}

std::optional<glm::vec3> Penetration(const Capsule& capsule, const Obb& box) {
    const std::optional<CapsuleContact> contact = Contact(capsule, box);
    if (!contact) return std::nullopt;
    return contact->normal * std::max(contact->depth, 0.0f);
}

glm::vec3 ClosestPointOnObb(const glm::vec3& p, const Obb& box) {
    const glm::mat3 r = RotationOf(box);
    const glm::vec3 h = glm::max(box.halfExtents, glm::vec3(0.0f));
    const glm::vec3 local = glm::transpose(r) * (p - box.center);
    return box.center + r * glm::clamp(local, -h, h);
}

}  // namespace engine::physics
