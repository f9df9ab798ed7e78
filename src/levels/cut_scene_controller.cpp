// The cutscene director: the cutscene state (player, interface, controls and destination marker
// hidden, the rig shown) and the table that decides what the end of a cutscene does in each level.
#include "cut_scene_controller.h"

#include <string>

#include "core/data_controller.h"
#include "game_object.h"
#include "levels/chapter1/level1_controller.h"
#include "levels/chapter1/level3_controller.h"
#include "levels/chapter1/level4_controller.h"
#include "levels/chapter1/level5_controller.h"
#include "levels/chapter1/level8_controller.h"
#include "levels/chapter2/level1_mode2_controller.h"
#include "levels/chapter2/level2_mode2_controller.h"
#include "levels/chapter2/level3_mode2_controller.h"
#include "levels/script_calls.h"
#include "log.h"
#include "required_refs.h"

namespace {
constexpr const char* kOwner = "CutSceneController";
constexpr int kAnyStage = -1;
constexpr int kKeepStage = -1;

// One row of the cutscene-end table: in this chapter and level, at this stage (or any), write
// newStage (unless kept) and then act.
struct EndRow {
    int chapter, level, stage;
    int newStage;
    void (*action)(GameManager&);
};

void Completed(GameManager& m) { m.LevelCompleted(); }
void Failed(GameManager& m) { m.LevelFailed(); }
template <class Script, void (Script::*Op)()> void Call(GameManager&) { levels::CallScript<Script>(kOwner, Op); }

const EndRow kEndRows[] = {
    {0, 0, 0, 1, Call<Level1Controller, &Level1Controller::StartLevel>},
    {0, 0, 2, kKeepStage, Completed},
    {0, 1, kAnyStage, kKeepStage, Completed},
    {0, 2, 0, 1, Call<Level3Controller, &Level3Controller::EndCutScene>},
    {0, 2, 1, kKeepStage, Failed},
    {0, 3, 0, 1, Call<Level4Controller, &Level4Controller::StartLevel>},
    {0, 3, 1, kKeepStage, Completed},
    {0, 4, 0, 1, Call<Level5Controller, &Level5Controller::StartLevel>},
    {0, 4, 1, kKeepStage, Completed},
    {0, 6, kAnyStage, kKeepStage, Completed},
    {0, 7, 0, 1, Call<Level8Controller, &Level8Controller::StartLevel>},
    {0, 7, 1, kKeepStage, Completed},
    {0, 8, kAnyStage, kKeepStage, Completed},
    {1, 0, kAnyStage, kKeepStage, Call<Level1Mode2Controller, &Level1Mode2Controller::StartLevel>},
    {1, 1, kAnyStage, kKeepStage, Call<Level2Mode2Controller, &Level2Mode2Controller::StartLevel>},
    {1, 2, 0, 1, Call<Level3Mode2Controller, &Level3Mode2Controller::DisplayQuestionPanel>},
    {1, 2, 1, kKeepStage, Completed},
    {1, 3, kAnyStage, kKeepStage, Completed},
    {1, 4, kAnyStage, kKeepStage, Completed},
    {1, 7, kAnyStage, kKeepStage, Completed},
    {1, 8, kAnyStage, kKeepStage, Completed},
    {1, 9, kAnyStage, kKeepStage, Completed},
};

// The row that the end of a cutscene played now would follow.
const EndRow* EndRowFor(int chapter, int level, int stage) {
    for (const EndRow& row : kEndRows) {
        if (row.chapter != chapter || row.level != level) continue;
        if (row.stage != kAnyStage && row.stage != stage) continue;
        return &row;
    }
    return nullptr;
}
}  // namespace

void CutSceneController::OnCreate() {
    gameManager = GameManager::Instance();
    currentMode = DataController::GetCurrentMode();
    currentLevel = DataController::GetCurrentLevel();
}

void CutSceneController::StartCutScene(int cutSceneIndex) {
    // A cutscene that cannot play would never call EndCutScene and leave the player hidden for
    // good, so nothing is hidden for it.
    engine::CutscenePlayer* cutscene = nullptr;
    if (cutSceneIndex >= 0 && cutSceneIndex < static_cast<int>(cutScenes.size()))
        cutscene = cutScenes[cutSceneIndex].get();
    if (!cutscene) {
        engine::DefaultLog().Error(std::string(kOwner) + ": no cutscene number " + std::to_string(cutSceneIndex));
        return;
    }
    if (!gameManager) gameManager = GameManager::Instance();
    GameManager* manager = gameManager.get();
    if (manager) {
        engine::SetOnOrReport(manager->fpsPlayer, false, kOwner, "GameManager.fpsPlayer");
        engine::SetOnOrReport(manager->mainCanvas, false, kOwner, "GameManager.mainCanvas");
        engine::SetOnOrReport(manager->controlButtons, false, kOwner, "GameManager.controlButtons");
    } else {
        engine::DefaultLog().Error(std::string(kOwner) + ": has no GameManager");
    }
    SET_ON_OR_REPORT(kOwner, cutSceneObject, true);
    if (manager) engine::SetOnOrReport(manager->destination, false, kOwner, "GameManager.destination");
    // A cutscene whose end completes the level is the goal reached: its countdown stops now.
    if (manager)
        if (const EndRow* row = EndRowFor(currentMode, currentLevel, manager->levelStage); row && row->action == Completed)
            manager->goalReached = true;
    cutscene->Play();
}

void CutSceneController::EndCutScene() {
    if (!gameManager) gameManager = GameManager::Instance();
    GameManager* manager = gameManager.get();
    if (!manager) {
        engine::DefaultLog().Error(std::string(kOwner) + ": has no GameManager");
        SET_ON_OR_REPORT(kOwner, cutSceneObject, false);
        return;
    }
    engine::SetOnOrReport(manager->fpsPlayer, true, kOwner, "GameManager.fpsPlayer");
    engine::SetOnOrReport(manager->mainCanvas, true, kOwner, "GameManager.mainCanvas");
    engine::SetOnOrReport(manager->controlButtons, true, kOwner, "GameManager.controlButtons");
    engine::SetOnOrReport(manager->destination, true, kOwner, "GameManager.destination");
    SET_ON_OR_REPORT(kOwner, cutSceneObject, false);
    DispatchEnd(*manager);
}

void CutSceneController::DispatchEnd(GameManager& manager) {
    const EndRow* row = EndRowFor(currentMode, currentLevel, manager.levelStage);
    if (!row) return;
    if (row->newStage != kKeepStage) manager.levelStage = row->newStage;
    row->action(manager);
}

void CutSceneController::Describe(engine::TypeBuilder<CutSceneController>& t) {
    t.field("cutSceneObject", &CutSceneController::cutSceneObject)
        .field("cutScenes", &CutSceneController::cutScenes)
        .field("gameManager", &CutSceneController::gameManager)
        .field("currentLevel", &CutSceneController::currentLevel)
        .field("currentMode", &CutSceneController::currentMode)
        .op("StartCutScene", &CutSceneController::StartCutScene)
        .op("EndCutScene", &CutSceneController::EndCutScene);
}
ENGINE_COMPONENT(CutSceneController)
