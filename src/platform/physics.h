// Colliders, ray casts and trigger contacts on top of the pure geometry in physics/. Boxes (solid
// or trigger) and the player's capsule; layer 2 ignores rays; trigger entry and stay are reported
// at fixed physics steps for pairs where at least one side moves (a dynamic collider or a body).
#pragma once
#include <optional>
#include <utility>
#include <vector>

#include "component.h"
#include "physics/character_motor.h"
#include "physics/geometry.h"

namespace engine {

constexpr int kIgnoreRaycastLayer = 2;
constexpr unsigned kDefaultRaycastMask = ~(1u << kIgnoreRaycastLayer);

class Collider : public Component {
public:
    bool isTrigger = false;
    bool dynamic = false;  // moves (by script or tween) and so takes part in trigger contacts

    virtual bool IsCapsule() const { return false; }
    virtual physics::Obb WorldBox() const = 0;          // bounding box for boxes and broad phase
    virtual physics::Capsule WorldCapsule() const { return {}; }

    void OnCreate() override;
    void OnDestroyed() override;
};

class BoxCollider : public Collider {
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    physics::Obb WorldBox() const override;
    static void Describe(TypeBuilder<BoxCollider>& t);
};

// Something that wants the character's movement flags at every physics step (the footsteps).
class MotorListener {
public:
    virtual ~MotorListener() = default;
    virtual void OnMotorStep(bool walking, bool sprinting) = 0;
};

// The first-person character controller: a capsule that walks, looks, sprints, falls and slides.
// Its object's position is the feet; `view` (the camera) takes the pitch.
class CharacterBody : public Collider {
public:
    float walkSpeed = 3.0f;
    float sprintSpeed = 6.0f;
    float radius = 0.35f;
    float height = 1.8f;
    float staminaSeconds = 5.0f;
    float sprintCooldownSeconds = 2.0f;
    bool sprintAllowed = true;
    ObjectRef view;
    ComponentRef motorListener;  // a component that is also a MotorListener

    // State of the last step.
    bool grounded = false;
    bool walking = false;
    bool sprinting = false;
    float stamina = 5.0f;
    float pitchDeg = 0.0f;

    bool IsCapsule() const override { return true; }
    physics::Obb WorldBox() const override;
    physics::Capsule WorldCapsule() const override;
    void OnCreate() override;
    void OnPhysicsStep() override;
    static void Describe(TypeBuilder<CharacterBody>& t);

private:
    physics::MotorState state_{};
    float verticalVelocity_ = 0;
    float cooldownLeft_ = 0;
};

struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* object = nullptr;
    float distance = 0;
    glm::vec3 point{0.0f};
};

class Physics {
public:
    void Add(Collider* c);
    void Remove(Collider* c);
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                      unsigned layerMask = kDefaultRaycastMask) const;
    // Solid boxes the character collides with (active, not triggers).
    void CollectSolids(std::vector<physics::Obb>& out, const Collider* except) const;
    // Reports entry and stay for this step; called by the world after the physics steps of components.
    void DetectTriggers();
    void Clear();
    const std::vector<Collider*>& colliders() const { return colliders_; }

private:
    std::vector<Collider*> colliders_;
    std::vector<std::pair<ComponentRef, ComponentRef>> contacts_;  // (trigger, other) touching last step
    // Working lists of DetectTriggers, kept for their capacity.
    std::vector<Collider*> scratchColliders_;
    std::vector<std::pair<ComponentRef, ComponentRef>> scratchContacts_;
    std::vector<bool> scratchEntered_;
};

}  // namespace engine
