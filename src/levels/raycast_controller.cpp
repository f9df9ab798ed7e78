// The look-at interaction: what the ray rests on decides which button is offered; using an item
// goes to the active level's script.
#include "raycast_controller.h"

#include <string>

#include "game_object.h"
#include "gameplay/gameplay_sound_controller.h"
#include "levels/door_controller.h"
#include "levels/level_script.h"
#include "log.h"
#include "required_refs.h"
#include "world.h"

namespace {
// A ray cast each frame is turned into two remembered targets, an item and a door, each with its
// own on-screen button. The button operations cast nothing themselves: they act on whatever target
// the last frames left behind. The game manager gates the casting and leads to the level script
// that receives a used item.
constexpr const char* kOwner = "RaycastController";

void Error(const std::string& what) { engine::DefaultLog().Error(std::string(kOwner) + ": " + what); }
}  // namespace

void RaycastController::OnFirstFrame() {
    gameManager = GameManager::Instance();
    if (!gameManager) Error("the scene has no GameManager");
    SET_ON_OR_REPORT(kOwner, rayCastActionButton, false);
    SET_ON_OR_REPORT(kOwner, openDoorBtn, false);
}

void RaycastController::OnFrame() {
    // Without a manager no ray is cast, and the lookup is not retried here; a later Pickup that
    // finds one sets the look-at going again.
    if (GameManager* m = gameManager.get()) LookAtStep(*m);
}

void RaycastController::LookAtStep(GameManager& manager) {
    if (!manager.allowRaycast) return;
    DropGoneTargets();
    hit = world().physics().Raycast(object().Position(), object().Forward(), kRayLength);
    if (!hit) {
        SET_ON_OR_REPORT(kOwner, rayCastActionButton, false);
        rayCastObject.reset();
        SET_ON_OR_REPORT(kOwner, openDoorBtn, false);
        rayCastDoorObject.reset();
        return;
    }
    engine::GameObject* target = hit->object;
    if (target->layer == kItemLayer) {
        SET_ON_OR_REPORT(kOwner, rayCastActionButton, true);
        rayCastObject = engine::ObjectRef(target);
    } else if (target->layer == kDoorLayer && allowDoorSystem) {
        SET_ON_OR_REPORT(kOwner, openDoorBtn, true);
        rayCastDoorObject = engine::ObjectRef(target);
    }
    // Anything else (a wall, the floor, a door while doors are off) keeps what was targeted.
}

// What was looked at stays offered while the ray rests on a wall, but not once it has gone (the
// torch taken, a bat struck): a button for it would do nothing and take the key from any other
// control (the torch's own button).
void RaycastController::DropGoneTargets() {
    auto gone = [](const engine::ObjectRef& target) {
        const engine::GameObject* o = target.get();
        return !o || !o->IsOnInTree();
    };
    auto shown = [](const engine::ObjectRef& button) { return button && button->IsOn(); };
    if (shown(rayCastActionButton) && gone(rayCastObject)) {
        SET_ON_OR_REPORT(kOwner, rayCastActionButton, false);
        rayCastObject.reset();
    }
    if (shown(openDoorBtn) && gone(rayCastDoorObject)) {
        SET_ON_OR_REPORT(kOwner, openDoorBtn, false);
        rayCastDoorObject.reset();
    }
}

void RaycastController::ResetRayCastSystem() {
    rayCastObject.reset();
    SET_ON_OR_REPORT(kOwner, rayCastActionButton, false);
    rayCastDoorObject.reset();
    SET_ON_OR_REPORT(kOwner, openDoorBtn, false);
}

void RaycastController::Pickup() {
    if (!gameManager) gameManager = GameManager::Instance();
    GameManager* manager = gameManager.get();
    if (!manager) {
        Error("the scene has no GameManager");
        return;
    }
    engine::GameObject* item = rayCastObject.get();
    // A press with no target, or after casting was switched off, is ignored without an error line.
    if (!manager->allowRaycast || !item) return;
    UseItem(*manager, *item);
}

bool RaycastController::UseItem(GameManager& manager, engine::GameObject& item) {
    LevelScript* level = ActiveLevelScript(manager, kOwner);
    // With no active level script the answer is false, the same as for an item the script has no
    // use for.
    return level && level->OnItemUsed(manager, *this, item);
}

void RaycastController::DoorBtnPressed() {
    engine::GameObject* door = rayCastDoorObject.get();
    if (!door) return;
    // The layer alone made this object a target, so it may carry no DoorController; the press then
    // does nothing.
    if (DoorController* controller = door->Find<DoorController>()) controller->OpenClosedoor();
}

void RaycastController::Describe(engine::TypeBuilder<RaycastController>& t) {
    t.field("rayCastObject", &RaycastController::rayCastObject)
        .field("rayCastActionButton", &RaycastController::rayCastActionButton)
        .field("allowDoorSystem", &RaycastController::allowDoorSystem)
        .field("rayCastDoorObject", &RaycastController::rayCastDoorObject)
        .field("openDoorBtn", &RaycastController::openDoorBtn)
        .field("gameManager", &RaycastController::gameManager)
        .op("Pickup", &RaycastController::Pickup)
        .op("DoorBtnPressed", &RaycastController::DoorBtnPressed);
}
ENGINE_COMPONENT(RaycastController)
