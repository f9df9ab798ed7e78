// Chapter one, level 4. Stages: 0 opening cutscene, 1 play with the two-minute countdown.
#include "level4_controller.h"

void Level4Controller::OnFirstFrame() {
    TakeGameManager();
    RunCutScene(5);
}

void Level4Controller::StartLevel() {
    WriteObjective();
    PlacePlayer(0);
    // The countdown belongs to this script, so it ends with the level.
    StartCountdown(kCountdownSeconds);
    ShowDestination(0, true);
}

void Level4Controller::StartCutScene() {
    ShowDestination(0, false);
    RunCutScene(6);
}

LevelRows Level4Controller::Rows() const {
    static const CutsceneEndRow kCutsceneEnds[] = {
        {0, 1, Do<&Level4Controller::StartLevel>},
        {1, kKeepStage, CompleteLevel},
    };
    static const ItemRow kItems[] = {{"HideTriggerlvl4", Do<&Level4Controller::StartCutScene>}};
    return {kCutsceneEnds, {}, kItems};
}

void Level4Controller::Describe(engine::TypeBuilder<Level4Controller>& t) {
    DescribeCommon(t);
    t.op("StartLevel", &Level4Controller::StartLevel).op("StartCutScene", &Level4Controller::StartCutScene);
}
ENGINE_COMPONENT(Level4Controller)
