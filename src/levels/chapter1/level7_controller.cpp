// Chapter one, level 7. Stages: 0 going to dest 0, 1 going to dest 1.
#include "level7_controller.h"

#include "levels/trigger_events_controller.h"
void Level7Controller::OnFirstFrame() {
    TakeGameManager();
    PlacePlayer(0);
    ShowDestination(0, true);
    WriteObjective();
    EnableTorch(true);
}

engine::Sequence Level7Controller::DisappearFriend() {
    // Run by another component, so this script may be gone when the wait is over.
    engine::Ref<Level7Controller> self(this);
    engine::SetOnOrReport(friendCharacter, false, typeName(), "friend");
    SET_ON_OR_REPORT(typeName(), light, false);
    ShowDestination(0, false);
    co_await engine::Wait{kVanishSeconds};
    if (!self) co_return;
    PlayGameplaySound(&GameplaySoundController::horrorLaugh, "horrorLaugh");
    SET_ON_OR_REPORT(typeName(), light, true);
    ShowDestination(1, true);
}

void Level7Controller::EndCutScene() {
    ShowDestination(1, false);
    RunCutScene(9);
}

LevelRows Level7Controller::Rows() const {
    static const CutsceneEndRow kCutsceneEnds[] = {{kAnyStage, kKeepStage, CompleteLevel}};
    static const DestinationRow kDestinations[] = {
        // Run on the trigger zones, so it is not stopped by anything that happens to the level's root.
        {0, 1,
         [](LevelScript& level, GameManager&, TriggerEventsController& zones) {
             zones.StartSequence(static_cast<Level7Controller&>(level).DisappearFriend());
         }},
        {1, kKeepStage, Do<&Level7Controller::EndCutScene>},
    };
    return {kCutsceneEnds, kDestinations, {}};
}

void Level7Controller::Describe(engine::TypeBuilder<Level7Controller>& t) {
    DescribeCommon(t);
    t.field("friend", &Level7Controller::friendCharacter)
        .field("light", &Level7Controller::light)
        .op("DisappearFriend", &Level7Controller::DisappearFriend)
        .op("EndCutScene", &Level7Controller::EndCutScene);
}
ENGINE_COMPONENT(Level7Controller)
