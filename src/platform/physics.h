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

// The settings store's switch for the head bob: int 1 (or absent) bobs, 0 keeps the view still.
inline constexpr const char* kHeadBobKey = "HeadBob";

// The first-person character controller: a capsule that walks, looks, sprints, falls and slides.
// Its object's position is the feet; `view` (the camera) takes the pitch and, while walking, a
// light bob (one dip a step, a sway a stride) growing with the speed, unless "HeadBob" is 0.
// Moving the object from outside (placing the player) stops it where it is put.
class CharacterBody : public Collider {
public:
    float walkSpeed = 3.0f;
    float sprintSpeed = 6.0f;
    float acceleration = 12.0f;  // m/s per second: a quarter of a second to walking speed
    float deceleration = 16.0f;  // a fifth of a second to a stop
    float bobHeight = 0.03f;     // metres up and down at walking speed
    float bobSway = 0.015f;      // metres side to side
    float stepLength = 0.9f;     // metres walked per dip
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
    float speed = 0.0f;          // horizontal, m/s
    glm::vec3 bobOffset{0.0f};   // what the bob adds to the view's own place, in the body's axes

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
    glm::vec3 velocity_{0.0f};
    float stride_ = 0;
    glm::vec3 placedAt_{0.0f};        // where the last step left the object
    glm::vec3 viewRest_{0.0f};        // the view's relative position without the bob
    bool viewRestKnown_ = false;
    void Bob(GameObject* v, float horizontalSpeed);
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
    // Room for this many more colliders (a scene's, on or off), so that one switched on in play
    // costs that frame no allocation.
    void Reserve(size_t more);
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                      unsigned layerMask = kDefaultRaycastMask) const;
    // Solid boxes the character collides with (active, not triggers), in a list kept until the
    // next call: it has room for every collider added, so a step in play allocates nothing.
    const std::vector<physics::Obb>& Solids(const Collider* except);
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
    std::vector<physics::Obb> solids_;
};

}  // namespace engine
