// Colliders, ray casts, trigger contacts and the character body.
#include "physics.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game_object.h"
#include "settings_store.h"
#include "world.h"

namespace engine {

// ---------------------------------------------------------------- colliders

void Collider::OnCreate() { world().physics().Add(this); }
// Physics keeps raw pointers, so a collider must leave the list before it goes away.
void Collider::OnDestroyed() { world().physics().Remove(this); }

physics::Obb BoxCollider::WorldBox() const {
    const GameObject& o = object();
    glm::mat4 m = o.WorldMatrix();
    // The lengths of the matrix's axis columns are the world scale, parents included. A size of 2
    // at scale 3 gives a half extent of 3.
    glm::vec3 scale(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])));
    physics::Obb b;
    b.center = glm::vec3(m * glm::vec4(center, 1.0f));
    b.rotation = o.Rotation();
    b.halfExtents = glm::abs(size * scale) * 0.5f;
    return b;
}

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
    t.field("center", &BoxCollider::center)
        .field("size", &BoxCollider::size)
        .field("isTrigger", &BoxCollider::isTrigger)
        .field("dynamic", &BoxCollider::dynamic);
}
ENGINE_COMPONENT(BoxCollider)

// ---------------------------------------------------------------- character body

namespace {
// Heading of the +Z axis: 0 faces +Z, 90 faces +X, the same convention the motor uses to turn yaw
// into a walking direction.
float YawOf(const glm::quat& q) {
    glm::vec3 f = q * glm::vec3(0, 0, 1);
    return glm::degrees(std::atan2(f.x, f.z));
}
}  // namespace

// The segment joins the centres of the two end spheres: at height 1.8 and radius 0.35 it runs from
// 0.35 to 1.45 above the feet.
physics::Capsule CharacterBody::WorldCapsule() const {
    glm::vec3 feet = object().Position();
    return physics::Capsule{feet + glm::vec3(0, radius, 0), feet + glm::vec3(0, height - radius, 0), radius};
}

// Ignores the object's rotation: the capsule is upright and round, so an unrotated box encloses it
// at any yaw.
physics::Obb CharacterBody::WorldBox() const {
    glm::vec3 feet = object().Position();
    return physics::Obb{feet + glm::vec3(0, height * 0.5f, 0), glm::quat(1, 0, 0, 0), glm::vec3(radius, height * 0.5f, radius)};
}

void CharacterBody::OnCreate() {
    Collider::OnCreate();
    dynamic = true;
    // Starts full from the configured maximum, which may differ from the field's default.
    stamina = staminaSeconds;
}

void CharacterBody::OnPhysicsStep() {
    physics::MotorSettings s;
    s.walkSpeed = walkSpeed;
    s.sprintSpeed = sprintSpeed;
    s.radius = radius;
    s.height = height;
    s.staminaSeconds = staminaSeconds;
    s.sprintCooldownSeconds = sprintCooldownSeconds;
    s.sprintAllowed = sprintAllowed;
    s.acceleration = acceleration;
    s.deceleration = deceleration;
    physics::CharacterMotor motor(s);

    // The transform is the truth: a teleport (placing the player) moved it since the last step.
    state_.position = object().Position();
    state_.yawDeg = YawOf(object().Rotation());
    state_.pitchDeg = pitchDeg;
    state_.verticalVelocity = verticalVelocity_;
    state_.stamina = stamina;
    state_.cooldownLeft = cooldownLeft_;
    state_.grounded = grounded;
    if (state_.position != placedAt_) velocity_ = glm::vec3(0.0f);  // placed: no speed carried over
    state_.velocity = velocity_;
    state_.strideDistance = stride_;

    PlayerInput& in = world().input();
    physics::MotorInput mi;
    mi.forward = in.forward;
    mi.right = in.right;
    mi.yawDeltaDeg = in.yawDeltaDeg;
    mi.pitchDeltaDeg = in.pitchDeltaDeg;
    mi.sprintHeld = in.sprintHeld;
    in.yawDeltaDeg = 0;
    in.pitchDeltaDeg = 0;

    motor.Step(state_, mi, World::kPhysicsStep, world().physics().Solids(this));

    object().SetPosition(state_.position);
    object().SetRotation(glm::angleAxis(glm::radians(state_.yawDeg), glm::vec3(0, 1, 0)));
    placedAt_ = object().Position();
    pitchDeg = state_.pitchDeg;
    GameObject* v = view.get();
    if (v) v->relativeRotation = glm::angleAxis(glm::radians(-pitchDeg), glm::vec3(1, 0, 0));
    velocity_ = state_.velocity;
    // Two steps make one sway; kept within one stride so the phase never loses precision.
    const float stride = 2.0f * std::max(stepLength, 0.05f);
    stride_ = std::fmod(state_.strideDistance, stride);
    speed = std::hypot(velocity_.x, velocity_.z);
    Bob(v, speed);
    verticalVelocity_ = state_.verticalVelocity;
    stamina = state_.stamina;
    cooldownLeft_ = state_.cooldownLeft;
    grounded = state_.grounded;
    walking = state_.walking;
    sprinting = state_.sprinting;
    if (auto* l = dynamic_cast<MotorListener*>(motorListener.get())) l->OnMotorStep(walking, sprinting);
}

void CharacterBody::Bob(GameObject* v, float horizontalSpeed) {
    if (!v) return;
    // The rest position is taken once, before any bob is added, and later offsets start from it,
    // so they cannot add up. Anything else that moves the view's relative position afterwards is
    // overwritten here.
    if (!viewRestKnown_) {
        viewRest_ = v->relativePosition;
        viewRestKnown_ = true;
    }
    const bool on = world().settings().GetInt(kHeadBobKey, 1) != 0;
    // Walking at 3 m/s gives 1; sprinting at 6 would give 2 and is capped at 1.5. Zero, when
    // switched off or in the air, puts the view back at rest.
    const float strength = on && grounded ? std::min(horizontalSpeed / std::max(walkSpeed, 0.1f), 1.5f) : 0.0f;
    // For a stepLength of 0.9, stride_ 0.45 gives sin = 1 and 1.35 gives sin = -1: opposite sways,
    // but the same full dip through fabs.
    const float phase = glm::pi<float>() * stride_ / std::max(stepLength, 0.05f);  // pi a step
    // The dip is lowest as a foot lands; the sway goes left on one step, right on the next.
    bobOffset = {bobSway * strength * std::sin(phase), -bobHeight * strength * std::fabs(std::sin(phase)), 0.0f};
    v->relativePosition = viewRest_ + bobOffset;
}

void CharacterBody::Describe(TypeBuilder<CharacterBody>& t) {
    t.field("walkSpeed", &CharacterBody::walkSpeed)
        .field("sprintSpeed", &CharacterBody::sprintSpeed)
        .field("radius", &CharacterBody::radius)
        .field("height", &CharacterBody::height)
        .field("staminaSeconds", &CharacterBody::staminaSeconds)
        .field("sprintCooldownSeconds", &CharacterBody::sprintCooldownSeconds)
        .field("sprintAllowed", &CharacterBody::sprintAllowed)
        .field("acceleration", &CharacterBody::acceleration)
        .field("deceleration", &CharacterBody::deceleration)
        .field("bobHeight", &CharacterBody::bobHeight)
        .field("bobSway", &CharacterBody::bobSway)
        .field("stepLength", &CharacterBody::stepLength)
        .field("view", &CharacterBody::view)
        .field("motorListener", &CharacterBody::motorListener)
        .field("grounded", &CharacterBody::grounded)
        .field("walking", &CharacterBody::walking)
        .field("sprinting", &CharacterBody::sprinting)
        .field("stamina", &CharacterBody::stamina)
        .field("pitchDeg", &CharacterBody::pitchDeg)
        .field("speed", &CharacterBody::speed)
        .field("bobOffset", &CharacterBody::bobOffset);
}
ENGINE_COMPONENT(CharacterBody)

// ---------------------------------------------------------------- physics

void Physics::Add(Collider* c) {
    if (std::find(colliders_.begin(), colliders_.end(), c) != colliders_.end()) return;
    colliders_.push_back(c);
    // The step's working copy grows here, with the list, not in the next physics step.
    if (scratchColliders_.capacity() < colliders_.capacity()) scratchColliders_.reserve(colliders_.capacity());
    if (solids_.capacity() < colliders_.capacity()) solids_.reserve(colliders_.capacity());
}

void Physics::Remove(Collider* c) { std::erase(colliders_, c); }

void Physics::Reserve(size_t more) {
    const size_t room = colliders_.size() + more;
    colliders_.reserve(room);
    scratchColliders_.reserve(room);
    solids_.reserve(room);
}

// Forgetting the contacts means that pairs still touching afterwards count as newly entered.
void Physics::Clear() {
    colliders_.clear();
    contacts_.clear();
}

std::optional<RaycastHit> Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                           unsigned layerMask) const {
    // A zero direction cannot be normalized, so it falls back to +Z. The unit length makes
    // maxDistance a world distance.
    glm::vec3 dir = glm::length(direction) > 0 ? glm::normalize(direction) : glm::vec3(0, 0, 1);
    std::optional<RaycastHit> best;
    for (Collider* c : colliders_) {
        // Character capsules are not hit, but triggers are: there is no isTrigger test here.
        if (c->IsCapsule() || !c->isActive()) continue;
        GameObject& o = c->object();
        if (!(layerMask & (1u << o.layer))) continue;
        auto hit = physics::RayCast(origin, dir, maxDistance, c->WorldBox());
        // Strictly nearer, so at equal distance the collider registered first wins.
        if (hit && (!best || hit->distance < best->distance))
            best = RaycastHit{c, &o, hit->distance, hit->point};
    }
    return best;
}

const std::vector<physics::Obb>& Physics::Solids(const Collider* except) {
    solids_.clear();
    for (Collider* c : colliders_)
        if (c != except && !c->isTrigger && !c->IsCapsule() && c->isActive()) solids_.push_back(c->WorldBox());
    return solids_;
}

namespace {
// If both are capsules, the second is tested as its bounding box.
bool Touching(const Collider& a, const Collider& b) {
    if (a.IsCapsule()) return physics::Overlap(a.WorldCapsule(), b.WorldBox());
    if (b.IsCapsule()) return physics::Overlap(b.WorldCapsule(), a.WorldBox());
    return physics::Overlap(a.WorldBox(), b.WorldBox());
}

void Notify(Collider& self, Collider& other, bool enter) {
    auto& comps = self.object().components();
    // Goes by index and reads the size again on each turn, since a hook may add components while
    // the loop runs.
    for (size_t i = 0; i < comps.size(); ++i) {
        auto c = comps[i];
        if (!c->created()) continue;
        if (enter) c->OnVolumeEntered(other);
        else c->OnVolumeStay(other);
    }
}
}  // namespace

// Gathers this step's contacts first and calls the hooks afterwards, so a hook cannot change which
// pairs are found. A pair that has parted simply drops off the list, with no exit call, and counts
// as entered when it touches again.
void Physics::DetectTriggers() {
    // The lists are kept from step to step so that a running level allocates nothing here.
    auto& now = scratchContacts_;
    now.clear();
    if (now.capacity() == 0) now.reserve(64);  // contacts come and go in play; grow before it
    auto& all = scratchColliders_;
    all.assign(colliders_.begin(), colliders_.end());  // hooks may add or remove colliders
    for (Collider* t : all) {
        if (!t->isTrigger || !t->isActive()) continue;
        for (Collider* c : all) {
            if (c == t || !c->isActive() || &c->object() == &t->object()) continue;
            if (!t->dynamic && !c->dynamic) continue;
            // The pair is kept when the trigger with the lower address is t. This fixed order also
            // lets wasTouching compare pairs one way round.
            if (c->isTrigger && c < t) continue;  // a pair of triggers is one contact
            if (!Touching(*t, *c)) continue;
            // Stored as refs, not raw pointers, because a hook may destroy a collider before its
            // contact has its turn.
            now.emplace_back(ComponentRef(t), ComponentRef(c));
        }
    }
    auto wasTouching = [&](const std::pair<ComponentRef, ComponentRef>& p) {
        for (auto& q : contacts_)
            if (q.first.get() == p.first.get() && q.second.get() == p.second.get()) return true;
        return false;
    };
    auto& entered = scratchEntered_;
    // Last step's list and the flags keep the working list's room, so a new contact in play
    // allocates nothing.
    if (contacts_.capacity() < now.capacity()) contacts_.reserve(now.capacity());
    if (entered.capacity() < now.capacity()) entered.reserve(now.capacity());
    entered.assign(now.size(), false);
    // Must be worked out before contacts_ is overwritten below, as wasTouching reads last step's
    // list.
    for (size_t i = 0; i < now.size(); ++i) entered[i] = !wasTouching(now[i]);
    contacts_.assign(now.begin(), now.end());
    for (size_t i = 0; i < now.size(); ++i) {
        auto* t = static_cast<Collider*>(now[i].first.get());
        auto* c = static_cast<Collider*>(now[i].second.get());
        // Hooks run for earlier contacts may have removed or switched off either side.
        if (!t || !c || !t->isActive() || !c->isActive()) continue;
        Notify(*t, *c, entered[i]);
        // The first side's hook may have switched one off; the other side then hears nothing this
        // step.
        if (!c->isActive() || !t->isActive()) continue;
        Notify(*c, *t, entered[i]);
    }
}

}  // namespace engine
