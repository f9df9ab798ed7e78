// Chapter two, level 8. The level stage is not used.
#include "level8_mode2_controller.h"

// The level is one straight path: the first frame places the player and shows destination 0,
// reaching it hides it and plays cutscene 19, and the cutscene's end completes the level.
void Level8Mode2Controller::OnFirstFrame() {
    TakeGameManager();
    PlacePlayer(0);
    ShowDestination(0, true);
    WriteObjective();
}

void Level8Mode2Controller::StartCutScene() {
    ShowDestination(0, false);
    RunCutScene(19);
}

LevelRows Level8Mode2Controller::Rows() const {
    // Static because LevelRows holds only spans, which must outlive this call.
    static const CutsceneEndRow kCutsceneEnds[] = {{kAnyStage, kKeepStage, CompleteLevel}};
    static const DestinationRow kDestinations[] = {{kAnyStage, kKeepStage, Do<&Level8Mode2Controller::StartCutScene>}};
    return {kCutsceneEnds, kDestinations, {}};
}

void Level8Mode2Controller::Describe(engine::TypeBuilder<Level8Mode2Controller>& t) {
    DescribeCommon(t);
    t.op("StartCutScene", &Level8Mode2Controller::StartCutScene);
}
ENGINE_COMPONENT(Level8Mode2Controller)
