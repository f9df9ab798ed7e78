#include "character_motor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace engine::physics {
namespace {

constexpr float kResolveEpsilon = 1e-5f;  // penetration we leave alone (resting contact noise)
constexpr int kMaxResolvePasses = 4;
constexpr int kMaxPieces = 256;
constexpr float kTimeEpsilon = 1e-4f;      // snaps stamina/cooldown sums that drift around zero
constexpr float kProgressEpsilon = 1e-4f;  // a step-up must beat the plain move by this much

float WrapDegrees(float deg) {
    float w = std::fmod(deg, 360.0f);
    if (w < 0.0f) w += 360.0f;
    if (w >= 360.0f) w = 0.0f;  // -tiny + 360 rounds up to 360
    return w;
}

// Walking moves are flat and resolve walls by pushing straight back; lifts, falls and snaps
// are vertical and push along the contact normal, which is what lets a fall slide down a
// steep slope or settle into a crevice.
enum class MoveKind { kWalk, kVertical };

bool Touches(const Aabb& a, const Aabb& b) {
    return a.min.x <= b.max.x + kTouchTolerance && b.min.x <= a.max.x + kTouchTolerance &&
           a.min.y <= b.max.y + kTouchTolerance && b.min.y <= a.max.y + kTouchTolerance &&
           a.min.z <= b.max.z + kTouchTolerance && b.min.z <= a.max.z + kTouchTolerance;
}

// The solids whose bounds meet everything the step could reach, gathered once so the
// many resolve passes of a step only look at the few boxes around the character.
class Candidates {
public:
    struct Entry {
        const Obb* box;
        Aabb bounds;
    };

    Candidates(std::span<const Obb> solids, const Aabb& reach) {
        for (const Obb& box : solids) {
            const Aabb bounds = Bounds(box);
            if (!Touches(bounds, reach)) continue;
            if (count_ < local_.size()) {
                local_[count_++] = {&box, bounds};
            } else {
                if (heap_.empty()) heap_.assign(local_.begin(), local_.end());
                heap_.push_back({&box, bounds});
                ++count_;
            }
        }
    }
    std::span<const Entry> entries() const {
        return heap_.empty() ? std::span<const Entry>(local_.data(), count_) : std::span<const Entry>(heap_);
    }

private:
    std::array<Entry, 16> local_;
    std::vector<Entry> heap_;
    size_t count_ = 0;
};

class Mover {
public:
    Mover(const MotorSettings& s, std::span<const Obb> solids, const Aabb& reach, float stepLimitY)
        : s_(s),
          candidates_(solids, reach),
          // A hair of slack so a ramp built at exactly maxSlopeDeg still counts as walkable.
          cosMaxSlope_(std::cos(glm::radians(s.maxSlopeDeg)) - 1e-4f),
          stepLimitY_(stepLimitY) {}

    Capsule CapsuleAtFeet(const glm::vec3& feet) const {
        const float r = s_.radius;
        return {feet + glm::vec3(0.0f, r, 0.0f), feet + glm::vec3(0.0f, std::max(s_.height - r, r), 0.0f), r};
    }

    // Moves in pieces no longer than half the radius, pushing out after each piece. A piece
    // that short cannot carry the capsule's axis past the middle of any wall it started
    // outside of, so the push always goes back to the side it came from.
    glm::vec3 Slide(glm::vec3 feet, const glm::vec3& delta, MoveKind kind) const {
        const float maxPiece = std::max(0.5f * s_.radius, 0.01f);
        const float length = glm::length(delta);
        int pieces = 1;
        if (length > maxPiece) pieces = static_cast<int>(std::min(std::ceil(length / maxPiece), float(kMaxPieces)));
        const glm::vec3 piece = delta / float(pieces);
        for (int k = 0; k < pieces; ++k) {
            feet += piece;
            feet = Resolve(feet, kind);
        }
        return feet;
    }

    // Something walkable within kGroundSkin under the feet.
    bool Grounded(const glm::vec3& feet) const {
        const Capsule probe = CapsuleAtFeet(feet - glm::vec3(0.0f, CharacterMotor::kGroundSkin, 0.0f));
        const Aabb probeBounds = Bounds(probe);
        for (const Candidates::Entry& e : candidates_.entries()) {
            if (!Touches(probeBounds, e.bounds)) continue;
            const std::optional<CapsuleContact> c = Contact(probe, *e.box);
            if (c && IsGround(*c)) return true;
        }
        return false;
    }

private:
    // Ground is a contact whose push is shallow enough to stand on, or the rim of a step:
    // an edge under the bottom sphere whose top face is walkable and that is no higher
    // than stepOffset above where this step started. Judging the rim by its top face is
    // what lets the rounded bottom roll up onto a step instead of being stopped by the edge.
    bool IsGround(const CapsuleContact& c) const {
        if (c.normal.y >= cosMaxSlope_) return true;
        return c.axisPoint.y > c.boxPoint.y && c.surfaceNormal.y >= cosMaxSlope_ &&
               c.boxPoint.y <= stepLimitY_ + kTouchTolerance;
    }

    // Distance along unit u that puts the capsule back on the contact's box point. Exact for
    // edges and corners, first-order equal to depth / (normal . u) on flat faces; the passes
    // in Resolve mop up the rest.
    glm::vec3 PushAlong(const CapsuleContact& c, const glm::vec3& u) const {
        const glm::vec3 w = c.axisPoint - c.boxPoint;
        const float wu = glm::dot(w, u);
        if (c.axisPoint != c.boxPoint && wu > 0.0f) {
            const float disc = wu * wu + s_.radius * s_.radius - glm::dot(w, w);
            if (disc > 0.0f) return u * (std::sqrt(disc) - wu);
        }
        const float nu = glm::dot(c.normal, u);
        if (nu < 0.1f) return c.normal * c.depth;
        return u * (c.depth / nu);
    }

    // Ground pushes go straight up, so standing on a slope does not creep downhill and
    // walking into a slope or a step rim climbs it at full horizontal speed. While walking,
    // anything else that is mostly a wall pushes straight back: pushing along a steep
    // normal would lift the character a little every step and let it walk up walls.
    glm::vec3 PushOut(const CapsuleContact& c, bool ground, MoveKind kind) const {
        if (ground) return PushAlong(c, {0.0f, 1.0f, 0.0f});
        if (kind == MoveKind::kWalk) {
            const glm::vec3 flat(c.normal.x, 0.0f, c.normal.z);
            const float len = glm::length(flat);
            if (len >= 0.5f) return PushAlong(c, flat / len);
        }
        return c.normal * c.depth;
    }

    glm::vec3 Resolve(glm::vec3 feet, MoveKind kind) const {
        for (int pass = 0; pass < kMaxResolvePasses; ++pass) {
            bool pushed = false;
            for (const Candidates::Entry& e : candidates_.entries()) {
                const Capsule capsule = CapsuleAtFeet(feet);
                if (!Touches(Bounds(capsule), e.bounds)) continue;
                const std::optional<CapsuleContact> c = Contact(capsule, *e.box);
                if (!c || c->depth <= kResolveEpsilon) continue;
                feet += PushOut(*c, IsGround(*c), kind);
                pushed = true;
            }
            if (!pushed) break;
        }
        return feet;
    }

    const MotorSettings& s_;
    Candidates candidates_;
    float cosMaxSlope_;
    float stepLimitY_;
};

// The velocity one step later: straight towards the wanted one, no further than the rate allows.
glm::vec3 Approach(const glm::vec3& current, const glm::vec3& wanted, const MotorSettings& s, float dt) {
    const glm::vec3 gap = wanted - current;
    const float gapLength = glm::length(gap);
    const bool speedingUp = glm::dot(wanted, wanted) >= glm::dot(current, current) && glm::dot(wanted, current) >= 0.0f;
    const float rate = speedingUp ? s.acceleration : s.deceleration;
    if (!(rate > 0.0f) || gapLength <= rate * dt) return wanted;
    return current + gap * (rate * dt / gapLength);
}

float Progress(const glm::vec3& from, const glm::vec3& to, const glm::vec3& direction) {
    return glm::dot(glm::vec3(to.x - from.x, 0.0f, to.z - from.z), direction);
}

}  // namespace

CharacterMotor::CharacterMotor(MotorSettings s) : settings_(s) {}

Capsule CharacterMotor::CapsuleAt(const MotorState& state) const {
    const float r = settings_.radius;
    return {state.position + glm::vec3(0.0f, r, 0.0f),
            state.position + glm::vec3(0.0f, std::max(settings_.height - r, r), 0.0f), r};
}

MotorState CharacterMotor::SpawnState(const glm::vec3& feet, float yawDeg) const {
    MotorState state;
    state.position = feet;
    state.yawDeg = WrapDegrees(yawDeg);
    state.stamina = settings_.staminaSeconds;
    return state;
}

void CharacterMotor::Step(MotorState& state, const MotorInput& input, float dt,
                          std::span<const Obb> solids) const {
    const MotorSettings& s = settings_;
    state.yawDeg = WrapDegrees(state.yawDeg + input.yawDeltaDeg);
    state.pitchDeg = std::min(std::max(state.pitchDeg + input.pitchDeltaDeg, s.minPitchDeg), s.maxPitchDeg);
    if (!(dt > 0.0f)) return;

    glm::vec2 move(input.right, input.forward);
    if (glm::dot(move, move) > 1.0f) move = glm::normalize(move);
    const bool moving = move.x != 0.0f || move.y != 0.0f;
    const bool sprinting = s.sprintAllowed && input.sprintHeld && state.stamina > 0.0f && state.cooldownLeft <= 0.0f;
    const float speed = sprinting && moving ? s.sprintSpeed : s.walkSpeed;

    const float yaw = glm::radians(state.yawDeg);
    const glm::vec3 forwardDir(std::sin(yaw), 0.0f, std::cos(yaw));
    const glm::vec3 rightDir(-std::cos(yaw), 0.0f, std::sin(yaw));  // forward x up
    const glm::vec3 wanted = (forwardDir * move.y + rightDir * move.x) * speed;
    state.velocity = Approach(state.velocity, wanted, s, dt);
    const glm::vec3 horizontal = state.velocity * dt;
    const float horizontalLength = glm::length(horizontal);

    const glm::vec3 start = state.position;
    const bool wasGrounded = state.grounded;
    const float fallReach = std::abs(state.verticalVelocity - s.gravity * dt) * dt;
    // Every move of this step stays within this margin of where it starts; the radius on top
    // covers pushes out of whatever it runs into.
    const float margin = horizontalLength + fallReach + s.stepOffset + kGroundSkin + s.radius;
    Aabb reach = Bounds(CapsuleAt(state));
    reach.min -= glm::vec3(margin);
    reach.max += glm::vec3(margin);
    const Mover mover(s, solids, reach, start.y + s.stepOffset);

    glm::vec3 feet = mover.Slide(start, horizontal, MoveKind::kWalk);
    if (wasGrounded && s.stepOffset > 0.0f && horizontalLength > 0.0f) {
        // Blocked: try the same move lifted by stepOffset and set down again, for ledges
        // taller than the bottom sphere can roll onto.
        const glm::vec3 dir = horizontal / horizontalLength;
        const float plain = Progress(start, feet, dir);
        if (plain < horizontalLength - kProgressEpsilon) {
            const glm::vec3 lifted = mover.Slide(start, {0.0f, s.stepOffset, 0.0f}, MoveKind::kVertical);
            const float lift = lifted.y - start.y;
            if (lift > kProgressEpsilon) {
                const glm::vec3 across = mover.Slide(lifted, horizontal, MoveKind::kWalk);
                const glm::vec3 down = mover.Slide(across, {0.0f, -(lift + kGroundSkin), 0.0f}, MoveKind::kVertical);
                if (Progress(start, down, dir) > plain + kProgressEpsilon && mover.Grounded(down)) feet = down;
            }
        }
    }

    state.verticalVelocity -= s.gravity * dt;
    const float intendedDy = state.verticalVelocity * dt;
    const glm::vec3 beforeFall = feet;
    feet = mover.Slide(feet, {0.0f, intendedDy, 0.0f}, MoveKind::kVertical);
    const glm::vec3 fell = feet - beforeFall;

    bool grounded = state.verticalVelocity <= 0.0f && mover.Grounded(feet);
    if (!grounded && wasGrounded && state.verticalVelocity <= 0.0f && s.stepOffset > 0.0f) {
        // Walking down stairs or off a low ledge keeps the feet on the floor.
        const glm::vec3 snapped = mover.Slide(feet, {0.0f, -s.stepOffset, 0.0f}, MoveKind::kVertical);
        if (mover.Grounded(snapped)) {
            feet = snapped;
            grounded = true;
        }
    }
    if (grounded) {
        state.verticalVelocity = std::max(state.verticalVelocity, 0.0f);
    } else if (glm::length(fell) < 0.5f * std::abs(intendedDy)) {
        // Wedged or under a ceiling: do not bank speed that was never travelled. Sliding down a
        // steep slope keeps it, which gives the slide its downhill acceleration.
        state.verticalVelocity = intendedDy < 0.0f ? std::min(0.0f, fell.y / dt) : std::max(0.0f, fell.y / dt);
    }
    // Speed a wall took away is gone; a push out of something never adds to it.
    glm::vec3 travelled(feet.x - start.x, 0.0f, feet.z - start.z);
    const float travelledLength = glm::length(travelled);
    if (travelledLength > horizontalLength && travelledLength > 0.0f) travelled *= horizontalLength / travelledLength;
    state.velocity = travelled / dt;
    if (grounded) state.strideDistance += glm::length(travelled);
    state.position = feet;
    state.grounded = grounded;

    if (sprinting) {
        if (moving) {
            state.stamina -= dt;
            if (state.stamina <= kTimeEpsilon) {
                state.stamina = 0.0f;
                state.cooldownLeft = s.sprintCooldownSeconds;
            }
        }
    } else {
        state.cooldownLeft -= dt;
        if (state.cooldownLeft <= kTimeEpsilon) state.cooldownLeft = 0.0f;
        state.stamina = std::min(s.staminaSeconds, state.stamina + s.staminaRegenPerSecond * dt);
    }

    state.sprinting = sprinting;
    state.walking = input.right != 0.0f || (input.forward != 0.0f && grounded);
}

}  // namespace engine::physics
