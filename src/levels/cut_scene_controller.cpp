// The cutscene director: the cutscene state (player, interface, controls and destination marker
// hidden, the rig shown); the end of a cutscene goes to the active level's script.
#include "cut_scene_controller.h"

#include <string>

#include "core/data_controller.h"
#include "game_object.h"
#include "levels/level_script.h"
#include "log.h"
#include "required_refs.h"

namespace {
constexpr const char* kOwner = "CutSceneController";
}  // namespace

void CutSceneController::OnCreate() {
    SET_ON_OR_REPORT(kOwner, cutSceneObject, false);  // the rig shows only while a cutscene plays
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
        if (LevelScript* level = ActiveLevelScript(*manager, ""); level && level->CutsceneEndCompletes(manager->levelStage))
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
    if (LevelScript* level = ActiveLevelScript(manager, kOwner)) level->OnCutsceneEnded(manager);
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
