// Chapter one, level 3. Stages: 0 before the axe, 1 the countdown running.
#include "level3_controller.h"

#include "game_object.h"
#include "mesh_burst.h"
#include "world.h"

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
    // The countdown belongs to this script, so it ends with the level.
    if (GameManager* m = Manager()) StartSequence(m->_StartTimer(kCountdownSeconds));
    ShowDestination(1, true);
    SET_ON_OR_REPORT(typeName(), doorTrigger, true);
}

void Level3Controller::BreakDoor() {
    PlayGameplaySound(&GameplaySoundController::doorBreak, "doorBreak");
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
