// The look-at interaction: what the ray rests on decides which button is offered, and the item table
// decides what using an item does in each level.
#include "raycast_controller.h"

#include <string>

#include "game_object.h"
#include "gameplay/gameplay_sound_controller.h"
#include "levels/chapter1/level10_controller.h"
#include "levels/chapter1/level2_controller.h"
#include "levels/chapter1/level3_controller.h"
#include "levels/chapter1/level4_controller.h"
#include "levels/chapter1/level5_controller.h"
#include "levels/chapter1/level6_controller.h"
#include "levels/chapter1/level9_controller.h"
#include "levels/chapter2/level10_mode2_controller.h"
#include "levels/chapter2/level1_mode2_controller.h"
#include "levels/chapter2/level6_mode2_controller.h"
#include "levels/chapter2/level7_mode2_controller.h"
#include "levels/chapter2/level9_mode2_controller.h"
#include "levels/door_controller.h"
#include "levels/script_calls.h"
#include "log.h"
#include "required_refs.h"
#include "world.h"

namespace {
constexpr const char* kOwner = "RaycastController";

void Error(const std::string& what) { engine::DefaultLog().Error(std::string(kOwner) + ": " + what); }

void PlayWall(const engine::Ref<engine::Tween>& wall, const char* owner) {
    if (engine::Tween* t = TARGET_OR_REPORT(owner, wall)) t->Play();
}
}  // namespace

void RaycastController::OnFirstFrame() {
    gameManager = GameManager::Instance();
    if (!gameManager) Error("the scene has no GameManager");
    SET_ON_OR_REPORT(kOwner, rayCastActionButton, false);
    SET_ON_OR_REPORT(kOwner, openDoorBtn, false);
}

void RaycastController::OnFrame() {
    if (GameManager* m = gameManager.get()) LookAtStep(*m);
}

void RaycastController::LookAtStep(GameManager& manager) {
    if (!manager.allowRaycast) return;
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
    if (!manager->allowRaycast || !item) return;
    UseItem(*manager, *item);
}

bool RaycastController::UseItem(GameManager& manager, engine::GameObject& item) {
    using levels::CallScript;
    using levels::FindScript;
    using Self = RaycastController;
    // One row of the item table: in this chapter and level, an item with this tag does this.
    struct Row {
        int chapter, level;
        const char* tag;
        void (*action)(Self&, GameManager&, engine::GameObject&);
    };
    static const Row kRows[] = {
        {0, 1, "Torch",
         [](Self&, GameManager&, engine::GameObject& item) {
             item.SetOn(false);
             CallScript<Level2Controller>(kOwner, &Level2Controller::TurnOffLights);
         }},
        {0, 2, "Axe",
         [](Self& self, GameManager&, engine::GameObject& item) {
             item.SetOn(false);
             self.ResetRayCastSystem();
             CallScript<Level3Controller>(kOwner, &Level3Controller::StartCutScene);
             self.allowDoorSystem = false;
         }},
        {0, 2, "DoorTriggerlvl3",
         [](Self& self, GameManager& m, engine::GameObject&) {
             if (auto* level = FindScript<Level3Controller>(kOwner)) {
                 engine::SetOnOrReport(level->axeBtn, true, "Level3Controller", "axeBtn");
             }
             m.allowRaycast = false;
             engine::SetOnOrReport(self.rayCastActionButton, false, kOwner, "rayCastActionButton");
         }},
        {0, 3, "HideTriggerlvl4",
         [](Self&, GameManager&, engine::GameObject&) {
             CallScript<Level4Controller>(kOwner, &Level4Controller::StartCutScene);
         }},
        {0, 4, "BoxTriggerlvl5",
         [](Self&, GameManager&, engine::GameObject&) {
             CallScript<Level5Controller>(kOwner, &Level5Controller::StartEndCutscene);
         }},
        {0, 5, "Axe",
         [](Self& self, GameManager&, engine::GameObject&) {
             CallScript<Level6Controller>(kOwner, &Level6Controller::StartLevel);
             self.ResetRayCastSystem();
         }},
        {0, 8, "PhoneTriggerlvl9",
         [](Self& self, GameManager&, engine::GameObject&) {
             CallScript<Level9Controller>(kOwner, &Level9Controller::StartCutScene);
             self.ResetRayCastSystem();
         }},
        {0, 9, "ObjectsTriggerlvl10",
         [](Self& self, GameManager&, engine::GameObject& item) {
             item.SetOn(false);
             CallScript<Level10Controller>(kOwner, &Level10Controller::ObjectsPickup);
             self.ResetRayCastSystem();
         }},
        {1, 0, "Bat",
         [](Self&, GameManager&, engine::GameObject& bat) {
             if (auto* level = FindScript<Level1Mode2Controller>(kOwner)) level->KillBat(engine::ObjectRef(&bat));
         }},
        {1, 5, "DoorTriggerlvl6M2",
         [](Self& self, GameManager&, engine::GameObject&) {
             if (auto* level = FindScript<Level6Mode2Controller>(kOwner)) self.StartSequence(level->LevelEnd());
         }},
        {1, 5, "WallTriggerlvl6M2",
         [](Self&, GameManager&, engine::GameObject&) {
             if (auto* level = FindScript<Level6Mode2Controller>(kOwner)) PlayWall(level->wall, "Level6Mode2Controller");
         }},
        {1, 6, "ObjectsTriggerlvl7M2",
         [](Self& self, GameManager&, engine::GameObject& item) {
             item.SetOn(false);
             CallScript<Level7Mode2Controller>(kOwner, &Level7Mode2Controller::ObjectsPickup);
             self.ResetRayCastSystem();
         }},
        // Level 9 of chapter two reuses the wall tag of its level 6.
        {1, 8, "WallTriggerlvl6M2",
         [](Self&, GameManager&, engine::GameObject&) {
             if (auto* level = FindScript<Level9Mode2Controller>(kOwner)) PlayWall(level->wall, "Level9Mode2Controller");
         }},
        {1, 9, "KeyTriggerlvl10M2",
         [](Self& self, GameManager&, engine::GameObject& item) {
             item.SetOn(false);
             CallScript<Level10Mode2Controller>(kOwner, &Level10Mode2Controller::EnableSecondDestination);
             self.ResetRayCastSystem();
         }},
    };

    for (const Row& row : kRows) {
        if (row.chapter != manager.currentMode || row.level != manager.currentLevel || item.tag != row.tag) continue;
        row.action(*this, manager, item);
        return true;
    }
    return false;
}

void RaycastController::DoorBtnPressed() {
    engine::GameObject* door = rayCastDoorObject.get();
    if (!door) return;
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
