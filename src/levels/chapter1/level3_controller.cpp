// Chapter one, level 3. Stages: 0 before the axe, 1 the countdown running.
#include "level3_controller.h"

#include "levels/raycast_controller.h"
#include "game_object.h"
#include "mesh_burst.h"
#include "world.h"

// Runs an escape against the clock. Taking the "Axe" item plays cutscene 3, whose end starts the
// countdown and switches on the door trigger; that trigger brings up the axe button, and BreakDoor
// removes the door. Reaching a destination completes the level, while the countdown's last second
// plays cutscene 4, whose end fails it.
void Level3Controller::OnFirstFrame() {
    TakeGameManager();
    PlacePlayer(0);
    WriteObjective();
    ShowDestination(0, true);
    EnableTorch(true);
    SET_ON_OR_REPORT(typeName(), doorTrigger, false);
}

void Level3Controller::StartCutScene() {
    ShowDestination(0, false);
    RunCutScene(3);
}

void Level3Controller::EndCutScene() {
    StartCountdown(kCountdownSeconds);
    ShowDestination(1, true);
    // Off since the first frame, so the axe button cannot come up through this trigger before the
    // axe is taken.
    SET_ON_OR_REPORT(typeName(), doorTrigger, true);
}

void Level3Controller::BreakDoor() {
    // The sound and the burst both use the door object, so they have to come before Destroy. A
    // door without a MeshBurst is reported but still removed, which keeps the way open.
    PlayGameplaySound(&GameplaySoundController::doorBreak, "doorBreak", door.get());
    if (engine::GameObject* d = door.get()) {
        if (engine::MeshBurst* burst = d->Find<engine::MeshBurst>()) burst->Explode();
        else Error("door has no MeshBurst");
        world().Destroy(d);
    } else {
        REPORT_NOT_SET(typeName(), door);
    }
    SET_ON_OR_REPORT(typeName(), axeBtn, false);
}

void Level3Controller::StartCutScene2() { RunCutScene(4); }

// Returning true tells GameManager's timer not to open its get-more-time panel. The timer compares
// the remaining time with exactly 1, so the countdown must be in whole seconds: 3 passes through 2
// and 1, but 2.5 goes to 1.5 and 0.5 and never calls this.
bool Level3Controller::OnCountdownLastSecond() {
    StartCutScene2();
    return true;
}

LevelRows Level3Controller::Rows() const {
    // The rows carry no cutscene number: stage 0 stands for the end of cutscene 3, and stage 1 for
    // that of cutscene 4.
    static const CutsceneEndRow kCutsceneEnds[] = {
        {0, 1, Do<&Level3Controller::EndCutScene>},
        {1, kKeepStage, FailLevel},
    };
    static const DestinationRow kDestinations[] = {{kAnyStage, kKeepStage, CompleteLevel}};
    static const ItemRow kItems[] = {
        {"Axe",
         [](LevelScript& level, GameManager&, RaycastController& lookAt, engine::GameObject& item) {
             item.SetOn(false);
             lookAt.ResetRayCastSystem();
             static_cast<Level3Controller&>(level).StartCutScene();
             lookAt.allowDoorSystem = false;
         }},
        {"DoorTriggerlvl3",
         [](LevelScript& level, GameManager& m, RaycastController& lookAt, engine::GameObject&) {
             // The lambda has no controller of its own to ask for typeName(), so owner and field
             // are spelled out and must follow any rename.
             engine::SetOnOrReport(static_cast<Level3Controller&>(level).axeBtn, true, "Level3Controller", "axeBtn");
             m.allowRaycast = false;
             engine::SetOnOrReport(lookAt.rayCastActionButton, false, "RaycastController", "rayCastActionButton");
         }},
    };
    return {kCutsceneEnds, kDestinations, kItems};
}

void Level3Controller::Describe(engine::TypeBuilder<Level3Controller>& t) {
    DescribeCommon(t);
    t.field("axeBtn", &Level3Controller::axeBtn)
        .field("door", &Level3Controller::door)
        .field("doorTrigger", &Level3Controller::doorTrigger)
        .op("StartCutScene", &Level3Controller::StartCutScene)
        .op("EndCutScene", &Level3Controller::EndCutScene)
        .op("BreakDoor", &Level3Controller::BreakDoor)
        .op("StartCutScene2", &Level3Controller::StartCutScene2);
}
ENGINE_COMPONENT(Level3Controller)
