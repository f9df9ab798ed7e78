// The look-at interaction on the player's view: a short ray every frame offers the action button on
// items and the door button on doors; the action button uses the targeted item by chapter, level
// and the item's tag, the door button opens or closes the targeted door.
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
    void DoorBtnPressed();  // the door button

    static void Describe(engine::TypeBuilder<RaycastController>& t);

private:
    void LookAtStep(GameManager& manager);
    void ResetRayCastSystem();
    // The item table on the manager's chapter and level and the item's tag; false when no row applies.
    bool UseItem(GameManager& manager, engine::GameObject& item);
};
