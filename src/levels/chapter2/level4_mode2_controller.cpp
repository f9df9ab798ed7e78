// Chapter two, level 4. The level stage is not used.
#include "level4_mode2_controller.h"

// The marker is shown from the first frame. Reaching a destination hides it and runs scene 17, and
// the end of that scene completes the level.
void Level4Mode2Controller::OnFirstFrame() {
    TakeGameManager();
    PlacePlayer(0);
    WriteObjective();
    ShowDestination(0, true);
}

void Level4Mode2Controller::StartCutScene() {
    ShowDestination(0, false);
    RunCutScene(17);
}

LevelRows Level4Mode2Controller::Rows() const {
    // Any stage will do, because scene 17 is the only cutscene this script runs.
    static const CutsceneEndRow kCutsceneEnds[] = {{kAnyStage, kKeepStage, CompleteLevel}};
    static const DestinationRow kDestinations[] = {{kAnyStage, kKeepStage, Do<&Level4Mode2Controller::StartCutScene>}};
    return {kCutsceneEnds, kDestinations, {}};
}

void Level4Mode2Controller::Describe(engine::TypeBuilder<Level4Mode2Controller>& t) {
    DescribeCommon(t);
    t.op("StartCutScene", &Level4Mode2Controller::StartCutScene);
}
ENGINE_COMPONENT(Level4Mode2Controller)
