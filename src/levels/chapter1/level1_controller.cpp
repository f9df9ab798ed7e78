// Chapter one, level 1. Stages: 0 opening cutscene, 1 going to dest 0, 2 going to dest 1.
#include "level1_controller.h"

void Level1Controller::OnFirstFrame() {
    TakeGameManager();
    RunCutScene(0);
}

void Level1Controller::StartLevel() {
    PlacePlayer(0);
    ShowDestination(0, true);
    WriteObjective();
}

void Level1Controller::ShowSecondDestination() {
    ShowDestination(0, false);
    ShowDestination(1, true);
}

void Level1Controller::PlayEndCutscene() {
    ShowDestination(1, false);
    RunCutScene(1);
}

void Level1Controller::Describe(engine::TypeBuilder<Level1Controller>& t) {
    DescribeCommon(t);
    t.op("StartLevel", &Level1Controller::StartLevel)
        .op("ShowSecondDestination", &Level1Controller::ShowSecondDestination)
        .op("PlayEndCutscene", &Level1Controller::PlayEndCutscene);
}
ENGINE_COMPONENT(Level1Controller)
