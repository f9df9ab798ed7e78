// The ghost girl's approach in the axe fight: she walks at the player over the ground, turns to
// face the player, and within reach starts her strike animation every few seconds. The strike
// itself lands through the animation's event (bound in the scene to GhostGirlController's
// EnableAttack), so the hit comes at the moment of the swing.
#pragma once
#include <string>

#include "animator.h"
#include "component.h"

class GhostGirlMover : public engine::Component {
public:
    engine::ObjectRef target;  // whom she approaches; empty: the gameplay manager's player
    float speed = 1.2f;           // metres per second of game time
    float attackDistance = 1.5f;  // within this (over the ground) she stops and strikes
    float attackInterval = 2.0f;  // seconds of game time between strikes
    engine::Ref<engine::Animator> animator;  // empty: the animator of her own object
    std::string attackTrigger = "Attack";

    // State.
    float cooldown = 0.0f;  // until the next strike may start

    void OnFirstFrame() override;
    void OnPhysicsStep() override;

    static void Describe(engine::TypeBuilder<GhostGirlMover>& t);

private:
    bool Defeated() const;
};
