// Chapter one, level 5. Stages: 0 opening cutscene, 1 play.
#include "level5_controller.h"

// Scene 7 plays first; its end at stage 0 calls StartLevel and moves the level to stage 1. Using
// the box then runs scene 8, whose end is matched by the stage 1 row and completes the level.
void Level5Controller::OnFirstFrame() {
    TakeGameManager();
    RunCutScene(7);
}

void Level5Controller::StartLevel() {
    PlacePlayer(0);
    ShowDestination(0, true);
    EnableTorch(true);
    WriteObjective();
}

void Level5Controller::StartEndCutscene() {
    ShowDestination(0, false);
    RunCutScene(8);
}

LevelRows Level5Controller::Rows() const {
    // Both cutscenes report their end through this table, so the stage alone tells them apart.
    static const CutsceneEndRow kCutsceneEnds[] = {
        {0, 1, Do<&Level5Controller::StartLevel>},
        {1, kKeepStage, CompleteLevel},
    };
    static const ItemRow kItems[] = {{"BoxTriggerlvl5", Do<&Level5Controller::StartEndCutscene>}};
    return {kCutsceneEnds, {}, kItems};
}

void Level5Controller::Describe(engine::TypeBuilder<Level5Controller>& t) {
    DescribeCommon(t);
    t.op("StartLevel", &Level5Controller::StartLevel).op("StartEndCutscene", &Level5Controller::StartEndCutscene);
}
ENGINE_COMPONENT(Level5Controller)
