// A bat of the bat level: once its target (the player) comes near, it flies straight at the
// player's head, and the moment it touches the player it bites through the bat level's script.
// The bat also carries a trigger box collider (dynamic, as it moves) and sits on the look-at item
// layer with the tag "Bat", so that the player can strike it down.
#pragma once
#include "component.h"
#include "physics.h"

class FlyingBat : public engine::Component {
public:
    engine::ObjectRef target;  // whom it flies at; empty: the gameplay manager's player
    float speed = 2.0f;        // metres per second of game time
    float aimHeight = 1.5f;    // above the target's position (the player's feet)
    float wakeDistance = 0.0f;  // starts flying once the target is this near; 0: at once

    // State.
    bool flying = false;
    bool bitten = false;

    void OnPhysicsStep() override;
    void OnVolumeEntered(engine::Collider& other) override;

    static void Describe(engine::TypeBuilder<FlyingBat>& t);

private:
    engine::GameObject* Target();
};
