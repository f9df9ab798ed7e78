// Tests of engine::physics geometry: ray casts against rotated boxes and the maxDistance
// boundary, box/box and capsule/box overlap (touching, rotated and edge-on cases), the
// capsule push-out against a brute-force search, and closest points on boxes.
#include "platform/physics/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::physics {
namespace {

// A cube of half extent 1 turned by 45 degrees reaches this far from its centre, measured towards
// the edge.
const float kSqrt2 = std::sqrt(2.0f);

// The axis may have any length except zero, since it is normalized here; a zero axis would give
// NaN.
glm::quat Rot(float deg, const glm::vec3& axis) { return glm::angleAxis(glm::radians(deg), glm::normalize(axis)); }
glm::quat Yaw(float deg) { return Rot(deg, {0, 1, 0}); }

// The quaternion lists w first, so the default is no rotation. `half` is the half extent: the
// default cube spans -1 to 1 on each axis.
Obb Cube(const glm::vec3& center = {0, 0, 0}, glm::quat rotation = {1, 0, 0, 0}, float half = 1.0f) {
    return Obb{center, rotation, glm::vec3(half)};
}

Capsule Shifted(const Capsule& c, const glm::vec3& by) { return {c.bottom + by, c.top + by, c.radius}; }

std::string Str(const glm::vec3& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// The tolerance bounds the length of the difference, not each component separately. A NaN in the
// result fails too, because it never compares as less or equal.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tol, const std::string& what) {
    EXPECT_LE(glm::length(actual - expected), tol) << what << ": got " << Str(actual) << ", want " << Str(expected);
}

// Deterministic, platform-independent numbers for the brute-force comparisons.
class Lcg {
public:
    // The state wraps modulo 2^64. The top 24 bits are used because the low bits of such a
    // generator repeat with short periods, and 24 bits fit a float exactly, giving a fraction from
    // 0 up to but not including 1.
    float Uniform(float lo, float hi) {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * float(state_ >> 40) / float(1ull << 24);
    }
    glm::vec3 Vec(float lo, float hi) { return {Uniform(lo, hi), Uniform(lo, hi), Uniform(lo, hi)}; }
    // The small z offset keeps an all-zero draw from reaching normalize.
    glm::quat Rotation() { return Rot(Uniform(0, 360), Vec(-1, 1) + glm::vec3(0, 0, 0.01f)); }

private:
    // The fixed start gives each new Lcg the same sequence, so one test's draws do not depend on
    // another's.
    uint64_t state_ = 12345;
};

// --------------------------------------------------------------------------- ray casts

struct RayCase {
    const char* name;
    glm::vec3 origin;
    glm::vec3 dir;
    float maxDistance;
    Obb box;
    bool hit;
    // Distance and normal are left out for misses, where only `hit` is compared.
    float distance = 0;
    glm::vec3 normal{0};
};

TEST(PhysicsRayCast, HitsAndMissesRotatedBoxes) {
    // A plank 4 m long in x, turned 90 degrees so it lies along z.
    const Obb plank{{0, 0, 0}, Yaw(90), {2.0f, 0.5f, 0.1f}};
    // Entered through the face whose normal is the box's +x axis turned 45 degrees.
    const glm::vec3 slanted = glm::normalize(glm::vec3(1, 0, -1));
    // Seen from above, the diamond is |x| + |z| <= sqrt(2). At x = 0.5 the ray enters at z =
    // -(1.414 - 0.5) = -0.914, which is 4.086 from its start at z = -5.
    const float diamondDistance = 5.0f - (kSqrt2 - 0.5f);
    const Obb tilted{{0, 0, 0}, Rot(30, {1, 0, 0}), {1.0f, 0.5f, 1.0f}};
    // The ray crosses the tilted top face at 0.5 / cos(30) = 0.577 above the centre, so it travels
    // 5 - 0.577 = 4.423.
    const float tiltedDistance = 5.0f - 0.5f / std::cos(glm::radians(30.0f));

    // The boundary rules in these rows: a hit exactly at maxDistance counts, an origin inside the
    // box gives no hit, and an origin on the surface hits at distance 0 only when heading in. The
    // turned plank reaches 2 along z but only 0.1 along x, so a ray along z at x = 1.5 passes it.
    const std::vector<RayCase> cases = {
        {"turned plank, broad side", {-5, 0, 0}, {1, 0, 0}, 10, plank, true, 4.9f, {-1, 0, 0}},
        {"turned plank, far end", {-5, 0, 1.9f}, {1, 0, 0}, 10, plank, true, 4.9f, {-1, 0, 0}},
        {"turned plank, where the unturned one would be", {1.5f, 0, -5}, {0, 0, 1}, 10, plank, false},
        {"turned plank, along its end face", {0, 0, -5}, {0, 0, 1}, 10, plank, true, 3.0f, {0, 0, -1}},
        {"diamond, slanted face", {0.5f, 0, -5}, {0, 0, 1}, 10, Cube({}, Yaw(45)), true, diamondDistance, slanted},
        {"diamond, ray just long enough", {0.5f, 0, -5}, {0, 0, 1}, diamondDistance + 0.01f, Cube({}, Yaw(45)), true,
         diamondDistance, slanted},
        {"diamond, ray just short", {0.5f, 0, -5}, {0, 0, 1}, diamondDistance - 0.01f, Cube({}, Yaw(45)), false},
        {"tilted box from above", {0, 5, 0}, {0, -1, 0}, 10, tilted, true, tiltedDistance,
         {0, std::cos(glm::radians(30.0f)), std::sin(glm::radians(30.0f))}},
        {"target 4.9 m away, 5 m ray", {0, 0, 0}, {0, 0, 1}, 5, Cube({0, 0, 5.4f}, {1, 0, 0, 0}, 0.5f), true, 4.9f,
         {0, 0, -1}},
        {"target 5.1 m away, 5 m ray", {0, 0, 0}, {0, 0, 1}, 5, Cube({0, 0, 5.6f}, {1, 0, 0, 0}, 0.5f), false},
        {"target exactly 5 m away, 5 m ray", {0, 0, 0}, {0, 0, 1}, 5, Cube({0, 0, 5.5f}, {1, 0, 0, 0}, 0.5f), true,
         5.0f, {0, 0, -1}},
        {"pointing away", {0, 0, -5}, {0, 0, -1}, 10, Cube(), false},
        {"parallel, outside the slab", {-5, 1.01f, 0}, {1, 0, 0}, 10, Cube(), false},
        {"origin inside", {0.2f, 0.3f, 0}, {1, 0, 0}, 10, Cube(), false},
        {"origin on the surface heading in", {0, 1, 0}, {0, -1, 0}, 10, Cube(), true, 0.0f, {0, 1, 0}},
        {"origin on the surface heading out", {0, 1, 0}, {0, 1, 0}, 10, Cube(), false},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<RayHit> hit = RayCast(c.origin, c.dir, c.maxDistance, c.box);
        ASSERT_EQ(hit.has_value(), c.hit);
        // The assert above has already matched the expected result, so an empty value here is a
        // correct miss with nothing more to compare.
        if (!hit) continue;
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        // The directions in the table have unit length, so origin plus direction times distance is
        // the entry point.
        ExpectNear(hit->point, c.origin + c.dir * c.distance, 1e-4f, "point");
        ExpectNear(hit->normal, c.normal, 1e-4f, "normal");
    }
}

// --------------------------------------------------------------------------- box / box

struct BoxPairCase {
    const char* name;
    Obb a;
    Obb b;
    bool overlap;
};

TEST(PhysicsOverlap, BoxPairs) {
    const float edgeGap = 2.0f * kSqrt2;  // centre distance at which the two edge-on boxes touch
    // Rolling about z puts an edge parallel to z at x = sqrt(2). Its yawed partner leads with an
    // edge parallel to y, sqrt(2) before its own centre. The cross product of these edges is the x
    // axis, along which the gap is measured.
    const Obb rolled = Cube({}, Rot(45, {0, 0, 1}));
    // Only the rotation and half extents are reused; the cases supply their own centres.
    const Obb plank{{0, 0, 0}, Yaw(45), {3.0f, 0.1f, 0.1f}};
    // Touching counts as overlap throughout. For the diagonal plank, compare distances along the
    // diagonal: the cube's corner is at 1.414, and the plank's centre is at 1.6 * 1.414 = 2.263
    // when it passes clear and at 0.75 * 1.414 = 1.061 when it cuts across. Its half thickness of
    // 0.1 does not close the first gap.
    const std::vector<BoxPairCase> cases = {
        {"same box", Cube(), Cube(), true},
        {"faces touching", Cube(), Cube({2, 0, 0}), true},
        {"1 mm apart", Cube(), Cube({2.001f, 0, 0}), false},
        {"offset on two axes, corners touching", Cube(), Cube({2, 2, 2}), true},
        {"offset on two axes, corners 1 mm apart", Cube(), Cube({2, 2.001f, 2}), false},
        {"diamond corner touching a face", Cube(), Cube({1 + kSqrt2, 0, 0}, Yaw(45)), true},
        {"diamond corner 1 cm off a face", Cube(), Cube({1 + kSqrt2 + 0.01f, 0, 0}, Yaw(45)), false},
        // Only the cross product of the two leading edges separates these.
        {"crossed edges, 1 cm apart", rolled, Cube({edgeGap + 0.01f, 0, 0}, Yaw(45)), false},
        {"crossed edges, 1 cm into each other", rolled, Cube({edgeGap - 0.01f, 0, 0}, Yaw(45)), true},
        // The plank's world bounds cover the cube's corner, the plank itself does not.
        {"diagonal plank past a corner", Cube(), Obb{{1.6f, 0, 1.6f}, plank.rotation, plank.halfExtents}, false},
        {"diagonal plank across a corner", Cube(), Obb{{0.75f, 0, 0.75f}, plank.rotation, plank.halfExtents}, true},
    };
    for (const BoxPairCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Overlap(c.a, c.b), c.overlap);
        // The answer must not depend on the argument order, so a face axis tested for only one of
        // the two boxes would show up here.
        EXPECT_EQ(Overlap(c.b, c.a), c.overlap) << "swapped";
    }
}

// --------------------------------------------------------------------------- capsule / box

struct CapsuleCase {
    const char* name;
    Capsule capsule;
    Obb box;
    bool overlap;
};

// The y values are the ends of the axis, and the round caps extend `r` beyond them. With bottomY =
// 1.5 and r = 0.5 the capsule's lowest point is at y = 1.
Capsule Upright(float x, float z, float bottomY, float topY, float r) { return {{x, bottomY, z}, {x, topY, z}, r}; }

TEST(PhysicsOverlap, CapsuleAndBox) {
    const float edge = kSqrt2;  // the diamond's vertical edge is at x = sqrt(2)
    // The close pairs bracket exact distances. From (1.3, 1.3) to the vertical edge at (1, 1) is
    // 0.3 * sqrt(2) = 0.4243, between the radii 0.42 and 0.43. From (1.2, 1.2, 1.2) to the corner
    // is 0.2 * sqrt(3) = 0.3464, between 0.34 and 0.35. The capsule lying across has both ends
    // outside, so testing the ends alone would miss it.
    const std::vector<CapsuleCase> cases = {
        {"resting on top", Upright(0, 0, 1.5f, 3, 0.5f), Cube(), true},
        {"1 mm above", Upright(0, 0, 1.501f, 3, 0.5f), Cube(), false},
        {"lying across, ends outside", {{-3, 0, 0}, {3, 0, 0}, 0.1f}, Cube(), true},
        {"beside a vertical edge, just clear", Upright(1.3f, 1.3f, -3, 3, 0.42f), Cube(), false},
        {"beside a vertical edge, just reaching", Upright(1.3f, 1.3f, -3, 3, 0.43f), Cube(), true},
        {"diamond edge touching", Upright(edge + 0.3f, 0, -1, 1, 0.3f), Cube({}, Yaw(45)), true},
        {"diamond edge 1 cm off", Upright(edge + 0.31f, 0, -1, 1, 0.3f), Cube({}, Yaw(45)), false},
        // Inside the unrotated cube's corner, outside the diamond.
        {"diamond, where the unrotated corner would be", Upright(0.95f, 0.95f, -1, 1, 0.05f), Cube({}, Yaw(45)), false},
        {"sphere-like capsule at a corner", {{1.2f, 1.2f, 1.2f}, {1.2f, 1.2f, 1.2f}, 0.35f}, Cube(), true},
        {"sphere-like capsule off a corner", {{1.2f, 1.2f, 1.2f}, {1.2f, 1.2f, 1.2f}, 0.34f}, Cube(), false},
    };
    for (const CapsuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Overlap(c.capsule, c.box), c.overlap);
        // Penetration must return a value exactly when Overlap is true, also for mere touching.
        EXPECT_EQ(Penetration(c.capsule, c.box).has_value(), c.overlap);
    }
}

// The closed-form segment/box distance against dense sampling of the segment.
TEST(PhysicsOverlap, CapsuleAgreesWithSampledDistance) {
    Lcg rng;
    for (int n = 0; n < 200; ++n) {
        const Obb box{rng.Vec(-1, 1), rng.Rotation(), rng.Vec(0.2f, 1.5f)};
        const glm::vec3 a = rng.Vec(-3, 3);
        // Every fifth case has equal ends, which covers the zero-length axis where the capsule is
        // a sphere.
        const glm::vec3 b = n % 5 == 0 ? a : rng.Vec(-3, 3);
        float sampled = INFINITY;
        constexpr int kSamples = 4000;
        // The loop includes kSamples itself, so both ends of the segment are sampled.
        for (int i = 0; i <= kSamples; ++i) {
            const glm::vec3 p = glm::mix(a, b, float(i) / kSamples);
            sampled = std::min(sampled, glm::length(p - ClosestPointOnObb(p, box)));
        }
        if (sampled < 0.01f) continue;  // axis inside the box: nothing to compare against
        // Sampling overestimates the distance by at most half a sample spacing.
        const float slack = glm::length(b - a) / kSamples + 2e-4f;
        SCOPED_TRACE("case " + std::to_string(n));
        // A radius equal to the sampled distance must reach the box, and one smaller by the slack
        // must not. The slack is below 0.003, since the segment is at most 6 * sqrt(3) = 10.4
        // long, so the reduced radius stays positive after the 0.01 cutoff above.
        EXPECT_TRUE(Overlap(Capsule{a, b, sampled}, box));
        EXPECT_FALSE(Overlap(Capsule{a, b, sampled - slack}, box));
    }
}

TEST(PhysicsPenetration, KnownPushes) {
    struct Case {
        const char* name;
        Capsule capsule;
        Obb box;
        glm::vec3 push;
    };
    // Touching yields a zero push, not an empty result. The first case reaches down to 1.4 - 0.5 =
    // 0.9, which is 0.1 below the top. With the axis inside at y = 0.8 the way out is 0.2 to the
    // top plus the radius 0.1; leaving by any other face would take longer.
    const std::vector<Case> cases = {
        {"sunk 10 cm into the top", Upright(0, 0, 1.4f, 3, 0.5f), Cube(), {0, 0.1f, 0}},
        {"exactly touching", Upright(0, 0, 1.5f, 3, 0.5f), Cube(), {0, 0, 0}},
        {"against the diamond's edge", Upright(kSqrt2 + 0.3f, 0, -1, 1, 0.4f), Cube({}, Yaw(45)), {0.1f, 0, 0}},
        // The axis lies inside the box near its top: out through the top, plus the radius.
        {"axis inside, near the top", {{-3, 0.8f, 0}, {3, 0.8f, 0}, 0.1f}, Cube(), {0, 0.3f, 0}},
        {"centre inside a rotated box", {{0, 0.9f, 0}, {0, 0.9f, 0}, 0.2f}, Cube({}, Yaw(30)), {0, 0.3f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<glm::vec3> push = Penetration(c.capsule, c.box);
        ASSERT_TRUE(push.has_value());
        ExpectNear(*push, c.push, 1e-4f, "push");
    }
    // The lowest point is at 1.6 - 0.5 = 1.1, clear of the top, so there is no push at all.
    EXPECT_FALSE(Penetration(Upright(0, 0, 1.6f, 3, 0.5f), Cube()).has_value());
}

// The push separates, and no direction separates with a shorter move (checked by bisection
// along many directions, which works because the overlapping moves form a convex set).
TEST(PhysicsPenetration, PushIsTheShortestSeparatingMove) {
    Lcg rng;
    std::vector<glm::vec3> directions;
    constexpr int kDirections = 600;
    for (int i = 0; i < kDirections; ++i) {  // Fibonacci sphere
        // Heights are evenly spaced, and the half step keeps y strictly between -1 and 1, so the
        // square root below never sees a negative number.
        const float y = 1.0f - 2.0f * (float(i) + 0.5f) / kDirections;
        const float ring = std::sqrt(1.0f - y * y);
        const float phi = float(i) * 2.39996323f;
        directions.emplace_back(ring * std::cos(phi), y, ring * std::sin(phi));
    }
    int checked = 0;
    for (int n = 0; n < 40; ++n) {
        const Obb box{rng.Vec(-0.5f, 0.5f), rng.Rotation(), rng.Vec(0.3f, 1.2f)};
        const glm::vec3 a = rng.Vec(-1.5f, 1.5f);
        const Capsule capsule{a, a + rng.Vec(-1.5f, 1.5f), rng.Uniform(0.05f, 0.6f)};
        const std::optional<glm::vec3> push = Penetration(capsule, box);
        // Random pairs that do not meet are skipped; `checked` counts the rest so that the test
        // cannot pass on nothing.
        if (!push) continue;
        ++checked;
        SCOPED_TRACE("case " + std::to_string(n));
        const float depth = glm::length(*push);
        // A zero push would have no direction, and the division below needs one.
        ASSERT_GT(depth, 0.0f);
        const glm::vec3 dir = *push / depth;
        // Going 1 mm past the push must separate and stopping 1 mm short must not, which pins its
        // length from both sides.
        EXPECT_FALSE(Overlap(Shifted(capsule, *push + dir * 1e-3f), box)) << "push does not separate";
        EXPECT_TRUE(Overlap(Shifted(capsule, *push - dir * 1e-3f), box)) << "push overshoots";

        float shortest = INFINITY;
        for (const glm::vec3& u : directions) {
            // Bisection keeps `inside` overlapping and `outside` clear. The start values satisfy
            // this: the shapes overlap unmoved, and 8 exceeds the largest box diagonal plus the
            // largest capsule length, 4.16 + 2.60 + 1.2 = 7.96.
            float inside = 0.0f;
            float outside = 8.0f;
            // Thirty halvings shrink the interval of 8 far below the 1 mm tolerance used at the
            // end.
            for (int it = 0; it < 30; ++it) {
                const float mid = 0.5f * (inside + outside);
                (Overlap(Shifted(capsule, u * mid), box) ? inside : outside) = mid;
            }
            shortest = std::min(shortest, outside);
        }
        // The check is one-sided because the sampled directions rarely include the best one, so
        // their shortest move may well be longer than the push.
        EXPECT_GE(shortest, depth - 1e-3f) << "a shorter separating move exists";
    }
    EXPECT_GE(checked, 10) << "too few overlapping configurations to mean anything";
}

TEST(PhysicsClosestPoint, RotatedBox) {
    const Obb box{{1, 2, 3}, Yaw(90), {2.0f, 0.5f, 0.1f}};  // lies along world z, 0.1 thick in x
    ExpectNear(ClosestPointOnObb({5, 2, 3}, box), {1.1f, 2, 3}, 1e-5f, "off the broad side");
    ExpectNear(ClosestPointOnObb({1, 2, 9}, box), {1, 2, 5}, 1e-5f, "past the end");
    // Each axis is clamped on its own: x from 4 to 1 + 0.1, y from 9 to 2 + 0.5, z from 9 to 3 +
    // 2.
    ExpectNear(ClosestPointOnObb({4, 9, 9}, box), {1.1f, 2.5f, 5}, 1e-5f, "off a corner");
    // A point inside comes back unchanged; it is not moved to the surface.
    ExpectNear(ClosestPointOnObb({1.05f, 2.2f, 4}, box), {1.05f, 2.2f, 4}, 1e-5f, "inside");
}

}  // namespace
}  // namespace engine::physics
