// Bat targeting: a short ray from the player's camera remembers the bat it meets, and shows attackBtn
// while it does when a scene gives one (the shipped bat level strikes with its action button).
#pragma once
#include <optional>

#include "component.h"
#include "physics.h"

class KillBatsController : public engine::Component {
public:
    engine::ObjectRef fpsCamera;
    engine::ObjectRef batsObject;  // the bat looked at, or none
    engine::ObjectRef attackBtn;

    static constexpr float kTargetDistance = 5.0f;

    void OnFrame() override;
    void Kill();

    static void Describe(engine::TypeBuilder<KillBatsController>& t);

private:
    std::optional<engine::RaycastHit> hit;  // this frame's ray cast
    bool reportedMissingCamera_ = false;
};
