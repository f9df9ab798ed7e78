// Light reach and flicker.
#include "desktop/lights.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace desktop {

namespace {

// The same x and seed give the same value, from 0 to 1 inclusive, so flicker can be worked out
// from the time alone with no state kept between frames.
float Hash(uint32_t x, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffu) / 65535.0f;
}

// Smooth noise over time, `rate` new values a second, 0..1.
float Wobble(float t, float rate, uint32_t seed) {
    const float x = t * rate;
    const float i = std::floor(x);
    float f = x - i;
    f = f * f * (3 - 2 * f);
    // The step through int64_t matters for negative times: converting a negative float straight to
    // an unsigned type is undefined, while int64_t to uint32_t wraps.
    const auto k = static_cast<uint32_t>(static_cast<int64_t>(i));
    // As f nears 1 the result nears Hash(k + 1), which is where the next interval starts, so the
    // curve has no jumps.
    return Hash(k, seed) + (Hash(k + 1, seed) - Hash(k, seed)) * f;
}

}  // namespace

Bounds BoundsOf(const glm::mat4& m) {
    // Summing the absolute axes gives the world-aligned box of a mesh spanning -0.5 to 0.5. A unit
    // cube turned 45 degrees about one axis gets 0.5 * (0.707 + 0.707) = 0.707 on the two others.
    const glm::vec3 half = 0.5f * (glm::abs(glm::vec3(m[0])) + glm::abs(glm::vec3(m[1])) + glm::abs(glm::vec3(m[2])));
    return {glm::vec3(m[3]), half};
}

// Inside the box every component clamps to zero, so the distance is 0, not negative.
float DistanceTo(const Bounds& b, const glm::vec3& p) { return glm::length(glm::max(glm::abs(p - b.centre) - b.half, glm::vec3(0.0f))); }

bool InView(const glm::mat4& viewProj, const Bounds& b) {
    const glm::mat4 t = glm::transpose(viewProj);  // its rows, as columns
    for (int side = 0; side < 6; ++side) {
        // The sides are the last row plus or minus one of the first three: inside, w +- x >= 0 ...
        const glm::vec4 plane = t[3] + (side % 2 ? -1.0f : 1.0f) * t[side / 2];
        const float reach = glm::dot(glm::abs(glm::vec3(plane)), b.half);  // the box's corner nearest inside
        if (glm::dot(glm::vec3(plane), b.centre) + plane.w + reach < 0.0f) return false;
    }
    return true;
}

float Reach(const LightItem& l, const Bounds& b) {
    const float d = DistanceTo(b, l.position);
    if (d >= l.range) return 0.0f;
    if (l.kind != LightKind::Point) {  // the bounding sphere against the cone
        const float radius = glm::length(b.half);
        const glm::vec3 v = b.centre - l.position;
        const float along = glm::dot(v, l.direction);
        const float sinOuter = std::sqrt(std::max(0.0f, 1.0f - l.cosOuter * l.cosOuter));
        const float across = std::sqrt(std::max(0.0f, glm::dot(v, v) - along * along));
        // The first test is the centre's distance outside the cone's side. With cosOuter 0.5,
        // along 2 and across 5 it is 2.5 - 1.73 = 0.77, so a sphere of radius 0.5 is out of reach.
        // The second drops spheres wholly behind the light, but only for cones no wider than a
        // half-space.
        if (l.cosOuter * across - along * sinOuter > radius || (l.cosOuter >= 0 && along < -radius)) return 0.0f;
    }
    // The window brings strength smoothly to zero at the range: at half the range it is 1 - 0.0625
    // = 0.9375.
    const float q = d / l.range, window = std::clamp(1.0f - q * q * q * q, 0.0f, 1.0f);
    const float strength = l.color.x * 0.3f + l.color.y * 0.6f + l.color.z * 0.1f;
    const float rate = FalloffRate(l);
    const float falloff = rate > 0.0f ? 1.0f / (1.0f + rate * d * d) : 1.0f;
    // The floor keeps a light that passed the tests above 0, because 0 means it does not reach at
    // all.
    return std::max(1e-6f, strength * window * window * (l.kind == LightKind::Spot ? 2.5f : 1.0f) * falloff);
}

std::array<float, 4> ConeLines(const LightItem& l) {
    if (l.kind == LightKind::Point) return {0.0f, 1.0f, 0.0f, 0.0f};
    const float edge = 1.0f / std::max(l.cosInner - l.cosOuter, 1e-4f);
    if (!l.torch) return {edge, -l.cosOuter * edge, 0.0f, 0.0f};
    const float core = 1.0f / std::max(1.0f - l.cosInner, 1e-4f);
    return {edge, -l.cosOuter * edge, core, -l.cosInner * core};
}

float FalloffRate(const LightItem& l) {
    if (l.kind == LightKind::Moon) return 0.0f;
    return l.torch ? 0.08f : 0.3f;
}

float FlickerFactor(float flicker, float seconds, unsigned seed) {
    flicker = std::clamp(flicker, 0.0f, 1.0f);
    if (flicker <= 0.0f) return 1.0f;
    // A flame: two quick wobbles, deeper as flicker grows.
    const float flame = 0.6f * Wobble(seconds, 9.0f, seed) + 0.4f * Wobble(seconds, 23.0f, seed + 7);
    // The flame's depth stops growing at flicker 0.5, where the factor can fall to 1 - 0.5 * 0.6 =
    // 0.7.
    float factor = 1.0f - std::min(flicker, 0.5f) * 0.6f * flame;
    // A failing bulb: in some of the quarter seconds it gives out, more of them as flicker nears 1.
    const float failing = std::clamp((flicker - 0.5f) * 2.0f, 0.0f, 1.0f);
    if (failing > 0.0f) {
        const auto slot = static_cast<uint32_t>(static_cast<int64_t>(std::floor(seconds * 4.0f)));
        // At flicker 0.75 failing is 0.5, so slots hashing below 0.175 drop out, to between 0.08
        // and 0.28 of the flame's factor. The separate seed offsets keep the depth of a drop-out
        // from following the choice of slot.
        if (Hash(slot, seed + 13) < 0.35f * failing) factor *= 0.08f + 0.2f * Hash(slot, seed + 17);
    }
    return std::clamp(factor, 0.0f, 1.0f);
}

}  // namespace desktop
