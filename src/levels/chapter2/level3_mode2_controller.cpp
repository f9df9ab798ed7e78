// Chapter two, level 3. Stages: 0 before the question, 1 the question shown.
#include "level3_mode2_controller.h"

// Reaching a destination hides the marker and runs scene 15, whose end at stage 0 shows the
// question panel and moves the level to stage 1. EndLevelCutScene, which no row calls, then runs
// scene 16, and its end at stage 1 completes the level.
void Level3Mode2Controller::OnFirstFrame() {
    TakeGameManager();
    PlacePlayer(0);
    WriteObjective();
    ShowDestination(0, true);
    SET_ON_OR_REPORT(typeName(), askQPanel, false);
}

void Level3Mode2Controller::FirstCutScene() {
    ShowDestination(0, false);
    RunCutScene(15);
}

void Level3Mode2Controller::DisplayQuestionPanel() { SET_ON_OR_REPORT(typeName(), askQPanel, true); }

// The panel stays up: the closing cutscene plays over it.
void Level3Mode2Controller::EndLevelCutScene() { RunCutScene(16); }

LevelRows Level3Mode2Controller::Rows() const {
    static const CutsceneEndRow kCutsceneEnds[] = {
        {0, 1, Do<&Level3Mode2Controller::DisplayQuestionPanel>},
        {1, kKeepStage, CompleteLevel},
    };
    // The stage is kept here because it may move only when scene 15 ends; raising it earlier would
    // make that ending match the CompleteLevel row and skip the question.
    static const DestinationRow kDestinations[] = {{kAnyStage, kKeepStage, Do<&Level3Mode2Controller::FirstCutScene>}};
    return {kCutsceneEnds, kDestinations, {}};
}

void Level3Mode2Controller::Describe(engine::TypeBuilder<Level3Mode2Controller>& t) {
    DescribeCommon(t);
    t.field("askQPanel", &Level3Mode2Controller::askQPanel)
        .op("FirstCutScene", &Level3Mode2Controller::FirstCutScene)
        .op("DisplayQuestionPanel", &Level3Mode2Controller::DisplayQuestionPanel)
        .op("EndLevelCutScene", &Level3Mode2Controller::EndLevelCutScene);
}
ENGINE_COMPONENT(Level3Mode2Controller)
