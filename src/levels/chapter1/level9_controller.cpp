// Chapter one, level 9: the phone. The level stage is not used.
#include "level9_controller.h"

#include "levels/raycast_controller.h"
// Play begins at once, with the listed doors locked and the marker shown. Using the phone item
// stops the ringing, hides the marker and runs scene 12. That is the one cutscene this script
// starts, so its end can complete the level at any stage.
void Level9Controller::OnFirstFrame() {
    TakeGameManager();
    PlacePlayer(0);
    ShowDestination(0, true);
    WriteObjective();
    SET_ON_OR_REPORT(typeName(), deadText, false);
    PlayGameplaySound(&GameplaySoundController::horrorLaugh, "horrorLaugh");
    DisableDoors();
}

void Level9Controller::DisableDoors() { SetDoorsLocked(disableDoors, true, "disableDoors"); }

void Level9Controller::StartCutScene() {
    ShowDestination(0, false);
    // The scene starts the ringing; the script only stops it.
    if (engine::AudioSource* ringing = TARGET_OR_REPORT(typeName(), phoneRinging)) ringing->Stop();
    // Runs even when phoneRinging has no target: only the Stop is skipped then, and the level can
    // still be finished.
    RunCutScene(12);
}

LevelRows Level9Controller::Rows() const {
    static const CutsceneEndRow kCutsceneEnds[] = {{kAnyStage, kKeepStage, CompleteLevel}};
    // A lambda instead of Do<>, because the look-at controller is needed too, to be reset once the
    // phone is used.
    static const ItemRow kItems[] = {
        {"PhoneTriggerlvl9",
         [](LevelScript& level, GameManager&, RaycastController& lookAt, engine::GameObject&) {
             static_cast<Level9Controller&>(level).StartCutScene();
             lookAt.ResetRayCastSystem();
         }},
    };
    return {kCutsceneEnds, {}, kItems};
}

void Level9Controller::Describe(engine::TypeBuilder<Level9Controller>& t) {
    DescribeCommon(t);
    t.field("phoneRinging", &Level9Controller::phoneRinging)
        .field("deadText", &Level9Controller::deadText)
        .field("disableDoors", &Level9Controller::disableDoors)
        .op("StartCutScene", &Level9Controller::StartCutScene);
}
ENGINE_COMPONENT(Level9Controller)
