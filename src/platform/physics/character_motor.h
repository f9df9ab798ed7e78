#pragma once

// First-person character controller: an upright capsule that walks, sprints, falls,
// slides along walls and climbs steps against a set of solid boxes. Pure and
// deterministic: the only clock is the dt passed to Step.

#include <span>

#include "geometry.h"

namespace engine::physics {

struct MotorSettings {
    float walkSpeed = 3.0f;
    float sprintSpeed = 6.0f;
    float gravity = 9.81f;
    float radius = 0.35f;
    float height = 1.8f;
    float stepOffset = 0.3f;   // tallest ledge, above the feet, that is walked up without a jump
    float maxSlopeDeg = 45.0f;  // steeper surfaces are walls: no standing, the capsule slides off
    float staminaSeconds = 5.0f;
    float staminaRegenPerSecond = 1.0f;
    float sprintCooldownSeconds = 2.0f;
    float minPitchDeg = -80.0f;
    float maxPitchDeg = 80.0f;
    bool sprintAllowed = true;
    // How fast the walk gathers and loses speed, m/s per second; 0 or less changes speed at once.
    // Deceleration also applies while turning against the current motion.
    float acceleration = 0.0f;
    float deceleration = 0.0f;
};

struct MotorInput {
    float forward = 0.0f;  // -1..1
    float right = 0.0f;    // -1..1
    float yawDeltaDeg = 0.0f;
    float pitchDeltaDeg = 0.0f;
    bool sprintHeld = false;
};

struct MotorState {
    glm::vec3 position{0.0f};  // feet
    float yawDeg = 0.0f;       // [0, 360); 0 faces +Z, +90 faces +X
    float pitchDeg = 0.0f;
    float verticalVelocity = 0.0f;
    bool grounded = false;
    float stamina = MotorSettings{}.staminaSeconds;  // seconds of sprint left
    float cooldownLeft = 0.0f;
    glm::vec3 velocity{0.0f};  // horizontal, world axes; what the last step actually travelled per second
    float strideDistance = 0.0f;  // metres walked on the ground, for the head bob's phase
    // Describe the step just taken:
    // walking   == right != 0 || (forward != 0 && grounded), with grounded as reported by the same step.
    // sprinting == sprintAllowed && sprintHeld && stamina > 0 && cooldownLeft <= 0, judged on the
    //              stamina and cooldown the step started with, because it also picked the step's speed.
    //              So the step that spends the last stamina still reports sprinting.
    bool walking = false;
    bool sprinting = false;
};

class CharacterMotor {
public:
    // Gap under the feet within which the character still counts as standing.
    static constexpr float kGroundSkin = 0.02f;

    explicit CharacterMotor(MotorSettings s = {});

    // One fixed physics step (normally dt = 0.02). Turns, then moves on the horizontal plane
    // along the yaw, then applies gravity; each move is cut into pieces no longer than half the
    // radius and every piece is pushed out of the solids, so walls slide and nothing is
    // tunnelled through at any speed. The horizontal velocity moves towards the input's by
    // at most acceleration (deceleration when slowing) x dt, and loses whatever a wall stopped. Ledges up to stepOffset are climbed while grounded, and a
    // grounded character sticks to floors up to stepOffset below instead of hopping off them.
    // A dt <= 0 only applies the look deltas.
    void Step(MotorState& state, const MotorInput& input, float dt, std::span<const Obb> solids) const;

    // The collision capsule for a state (also for trigger overlap tests).
    Capsule CapsuleAt(const MotorState& state) const;

    // A standing state with full stamina; the first Step settles it onto the floor.
    MotorState SpawnState(const glm::vec3& feet, float yawDeg = 0.0f) const;

    const MotorSettings& settings() const { return settings_; }

private:
    MotorSettings settings_;
};

}  // namespace engine::physics
