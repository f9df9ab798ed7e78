// Chapter one, level 2: the torch. The level stage is not used.
#include "level2_controller.h"

#include <string>

// Chains the level through items, a button and a destination instead of stages. The "Torch" item's
// row calls TurnOffLights, which shows the torch button; TurnOnTorch lights the torch, hides that
// button and moves the marker from destination 0 to 1. Arriving runs PlayCutScene, and the
// cutscene's end completes the level.
void Level2Controller::OnFirstFrame() {
    TakeGameManager();
    PlacePlayer(0);
    WriteObjective();
    ShowDestination(0, true);
}

void Level2Controller::TurnOffLights() {
    // The index goes into the reported name, as in "lights[2]", so an unset entry can be found in
    // the scene; the remaining lights still go out.
    for (size_t i = 0; i < lights.size(); ++i) engine::SetOnOrReport(lights[i], false, typeName(), "lights[" + std::to_string(i) + "]");
    SET_ON_OR_REPORT(typeName(), torchBtn, true);
}

void Level2Controller::TurnOnTorch() {
    EnableTorch(true);
    SET_ON_OR_REPORT(typeName(), torchBtn, false);
    ShowDestination(0, false);
    ShowDestination(1, true);
}

void Level2Controller::PlayCutScene() {
    ShowDestination(1, false);
    RunCutScene(2);
}

LevelRows Level2Controller::Rows() const {
    // One row for any stage is enough because cutscene 2 is the only one this level starts.
    static const CutsceneEndRow kCutsceneEnds[] = {{kAnyStage, kKeepStage, CompleteLevel}};
    static const DestinationRow kDestinations[] = {{kAnyStage, kKeepStage, Do<&Level2Controller::PlayCutScene>}};
    static const ItemRow kItems[] = {
        {"Torch",
         [](LevelScript& level, GameManager&, RaycastController&, engine::GameObject& item) {
             item.SetOn(false);
             static_cast<Level2Controller&>(level).TurnOffLights();
         }},
    };
    return {kCutsceneEnds, kDestinations, kItems};
}

void Level2Controller::Describe(engine::TypeBuilder<Level2Controller>& t) {
    DescribeCommon(t);
    t.field("torchBtn", &Level2Controller::torchBtn)
        .field("lights", &Level2Controller::lights)
        .op("TurnOffLights", &Level2Controller::TurnOffLights)
        .op("TurnOnTorch", &Level2Controller::TurnOnTorch)
        .op("PlayCutScene", &Level2Controller::PlayCutScene);
}
ENGINE_COMPONENT(Level2Controller)
