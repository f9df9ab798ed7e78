// Chapter two, level 2: the question. The panel's own controls end the level.
#include "level2_mode2_controller.h"

// Two characters trade places around scene 14: the cutscene one is on while it plays, then
// StartLevel turns it off, turns the game one on and opens the question panel. The panel is hidden
// before the scene runs so that it does not show during it.
void Level2Mode2Controller::OnFirstFrame() {
    TakeGameManager();
    SET_ON_OR_REPORT(typeName(), gameCharacter, false);
    SET_ON_OR_REPORT(typeName(), cutSceneCharacter, true);
    SET_ON_OR_REPORT(typeName(), askQPanel, false);
    RunCutScene(14);
}

void Level2Mode2Controller::StartLevel() {
    PlacePlayer(0);
    SET_ON_OR_REPORT(typeName(), gameCharacter, true);
    SET_ON_OR_REPORT(typeName(), cutSceneCharacter, false);
    SET_ON_OR_REPORT(typeName(), askQPanel, true);
    HideControlButtons();
    WriteObjective();
}

LevelRows Level2Mode2Controller::Rows() const {
    // The row matches at any stage, so a second cutscene added to this level would call StartLevel
    // again when it ends.
    static const CutsceneEndRow kCutsceneEnds[] = {{kAnyStage, kKeepStage, Do<&Level2Mode2Controller::StartLevel>}};
    return {kCutsceneEnds, {}, {}};
}

void Level2Mode2Controller::Describe(engine::TypeBuilder<Level2Mode2Controller>& t) {
    DescribeCommon(t);
    t.field("cutSceneCharacter", &Level2Mode2Controller::cutSceneCharacter)
        .field("gameCharacter", &Level2Mode2Controller::gameCharacter)
        .field("askQPanel", &Level2Mode2Controller::askQPanel)
        .op("StartLevel", &Level2Mode2Controller::StartLevel);
}
ENGINE_COMPONENT(Level2Mode2Controller)
