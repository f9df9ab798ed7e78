// Chapter two, level 10: the key against a one-minute countdown. The level stage is not used.
#include "level10_mode2_controller.h"

void Level10Mode2Controller::OnFirstFrame() {
    TakeGameManager();
    WriteObjective();
    PlacePlayer(0);
    EnableTorch(true);
    ShowDestination(0, true);
    ShowDestination(1, false);
    // The countdown belongs to this script, so it ends with the level.
    StartCountdown(kCountdownSeconds);
}

void Level10Mode2Controller::EnableSecondDestination() {
    ShowDestination(0, false);
    ShowDestination(1, true);
}

void Level10Mode2Controller::StartCutScene() {
    ShowDestination(1, false);
    RunCutScene(21);
}

LevelRows Level10Mode2Controller::Rows() const {
    static const CutsceneEndRow kCutsceneEnds[] = {{kAnyStage, kKeepStage, CompleteLevel}};
    static const DestinationRow kDestinations[] = {{kAnyStage, kKeepStage, Do<&Level10Mode2Controller::StartCutScene>}};
    static const ItemRow kItems[] = {{"KeyTriggerlvl10M2", TakeItemThen<&Level10Mode2Controller::EnableSecondDestination>}};
    return {kCutsceneEnds, kDestinations, kItems};
}

void Level10Mode2Controller::Describe(engine::TypeBuilder<Level10Mode2Controller>& t) {
    DescribeCommon(t);
    t.op("EnableSecondDestination", &Level10Mode2Controller::EnableSecondDestination)
        .op("StartCutScene", &Level10Mode2Controller::StartCutScene);
}
ENGINE_COMPONENT(Level10Mode2Controller)
