// The look-at interaction on the player's view: a short ray every frame offers the action button on
// items and the door button on doors; the action button hands the targeted item to the active level's
// script, the door button opens or closes the targeted door.
#pragma once
#include <optional>

#include "component.h"
#include "gameplay/game_manager.h"
#include "instance.h"
#include "physics.h"

class RaycastController : public engine::Component {
public:
    static constexpr int kDoorLayer = 6;
    static constexpr int kItemLayer = 10;
    static constexpr float kRayLength = 5.0f;

    engine::ObjectRef rayCastObject;  // the targeted item
    engine::ObjectRef rayCastActionButton;
    std::optional<engine::RaycastHit> hit;  // the last ray cast; valid only during the look-at step
    bool allowDoorSystem = true;
    engine::ObjectRef rayCastDoorObject;  // the targeted door
    engine::ObjectRef openDoorBtn;
    engine::Ref<GameManager> gameManager;

    static RaycastController* Instance() { return engine::Singleton<RaycastController>::Get(); }

    void OnFirstFrame() override;
    void OnFrame() override;

    void Pickup();          // the action button
    void ResetRayCastSystem();  // forget the targets and hide both buttons
    void DoorBtnPressed();  // the door button

    static void Describe(engine::TypeBuilder<RaycastController>& t);

private:
    void LookAtStep(GameManager& manager);
    void DropGoneTargets();
    // The active level's answer to the item; false when it has no use for it.
    bool UseItem(GameManager& manager, engine::GameObject& item);
};
