// Chapter one, level 8. Stages: 0 opening cutscene, 1 play.
#include "level8_controller.h"

// Scene 10 ends at stage 0 and starts play through StartLevel. Reaching the destination hides its
// marker and runs scene 11, whose end at stage 1 completes the level.
void Level8Controller::OnFirstFrame() {
    TakeGameManager();
    RunCutScene(10);
}

void Level8Controller::StartLevel() {
    PlacePlayer(0);
    ShowDestination(0, true);
    WriteObjective();
    PlayGameplaySound(&GameplaySoundController::horrorLaugh2, "horrorLaugh2");
}

void Level8Controller::EndCutScene() {
    ShowDestination(0, false);
    RunCutScene(11);
}

LevelRows Level8Controller::Rows() const {
    static const CutsceneEndRow kCutsceneEnds[] = {
        {0, 1, Do<&Level8Controller::StartLevel>},
        {1, kKeepStage, CompleteLevel},
    };
    // This row matches at any stage but must leave it alone: the stage has to be 1 still when
    // scene 11 ends, or the CompleteLevel row would not match.
    static const DestinationRow kDestinations[] = {{kAnyStage, kKeepStage, Do<&Level8Controller::EndCutScene>}};
    return {kCutsceneEnds, kDestinations, {}};
}

void Level8Controller::Describe(engine::TypeBuilder<Level8Controller>& t) {
    DescribeCommon(t);
    t.op("StartLevel", &Level8Controller::StartLevel).op("EndCutScene", &Level8Controller::EndCutScene);
}
ENGINE_COMPONENT(Level8Controller)
