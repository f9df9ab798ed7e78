// Chapter two, level 5: the second question. The level stage is not used.
#include "level5_mode2_controller.h"

// Reaching a destination hides the marker and opens the question panel, with no cutscene in
// between. EndCutScene, which no row calls, closes the panel and runs scene 18, whose end
// completes the level.
void Level5Mode2Controller::OnFirstFrame() {
    TakeGameManager();
    PlacePlayer(0);
    WriteObjective();
    ShowDestination(0, true);
    SET_ON_OR_REPORT(typeName(), qAskPanel, false);
    PlayGameplaySound(&GameplaySoundController::horrorLaugh2, "horrorLaugh2");
}

void Level5Mode2Controller::DisplayQuestionPanel() {
    SET_ON_OR_REPORT(typeName(), qAskPanel, true);
    ShowDestination(0, false);
    // This class does not bring the buttons back, as only the closing cutscene follows the
    // question.
    HideControlButtons();
}

void Level5Mode2Controller::EndCutScene() {
    // The panel is closed first so that it does not stay up over scene 18.
    SET_ON_OR_REPORT(typeName(), qAskPanel, false);
    RunCutScene(18);
}

LevelRows Level5Mode2Controller::Rows() const {
    static const CutsceneEndRow kCutsceneEnds[] = {{kAnyStage, kKeepStage, CompleteLevel}};
    static const DestinationRow kDestinations[] = {{kAnyStage, kKeepStage, Do<&Level5Mode2Controller::DisplayQuestionPanel>}};
    return {kCutsceneEnds, kDestinations, {}};
}

void Level5Mode2Controller::Describe(engine::TypeBuilder<Level5Mode2Controller>& t) {
    DescribeCommon(t);
    t.field("qAskPanel", &Level5Mode2Controller::qAskPanel)
        .op("DisplayQuestionPanel", &Level5Mode2Controller::DisplayQuestionPanel)
        .op("EndCutScene", &Level5Mode2Controller::EndCutScene);
}
ENGINE_COMPONENT(Level5Mode2Controller)
