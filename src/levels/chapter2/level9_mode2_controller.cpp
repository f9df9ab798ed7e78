// Chapter two, level 9: the second wall. The level stage is not used.
#include "level9_mode2_controller.h"

#include <string>

void Level9Mode2Controller::OnFirstFrame() {
    TakeGameManager();
    WriteObjective();
    PlacePlayer(0);
    EnableTorch(true);
    ShowDestination(0, true);
}

void Level9Mode2Controller::StartCutScene() {
    ShowDestination(0, false);
    RunCutScene(20);
    // The closing cutscene's cameras look through walls that culling would drop.
    for (int i = 0; i < 2; ++i) {
        engine::Camera* camera = i < static_cast<int>(cameras.size()) ? cameras[i].get() : nullptr;
        if (camera) camera->SetOcclusionCulling(false);
        else Error("no camera " + std::to_string(i) + " in cameras");
    }
}

void Level9Mode2Controller::PushWall() {
    if (engine::Tween* w = TARGET_OR_REPORT(typeName(), wall)) w->Play();
}

LevelRows Level9Mode2Controller::Rows() const {
    static const CutsceneEndRow kCutsceneEnds[] = {{kAnyStage, kKeepStage, CompleteLevel}};
    static const DestinationRow kDestinations[] = {{kAnyStage, kKeepStage, Do<&Level9Mode2Controller::StartCutScene>}};
    // This level's wall answers to the tag of chapter two's level 6.
    static const ItemRow kItems[] = {{"WallTriggerlvl6M2", Do<&Level9Mode2Controller::PushWall>}};
    return {kCutsceneEnds, kDestinations, kItems};
}

void Level9Mode2Controller::Describe(engine::TypeBuilder<Level9Mode2Controller>& t) {
    DescribeCommon(t);
    t.field("wall", &Level9Mode2Controller::wall)
        .field("cameras", &Level9Mode2Controller::cameras)
        .op("StartCutScene", &Level9Mode2Controller::StartCutScene)
        .op("PushWall", &Level9Mode2Controller::PushWall);
}
ENGINE_COMPONENT(Level9Mode2Controller)
