// A door the player can open and close with the door button; its movement is its own tween. A
// locked door does not move and flashes the door warning instead.
#pragma once
#include "component.h"
#include "sequence.h"
#include "tween.h"

class DoorController : public engine::Component {
public:
    static constexpr float kWarningSeconds = 1.0f;

    bool disable = false;  // locked
    bool isDoorOpen = false;
    engine::Ref<engine::Tween> animation;  // the door's own tween unless the scene names one

    void OnFirstFrame() override;

    void OpenClosedoor();
    engine::Sequence DisplayDoorWarning();

    static void Describe(engine::TypeBuilder<DoorController>& t);
};
