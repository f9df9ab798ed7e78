// Tests of engine::physics::CharacterMotor: falling and landing (also from high up onto thin
// floors), walking distances and directions, sliding along and not tunnelling through walls,
// steps up and down, slopes, the walking/sprinting flags, stamina and cooldown, and the look.
#include "platform/physics/character_motor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace engine::physics {
namespace {

// Moves a character capsule through small worlds made of boxes and checks its position, speed and
// flags. The motor holds the settings, while everything that changes, such as position, velocity,
// stamina and look, travels in a MotorState that Step updates in place. Most tests let Standing
// settle the state on the ground first and then have Simulate repeat one input, with an optional
// check after each step. Expected distances follow from 3 m/s walking, 6 m/s sprinting and this
// step length: 50 steps make one second.
constexpr float kDt = 0.02f;
const float kSqrt2 = std::sqrt(2.0f);

// Turns two corners into the centre and half extents an Obb stores, with the identity rotation (w
// comes first). Each component of min must be below that of max, or a half extent turns negative.
Obb Box(const glm::vec3& min, const glm::vec3& max) { return Obb{(min + max) * 0.5f, {1, 0, 0, 0}, (max - min) * 0.5f}; }

// Top surface at y = 0.
Obb Floor(float thickness = 1.0f) { return Box({-60, -thickness, -60}, {60, 0, 60}); }

std::string Str(const glm::vec3& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// Runs fixed steps, calling check after each one.
void Simulate(const CharacterMotor& motor, MotorState& state, const MotorInput& input, int steps,
         const std::vector<Obb>& solids, const std::function<void(const MotorState&)>& check = {},
         float dt = kDt) {
    // The check sees the state after each step, not the starting one. A fatal assertion inside it
    // leaves just the callback, so the remaining steps still run and can report again.
    for (int i = 0; i < steps; ++i) {
        motor.Step(state, input, dt, solids);
        if (check) check(state);
    }
}

// Runs three idle steps so that a test starts from a grounded state and not from the raw spawn
// state. The check is an EXPECT because a fatal assertion cannot be used in a function that
// returns a value.
MotorState Standing(const CharacterMotor& motor, const glm::vec3& feet, const std::vector<Obb>& solids,
                    float yawDeg = 0) {
    MotorState state = motor.SpawnState(feet, yawDeg);
    Simulate(motor, state, {}, 3, solids);
    EXPECT_TRUE(state.grounded) << "did not settle at " << Str(feet);
    return state;
}

// --------------------------------------------------------------------------- falling

TEST(CharacterMotor, FallsUnderGravity) {
    const CharacterMotor motor;
    MotorState state = motor.SpawnState({0, 10, 0});
    Simulate(motor, state, {}, 25, {});
    const float t = 25 * kDt;
    // Half a second of falling gives about 1.226 m. Adding up whole steps can differ from the
    // formula by about 0.049 m, which the tolerance covers.
    EXPECT_NEAR(10.0f - state.position.y, 0.5f * 9.81f * t * t, 0.06f);
    EXPECT_NEAR(state.verticalVelocity, -9.81f * t, 1e-3f);
    EXPECT_FALSE(state.grounded);
}

TEST(CharacterMotor, LandsOnFloorAndStaysOnTop) {
    struct Case {
        float dropHeight;
        float floorThickness;
        float dt;
    };
    // The long drops hit the floor at well over a radius per step.
    for (const Case c : {Case{2, 1, kDt}, Case{30, 0.05f, kDt}, Case{120, 0.02f, kDt}, Case{20, 0.02f, 0.1f}}) {
        SCOPED_TRACE("drop " + std::to_string(c.dropHeight) + " onto " + std::to_string(c.floorThickness) +
                     " thick, dt " + std::to_string(c.dt));
        const CharacterMotor motor;
        const std::vector<Obb> solids = {Floor(c.floorThickness)};
        MotorState state = motor.SpawnState({0, c.dropHeight, 0});
        float lowest = state.position.y;
        // Eight seconds leave time to land and settle: the longest drop, 120 m, takes about 4.95
        // s.
        const int steps = int(8.0f / c.dt);
        Simulate(motor, state, {}, steps, solids, [&](const MotorState& s) { lowest = std::min(lowest, s.position.y); }, c.dt);
        // Taken over all steps, because a capsule that sank through the floor and was pushed back
        // up would still pass the check of the final height.
        EXPECT_GE(lowest, -1e-3f);
        EXPECT_NEAR(state.position.y, 0.0f, 1e-3f);
        EXPECT_TRUE(state.grounded);
        // Exactly zero: speed left over from the fall would be carried into later steps.
        EXPECT_EQ(state.verticalVelocity, 0.0f);

        const glm::vec3 rested = state.position;
        // Rest is checked at the default step length, also for the case that fell with 0.1 s
        // steps. It must neither creep nor lose the ground for a single step.
        Simulate(motor, state, {}, 50, solids, [&](const MotorState& s) {
            EXPECT_TRUE(s.grounded);
            EXPECT_LE(glm::length(s.position - rested), 1e-4f);
        });
    }
}

// --------------------------------------------------------------------------- walking

TEST(CharacterMotor, WalksTheRightDistanceAndDirection) {
    struct Case {
        const char* name;
        float yaw;
        MotorInput input;
        glm::vec3 travelInOneSecond;
    };
    // A diagonal keeps the 3 m/s total, so each axis gets 3 / 1.414, about 2.12 m in a second.
    const float d = 3.0f / kSqrt2;
    // The rows fix the axes: yaw 0 faces +z with right towards -x, and yaw 90 faces +x with right
    // towards +z.
    const std::vector<Case> cases = {
        {"forward at yaw 0", 0, {.forward = 1}, {0, 0, 3}},
        {"forward at yaw 90", 90, {.forward = 1}, {3, 0, 0}},
        {"backward", 0, {.forward = -1}, {0, 0, -3}},
        {"right at yaw 0", 0, {.right = 1}, {-3, 0, 0}},
        {"right at yaw 90", 90, {.right = 1}, {0, 0, 3}},
        {"diagonal is normalised", 0, {.forward = 1, .right = 1}, {-d, 0, d}},
        {"half stick is half speed", 0, {.forward = 0.5f}, {0, 0, 1.5f}},
        {"sprint at yaw 180", 180, {.forward = 1, .sprintHeld = true}, {0, 0, -6}},
    };
    const std::vector<Obb> solids = {Floor()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CharacterMotor motor;
        MotorState state = Standing(motor, {0, 0, 0}, solids, c.yaw);
        const glm::vec3 start = state.position;
        // Fifty steps are one second. The default settings have to give full speed from the first
        // step, or the travel would fall short of the full 3 m.
        Simulate(motor, state, c.input, 50, solids, [](const MotorState& s) { ASSERT_TRUE(s.grounded); });
        const glm::vec3 travel = state.position - start;
        EXPECT_LE(glm::length(travel - c.travelInOneSecond), 1e-3f) << "travelled " << Str(travel);
    }
}

// With rates set, speed builds and falls off over time: the distance to reach full speed and to
// stop is v^2 / 2a, and reversing counts as slowing down first.
TEST(CharacterMotor, AccelerationRampsTheWalkUpAndDown) {
    MotorSettings settings;
    settings.acceleration = 12;  // 0.25 s to 3 m/s
    settings.deceleration = 15;  // 0.2 s to a stop
    const CharacterMotor motor(settings);
    const std::vector<Obb> solids = {Floor()};
    MotorState state = Standing(motor, {0, 0, -50}, solids);

    float z = state.position.z;
    motor.Step(state, {.forward = 1}, kDt, solids);
    EXPECT_NEAR(state.velocity.z, 12 * kDt, 1e-4f) << "the first step only gathers speed";
    EXPECT_TRUE(state.walking);
    // Each step adds 12 * 0.02 = 0.24 m/s, so twelve steps reach 2.88. The thirteenth would give
    // 3.12 and is held at 3, which is why the next check can ask for exactly the walking speed.
    Simulate(motor, state, {.forward = 1}, 11, solids);  // to 0.24 s
    EXPECT_LT(state.velocity.z, 3.0f);
    Simulate(motor, state, {.forward = 1}, 1, solids);
    EXPECT_FLOAT_EQ(state.velocity.z, 3.0f);
    // v^2 / 2a while speeding up, give or take the one step the sum is ahead of the integral.
    EXPECT_GE(state.position.z - z, 3 * 3 / 24.0f);
    // The formula gives 0.375 m. Summed by steps it is 0.24 * 78 * 0.02 = 0.3744 m for the ramp
    // plus 0.06 m for the first step at full speed, 0.4344 m in all and just inside the 0.435 m
    // bound.
    EXPECT_LE(state.position.z - z, 3 * 3 / 24.0f + 3 * kDt);

    z = state.position.z;
    int coasting = 0;
    // Each step takes off 15 * 0.02 = 0.3 m/s, so ten steps use up 3 m/s. The bound of 100 ends
    // the loop if the speed does not reach zero.
    for (; coasting < 100 && state.velocity.z > 0; ++coasting) motor.Step(state, {}, kDt, solids);
    EXPECT_EQ(coasting, 10) << "0.2 s to a stop";
    // The formula gives 0.3 m, while the stepped speeds 2.7, 2.4 and so on down to 0 add up to
    // 0.27 m; the tolerance spans the difference.
    EXPECT_NEAR(state.position.z - z, 9 / 30.0f, 0.04f);
    EXPECT_FALSE(state.walking) << "footsteps follow the stick, not the coasting";
    EXPECT_EQ(state.velocity, glm::vec3(0.0f));

    // Turning back brakes at the slowing rate before walking the other way.
    Simulate(motor, state, {.forward = 1}, 50, solids);
    motor.Step(state, {.forward = -1}, kDt, solids);
    // One step of braking leaves 2.7 m/s. The gathering rate would have left 2.76, so the check
    // tells the two rates apart.
    EXPECT_NEAR(state.velocity.z, 3 - 15 * kDt, 1e-4f);
}

// The stored velocity must match the motion that really happened. With ramps it carries over
// between steps, so speed kept against the wall would live on after the stick is released.
TEST(CharacterMotor, AWallTakesTheSpeedItStops) {
    MotorSettings settings;
    settings.acceleration = 12;
    settings.deceleration = 15;
    const CharacterMotor motor(settings);
    const std::vector<Obb> solids = {Floor(), Box({-10, 0, 1}, {10, 3, 1.2f})};
    MotorState state = Standing(motor, {0, 0, 0}, solids);
    Simulate(motor, state, {.forward = 1}, 100, solids);
    EXPECT_NEAR(state.velocity.z, 0.0f, 1e-3f) << "pressed against the wall";
    // Sliding along it keeps only the part of the motion along the wall.
    Simulate(motor, state, {.forward = 1, .right = 1}, 100, solids);
    EXPECT_NEAR(state.velocity.z, 0.0f, 1e-3f);
    // Right at yaw 0 is -x, hence the sign. The diagonal's share along the wall, about 2.12 m/s,
    // stays whole while its share into the wall is gone.
    EXPECT_NEAR(state.velocity.x, -3 / kSqrt2, 1e-2f);
    // Let go: it stops at once along the wall's normal and glides to a halt along it.
    const float x = state.position.x;
    Simulate(motor, state, {}, 30, solids);
    EXPECT_LT(state.position.x, x);
    // Slowing from 2.12 m/s at 15 m/s^2 takes about 0.15 m, so the bound leaves room but still
    // catches a glide that does not brake.
    EXPECT_GT(state.position.x, x - 0.3f);
    EXPECT_EQ(state.velocity, glm::vec3(0.0f));
}

// Edges between flush floor tiles must not catch the capsule (half the tiles are turned, so
// their faces meet at rotated edges).
TEST(CharacterMotor, CrossesFloorTileSeamsWithoutSnagging) {
    std::vector<Obb> tiles;
    for (int i = -10; i < 10; ++i) {
        for (int j = -10; j < 10; ++j) {
            // Turns the tiles in a checkerboard; the & 1 gives 0 or 1 for negative sums too. A
            // unit cube turned by 90 degrees fills the same space, so the floor stays flat and
            // closed.
            const glm::quat turn = glm::angleAxis(glm::radians(90.0f * float((i + j) & 1)), glm::vec3(0, 1, 0));
            tiles.push_back(Obb{{float(i) + 0.5f, -0.5f, float(j) + 0.5f}, turn, glm::vec3(0.5f)});
        }
    }
    const CharacterMotor motor;
    MotorState state = Standing(motor, {0.3f, 0, 0.3f}, tiles, 37);
    const glm::vec3 start = state.position;
    Simulate(motor, state, {.forward = 1, .sprintHeld = true}, 50, tiles, [](const MotorState& s) {
        ASSERT_TRUE(s.grounded);
        ASSERT_NEAR(s.position.y, 0.0f, 1e-4f);
    });
    // Forward is (sin yaw, 0, cos yaw). At 37 degrees the 6 m run goes about 3.61 m along x and
    // 4.79 m along z, so it crosses seams in both directions at a slant and ends well inside the
    // tiled area.
    const glm::vec3 want = start + 6.0f * glm::vec3(std::sin(glm::radians(37.0f)), 0, std::cos(glm::radians(37.0f)));
    EXPECT_LE(glm::length(state.position - want), 1e-3f) << Str(state.position);
}

TEST(CharacterMotor, SlidesAlongAWallWhenPushedDiagonally) {
    // Wall face at z = 2; the capsule can get no closer than z = 2 - radius.
    const std::vector<Obb> solids = {Floor(), Box({-60, 0, 2}, {60, 3, 2.3f})};
    for (const float yaw : {45.0f, 315.0f}) {
        for (const bool sprint : {false, true}) {
            SCOPED_TRACE("yaw " + std::to_string(yaw) + (sprint ? " sprinting" : " walking"));
            const CharacterMotor motor;
            // Starts 0.45 m short of contact, so each run has a free part and then a sliding part.
            MotorState state = Standing(motor, {0, 0, 1.2f}, solids, yaw);
            Simulate(motor, state, {.forward = 1, .sprintHeld = sprint}, 100, solids,
                [](const MotorState& s) { ASSERT_LE(s.position.z, 2.0f - 0.35f + 1e-3f); });
            // Pressed against the wall, the whole sideways half of the move survives.
            const float speed = sprint ? 6.0f : 3.0f;
            // The sine of 315 degrees is negative, so that heading slides towards -x.
            const float side = yaw < 180 ? 1.0f : -1.0f;
            // Two seconds at 3 / 1.414 m/s give about 4.24 m, and sprinting doubles it. Any
            // friction from the wall would show up as a shorter slide.
            EXPECT_NEAR(state.position.x, side * 2.0f * speed / kSqrt2, 0.01f);
            EXPECT_NEAR(state.position.z, 2.0f - 0.35f, 1e-3f);
            EXPECT_NEAR(state.position.y, 0.0f, 1e-3f);
        }
    }
}

TEST(CharacterMotor, DoesNotTunnelThroughAThinWall) {
    const std::vector<Obb> solids = {Floor(), Box({-60, 0, 1}, {60, 3, 1.02f})};
    struct Case {
        float dt;
        float yaw;
    };
    // The last case moves 6 * 0.25 = 1.5 m in one step, from z = 0 to a place wholly beyond the 2
    // cm wall. Testing for overlap at the end point alone would miss the wall.
    for (const Case c : {Case{kDt, 0}, Case{0.05f, 0}, Case{0.1f, 20}, Case{0.25f, 0}}) {
        SCOPED_TRACE("dt " + std::to_string(c.dt) + " yaw " + std::to_string(c.yaw));
        const CharacterMotor motor;
        MotorState state = Standing(motor, {0, 0, 0}, solids, c.yaw);
        Simulate(motor, state, {.forward = 1, .sprintHeld = true}, int(1.0f / c.dt), solids,
            [](const MotorState& s) { ASSERT_LE(s.position.z, 1.0f - 0.35f + 1e-3f); }, c.dt);
        EXPECT_NEAR(state.position.z, 1.0f - 0.35f, 1e-3f);
    }
}

// --------------------------------------------------------------------------- steps and slopes

TEST(CharacterMotor, ClimbsLowStepsButNotHighOnes) {
    struct Case {
        const char* name;
        float radius;
        float stepOffset;
        float height;
        bool climbs;
    };
    // Heights lie close on both sides of the 0.3 m step offset to pin down the limit, and the row
    // with no offset shows that climbing depends on it.
    const std::vector<Case> cases = {
        {"kerb", 0.35f, 0.3f, 0.1f, true},
        {"stair", 0.35f, 0.3f, 0.25f, true},
        {"just under the step offset", 0.35f, 0.3f, 0.29f, true},
        {"just over the step offset", 0.35f, 0.3f, 0.33f, false},
        {"knee high", 0.35f, 0.3f, 0.6f, false},
        // Taller than the bottom sphere: the rounded end cannot roll onto it, only the lift does.
        {"thin capsule, step above its sphere", 0.2f, 0.3f, 0.28f, true},
        {"thin capsule, over the step offset", 0.2f, 0.3f, 0.32f, false},
        {"no step offset", 0.35f, 0.0f, 0.15f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MotorSettings settings;
        settings.radius = c.radius;
        settings.stepOffset = c.stepOffset;
        const CharacterMotor motor(settings);
        const std::vector<Obb> solids = {Floor(), Box({-5, 0, 1}, {5, c.height, 20})};
        MotorState state = Standing(motor, {0, 0, 0}, solids);
        float lowest = 0, highest = 0;
        // 75 steps are 1.5 s, or 4.5 m of walking. The extremes are kept over the whole run, so a
        // brief hop or a dip into the floor is caught even if the capsule ends at the right
        // height.
        Simulate(motor, state, {.forward = 1}, 75, solids, [&](const MotorState& s) {
            lowest = std::min(lowest, s.position.y);
            highest = std::max(highest, s.position.y);
        });
        EXPECT_GE(lowest, -1e-3f);
        EXPECT_TRUE(state.grounded);
        if (c.climbs) {
            EXPECT_NEAR(state.position.y, c.height, 1e-3f);
            EXPECT_GT(state.position.z, 4.0f);  // 4.5 m of walking, barely slowed by the climb
        } else {
            EXPECT_LE(highest, 0.01f);
            EXPECT_NEAR(state.position.y, 0.0f, 1e-3f);
            // The rounded bottom can reach a little over a low edge. At a height of 0.15 m a
            // sphere of radius 0.35 m touches the edge with its centre at about z = 0.71, past the
            // 0.65 of a full wall but below this bound of 0.825.
            EXPECT_LT(state.position.z, 1.0f - 0.5f * c.radius);
        }
    }
}

TEST(CharacterMotor, WalksDownLowLedgesButFallsOffHighOnes) {
    for (const float ledge : {0.1f, 0.25f, 1.5f}) {
        SCOPED_TRACE("ledge " + std::to_string(ledge));
        const CharacterMotor motor;
        // A platform ending at z = 1 with the floor `ledge` below it.
        const std::vector<Obb> solids = {Floor(), Box({-5, 0, -10}, {5, ledge, 1})};
        MotorState state = Standing(motor, {0, ledge, 0}, solids);
        bool leftTheGround = false;
        Simulate(motor, state, {.forward = 1}, 75, solids, [&](const MotorState& s) {
            if (!s.grounded) leftTheGround = true;
            ASSERT_GE(s.position.y, -1e-3f);
            // Forward only: footsteps stop for exactly the steps spent in the air, landing included.
            ASSERT_EQ(s.walking, s.grounded);
        });
        // Drops of 0.1 and 0.25 m are within the step height, so the capsule is kept on the ground
        // going down. At 1.5 m it has to fall, and it counts as airborne until it lands.
        EXPECT_EQ(leftTheGround, ledge > 0.3f);
        EXPECT_NEAR(state.position.y, 0.0f, 1e-3f);
        EXPECT_TRUE(state.grounded);
        // Horizontal speed is kept in the air as well, so the fall costs hardly any of the 4.5 m.
        EXPECT_GT(state.position.z, 4.0f);
    }
}

TEST(CharacterMotor, ClimbsAndDescendsAStaircase) {
    // Five 0.2 m risers with 0.3 m treads, the top landing at y = 1 from z = 2.2 on.
    std::vector<Obb> solids = {Floor()};
    // Step k starts at z = 1 + 0.3k with its top at 0.2(k + 1), and all of them reach back to z =
    // 10. They overlap as solid blocks, so there are no gaps under the treads.
    for (int k = 0; k < 5; ++k) solids.push_back(Box({-2, 0, 1 + 0.3f * float(k)}, {2, 0.2f * float(k + 1), 10}));
    const CharacterMotor motor;

    MotorState state = Standing(motor, {0, 0, 0}, solids);
    Simulate(motor, state, {.forward = 1}, 100, solids, [](const MotorState& s) { ASSERT_TRUE(s.grounded); });
    EXPECT_NEAR(state.position.y, 1.0f, 1e-3f);
    // The full two seconds of walking, 6 m: climbing must not take anything from the horizontal
    // distance.
    EXPECT_NEAR(state.position.z, 6.0f, 0.01f);

    // Writing the yaw turns the state round without a step, so the way back covers the same 6 m
    // and ends where it began.
    state.yawDeg = 180;
    Simulate(motor, state, {.forward = 1}, 100, solids, [](const MotorState& s) { ASSERT_TRUE(s.grounded); });
    EXPECT_NEAR(state.position.y, 0.0f, 1e-3f);
    EXPECT_NEAR(state.position.z, 0.0f, 0.01f);
}

// A ramp rising towards +z with its top surface through the origin.
Obb Ramp(float slopeDeg) {
    // A positive turn about x would dip the +z end, so the angle is negated to raise it.
    const glm::quat tilt = glm::angleAxis(glm::radians(-slopeDeg), glm::vec3(1, 0, 0));
    // The centre is moved half the thickness along the tilted normal, which puts the top surface,
    // not the middle of the box, through the origin.
    return Obb{-(tilt * glm::vec3(0, 0.5f, 0)), tilt, {5, 0.5f, 20}};
}

// Feet height above the ramp surface at which the bottom sphere rests on it.
float RestingAboveRamp(float slopeDeg, float radius = 0.35f) {
    // The sphere's centre lies radius / cos(slope) straight above the surface and the feet one
    // radius below the centre. At 40 degrees that is 0.457 - 0.35, about 0.107 m; on flat ground
    // it is 0.
    return radius / std::cos(glm::radians(slopeDeg)) - radius;
}

TEST(CharacterMotor, StandsOnWalkableSlopesAndSlidesOffSteepOnes) {
    for (const float slope : {20.0f, 40.0f, 55.0f, 70.0f}) {
        SCOPED_TRACE("slope " + std::to_string(slope));
        const bool walkable = slope < 45.0f;
        const CharacterMotor motor;
        const std::vector<Obb> solids = {Ramp(slope)};
        // Spawned 0.05 m above its resting height, so it has to land. The ten steps that follow
        // are enough, since a free fall covers about 0.2 m in that time.
        MotorState state = motor.SpawnState({0, RestingAboveRamp(slope) + 0.05f, 0});
        Simulate(motor, state, {}, 10, solids);
        const glm::vec3 landed = state.position;
        int groundedSteps = 0;
        Simulate(motor, state, {}, 100, solids, [&](const MotorState& s) { groundedSteps += s.grounded ? 1 : 0; });
        if (walkable) {
            EXPECT_EQ(groundedSteps, 100);
            EXPECT_LE(glm::length(state.position - landed), 1e-3f) << "crept to " << Str(state.position);
        } else {
            // Not one step may count as grounded on a steep slope, even though the capsule touches
            // it throughout the slide's start.
            EXPECT_EQ(groundedSteps, 0);
            // The ramp rises towards +z, so sliding down means z gets smaller.
            EXPECT_LT(state.position.z, landed.z - 1.0f) << "should slide down, ended at " << Str(state.position);
        }
    }
}

TEST(CharacterMotor, WalksUpWalkableSlopesAtFullSpeedButNotSteepOnes) {
    for (const float slope : {30.0f, 44.0f, 46.0f, 60.0f}) {
        for (const bool sprint : {false, true}) {
            SCOPED_TRACE("slope " + std::to_string(slope) + (sprint ? " sprinting" : " walking"));
            const CharacterMotor motor;
            // The ramp's foot is 2 m ahead on the floor.
            const std::vector<Obb> solids = {Floor(), Ramp(slope)};
            MotorState state = Standing(motor, {0, 0, -2}, solids);
            float highest = 0;
            Simulate(motor, state, {.forward = 1, .sprintHeld = sprint}, 100, solids, [&](const MotorState& s) {
                ASSERT_TRUE(s.grounded);
                highest = std::max(highest, s.position.y);
            });
            if (slope < 45.0f) {
                // Two seconds cover 6 m walking or 12 m sprinting, and the first 2 m are spent on
                // the floor before the ramp.
                const float run = (sprint ? 12.0f : 6.0f) - 2.0f;
                EXPECT_NEAR(state.position.z, run, 0.01f);
                // Speed is measured horizontally, so the height follows from the run. Walking up
                // 30 degrees gives 4 * 0.577 + 0.054, about 2.36 m.
                EXPECT_NEAR(state.position.y, run * std::tan(glm::radians(slope)) + RestingAboveRamp(slope), 1e-3f);
            } else {
                // Above 45 degrees the ramp acts like a wall: the feet stay on the floor and the
                // capsule halts before the ramp's foot.
                EXPECT_LT(highest, 0.01f);
                EXPECT_LT(state.position.z, 0.0f);
            }
        }
    }
}

// --------------------------------------------------------------------------- flags

TEST(CharacterMotor, WalkingAndSprintingFlags) {
    struct Case {
        const char* name;
        bool onFloor;
        MotorInput input;
        bool walking;
        bool sprinting;
        float speed;  // horizontal distance this step / dt
        float stamina = 5;
        float cooldown = 0;
        bool sprintAllowed = true;
    };
    // Two rules run through the rows. Moving forward or back counts as walking just on the ground,
    // while moving sideways counts in the air too. Sprinting follows the held key, even when
    // standing still, as long as stamina, cooldown and the setting allow it.
    const std::vector<Case> cases = {
        {"standing still", true, {}, false, false, 0},
        {"forward on the floor", true, {.forward = 1}, true, false, 3},
        {"backward on the floor", true, {.forward = -1}, true, false, 3},
        {"sideways on the floor", true, {.right = -1}, true, false, 3},
        {"forward in the air", false, {.forward = 1}, false, false, 3},
        {"backward in the air", false, {.forward = -0.5f}, false, false, 1.5f},
        {"sideways in the air", false, {.right = 1}, true, false, 3},
        {"sprinting forward", true, {.forward = 1, .sprintHeld = true}, true, true, 6},
        {"sprinting sideways in the air", false, {.right = 1, .sprintHeld = true}, true, true, 6},
        {"sprinting forward in the air", false, {.forward = 1, .sprintHeld = true}, false, true, 6},
        {"sprint held standing still", true, {.sprintHeld = true}, false, true, 0},
        {"sprint with no stamina", true, {.forward = 1, .sprintHeld = true}, true, false, 3, 0},
        {"sprint while cooling down", true, {.forward = 1, .sprintHeld = true}, true, false, 3, 5, 1},
        {"sprint not allowed", true, {.forward = 1, .sprintHeld = true}, true, false, 3, 5, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MotorSettings settings;
        settings.sprintAllowed = c.sprintAllowed;
        const CharacterMotor motor(settings);
        std::vector<Obb> solids;
        MotorState state;
        if (c.onFloor) {
            solids = {Floor()};
            state = Standing(motor, {0, 0, 0}, solids);
        } else {
            // High enough that a single step cannot reach anything, and there are no solids in
            // this case anyway.
            state = motor.SpawnState({0, 50, 0});
        }
        // Set after settling, because the idle steps in Standing would change them: three steps at
        // 1 per second would already give an empty tank 0.06 of stamina.
        state.stamina = c.stamina;
        state.cooldownLeft = c.cooldown;
        const glm::vec3 before = state.position;
        motor.Step(state, c.input, kDt, solids);
        EXPECT_EQ(state.grounded, c.onFloor);
        EXPECT_EQ(state.walking, c.walking);
        EXPECT_EQ(state.sprinting, c.sprinting);
        const glm::vec3 moved = state.position - before;
        // Height is left out, since the airborne rows also fall during the step.
        EXPECT_NEAR(std::hypot(moved.x, moved.z) / kDt, c.speed, 1e-3f);
    }
}

TEST(CharacterMotor, StaminaRunsOutThenCooldownBlocksSprinting) {
    const CharacterMotor motor;  // 5 s of stamina, 2 s cooldown, regen 1/s
    const std::vector<Obb> solids = {Floor()};
    MotorState state = Standing(motor, {0, 0, -55}, solids);
    const MotorInput sprint{.forward = 1, .sprintHeld = true};

    int sprintSteps = 0;
    for (; sprintSteps < 1000; ++sprintSteps) {
        const float z = state.position.z;
        motor.Step(state, sprint, kDt, solids);
        // Leaves before the distance check, because the step that ends the sprint already moves at
        // walking speed.
        if (!state.sprinting) break;
        ASSERT_NEAR(state.position.z - z, 6 * kDt, 1e-4f);
    }
    EXPECT_EQ(sprintSteps, 250);  // exactly 5 s
    EXPECT_FLOAT_EQ(state.stamina, kDt) << "the first blocked step already regenerates";

    // Still held: the cooldown keeps it at walking speed for 2 s though stamina comes back.
    int blockedSteps = 1;
    // Counting starts at 1 because the step that ended the first loop was already a blocked one.
    for (; blockedSteps < 1000; ++blockedSteps) {
        const float z = state.position.z;
        motor.Step(state, sprint, kDt, solids);
        if (state.sprinting) break;
        ASSERT_NEAR(state.position.z - z, 3 * kDt, 1e-4f);
        ASSERT_TRUE(state.walking);
    }
    EXPECT_EQ(blockedSteps, 100);  // exactly 2 s
    // 100 blocked steps of 0.02 s bring back 2.0, and the sprinting step that ended the loop
    // spends 0.02 of it, leaving 1.98.
    EXPECT_NEAR(state.stamina, 2.0f - kDt, 1e-4f) << "regenerated during the cooldown, then spent one step";
}

TEST(CharacterMotor, StaminaRegeneratesOnlyWhenNotSprinting) {
    MotorSettings settings;
    settings.staminaRegenPerSecond = 0.5f;
    const CharacterMotor motor(settings);
    const std::vector<Obb> solids = {Floor()};
    MotorState state = Standing(motor, {0, 0, -55}, solids);

    Simulate(motor, state, {.forward = 1, .sprintHeld = true}, 100, solids);
    // Two seconds of sprinting at 1 per second leave 3 of the full 5.
    EXPECT_NEAR(state.stamina, 3.0f, 1e-4f);

    // Holding sprint without moving neither spends nor recovers.
    Simulate(motor, state, {.sprintHeld = true}, 50, solids, [](const MotorState& s) { ASSERT_TRUE(s.sprinting); });
    EXPECT_NEAR(state.stamina, 3.0f, 1e-4f);

    Simulate(motor, state, {.forward = 1}, 50, solids);
    EXPECT_NEAR(state.stamina, 3.5f, 1e-4f);
    Simulate(motor, state, {}, 500, solids);
    // Ten idle seconds at 0.5 would add 5 to the 3.5 already there. The result is capped at the
    // full amount, so it can be compared exactly.
    EXPECT_EQ(state.stamina, 5.0f);
}

// --------------------------------------------------------------------------- look and capsule

TEST(CharacterMotor, YawWrapsAndPitchClamps) {
    struct Case {
        float yaw, pitch;
        MotorInput input;
        float wantYaw, wantPitch;
    };
    // Yaw wraps over any number of turns: 90 + 1000 = 1090, less three full turns, is 10. Pitch
    // stops at 80 either way, so 70 + 20 gives 80 and -70 - 25 gives -80.
    const std::vector<Case> cases = {
        {350, 0, {.yawDeltaDeg = 20}, 10, 0},
        {10, 0, {.yawDeltaDeg = -20}, 350, 0},
        {0, 0, {.yawDeltaDeg = -720}, 0, 0},
        {90, 0, {.yawDeltaDeg = 1000}, 10, 0},
        {0, 70, {.pitchDeltaDeg = 20}, 0, 80},
        {0, -70, {.pitchDeltaDeg = -25}, 0, -80},
        {0, 10, {.pitchDeltaDeg = -15}, 0, -5},
    };
    const CharacterMotor motor;
    for (const Case& c : cases) {
        MotorState state = motor.SpawnState({0, 0, 0});
        state.yawDeg = c.yaw;
        state.pitchDeg = c.pitch;
        motor.Step(state, c.input, kDt, {});
        EXPECT_NEAR(state.yawDeg, c.wantYaw, 1e-3f) << c.yaw << " + " << c.input.yawDeltaDeg;
        // The range is checked apart from the value, because a tiny negative yaw would still pass
        // as near 0.
        EXPECT_GE(state.yawDeg, 0.0f);
        EXPECT_LT(state.yawDeg, 360.0f);
        EXPECT_NEAR(state.pitchDeg, c.wantPitch, 1e-3f) << c.pitch << " + " << c.input.pitchDeltaDeg;
    }
}

TEST(CharacterMotor, TurnsBeforeMovingInTheSameStep) {
    const CharacterMotor motor;
    const std::vector<Obb> solids = {Floor()};
    MotorState state = Standing(motor, {0, 0, 0}, solids);
    motor.Step(state, {.forward = 1, .yawDeltaDeg = 90}, kDt, solids);
    // With the old yaw the 0.06 m would have gone along z, so a step that moved first and turned
    // afterwards fails both checks.
    EXPECT_NEAR(state.position.x, 3 * kDt, 1e-5f);
    EXPECT_NEAR(state.position.z, 0.0f, 1e-5f);
}

TEST(CharacterMotor, CapsuleSpansFeetToHead) {
    const CharacterMotor motor;
    MotorState state = motor.SpawnState({2, 1, 3});
    const Capsule c = motor.CapsuleAt(state);
    // Slabs reach 1 m to each side of the capsule's axis at x = 2, z = 3, so the result depends on
    // height alone.
    const auto slab = [](float y0, float y1) { return Box({1, y0, 2}, {3, y1, 4}); };
    // Contact counts as overlap: the slab's top and the feet both lie at y = 1. With a height of
    // 1.8 m the head is at 2.8, and with a radius of 0.35 m the side is at x = 2.35.
    EXPECT_TRUE(Overlap(c, slab(0.9f, 1.0f))) << "feet";
    EXPECT_FALSE(Overlap(c, slab(0.9f, 0.99f))) << "below the feet";
    EXPECT_TRUE(Overlap(c, slab(2.8f, 2.9f))) << "head";
    EXPECT_FALSE(Overlap(c, slab(2.81f, 2.9f))) << "above the head";
    EXPECT_TRUE(Overlap(c, Box({2.35f, 1.5f, 2}, {3, 2, 4}))) << "side";
    EXPECT_FALSE(Overlap(c, Box({2.36f, 1.5f, 2}, {3, 2, 4}))) << "clear of the side";
}

}  // namespace
}  // namespace engine::physics
