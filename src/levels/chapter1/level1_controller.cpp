// Chapter one, level 1. Stages: 0 opening cutscene, 1 going to dest 0, 2 going to dest 1.
#include "level1_controller.h"

#include "log.h"
// Steps the level through its stages by table rows. OnFirstFrame starts only the opening cutscene;
// placing the player, the marker and the objective wait for StartLevel at its end. The two
// destinations then follow in turn, and the end of the closing cutscene completes the level.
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

LevelRows Level1Controller::Rows() const {
    // A row holds the stage it applies to, the stage that follows and the action. The stage is
    // what separates the opening cutscene's end from the closing one's.
    static const CutsceneEndRow kCutsceneEnds[] = {
        {0, 1, Do<&Level1Controller::StartLevel>},
        {2, kKeepStage, CompleteLevel},
    };
    // The rows name no destination, so the stage tells the two arrivals apart.
    static const DestinationRow kDestinations[] = {
        {1, 2,
         [](LevelScript& level, GameManager&, TriggerEventsController&) {
             static_cast<Level1Controller&>(level).ShowSecondDestination();
             engine::DefaultLog().Info("d1");
         }},
        {2, kKeepStage,
         [](LevelScript& level, GameManager&, TriggerEventsController&) {
             engine::DefaultLog().Info("d2");
             static_cast<Level1Controller&>(level).PlayEndCutscene();
         }},
    };
    return {kCutsceneEnds, kDestinations, {}};
}

void Level1Controller::Describe(engine::TypeBuilder<Level1Controller>& t) {
    DescribeCommon(t);
    t.op("StartLevel", &Level1Controller::StartLevel)
        .op("ShowSecondDestination", &Level1Controller::ShowSecondDestination)
        .op("PlayEndCutscene", &Level1Controller::PlayEndCutscene);
}
ENGINE_COMPONENT(Level1Controller)
