// The steps every level script is written in, and the objects counter of the two "find the
// objects" levels.
#include "level_script.h"

#include <string>

#include "audio_source.h"
#include "cut_scene_controller.h"
#include "door_controller.h"
#include "game_object.h"
#include "gameplay/gameplay_sound_controller.h"
#include "gameplay/player_controllers.h"
#include "levels/script_calls.h"
#include "log.h"

void LevelScript::Error(std::string_view what) const {
    engine::DefaultLog().Error(std::string(typeName()) + ": " + std::string(what));
}

GameManager* LevelScript::TakeGameManager() {
    gameManager = GameManager::Instance();
    if (!gameManager) Error("the scene has no GameManager");
    return gameManager.get();
}

GameManager* LevelScript::Manager() {
    if (GameManager* m = gameManager.get()) return m;
    Error("has no GameManager");
    return nullptr;
}

void LevelScript::PlacePlayer(int index) {
    GameManager* m = Manager();
    if (!m) return;
    if (index < 0 || index >= static_cast<int>(playerPositions.size())) {
        Error("no player position " + std::to_string(index));
        return;
    }
    m->SwitchPosition(m->fpsPlayer, playerPositions[index]);
}

void LevelScript::ShowDestination(int index, bool shown) {
    if (index < 0 || index >= static_cast<int>(destinations.size())) {
        Error("no destination " + std::to_string(index));
        return;
    }
    SetShown(destinations[index], shown, "destinations[" + std::to_string(index) + "]");
}

void LevelScript::WriteObjective() {
    if (GameManager* m = Manager()) m->WriteObjective(objectiveText);
}

void LevelScript::RunCutScene(int number) {
    if (CutSceneController* director = levels::FindScript<CutSceneController>(typeName()))
        director->StartCutScene(number);
}

void LevelScript::EnableTorch(bool on) {
    if (GameManager* m = Manager()) m->EnableTorch(on);
}

void LevelScript::SetShown(const engine::ObjectRef& object, bool shown, std::string_view field) {
    if (engine::GameObject* o = object.get()) o->SetOn(shown);
    else Error(std::string(field) + " is not set");
}

void LevelScript::PlayGameplaySound(engine::Ref<engine::AudioSource> GameplaySoundController::*source,
                                    std::string_view name) {
    GameplaySoundController* sounds = GameplaySoundController::instance.get();
    if (!sounds) {
        Error("no GameplaySoundController for " + std::string(name));
        return;
    }
    if (engine::AudioSource* s = (sounds->*source).get()) s->Play();
    else engine::DefaultLog().Error("GameplaySoundController: " + std::string(name) + " is not set");
}

void LevelScript::HideControlButtons() {
    if (PlayerControllers* p = levels::FindScript<PlayerControllers>(typeName())) p->DisableControlButtons();
}

void LevelScript::ShowPlayerHealth() {
    if (PlayerControllers* p = levels::FindScript<PlayerControllers>(typeName())) p->EnableHealth();
}

void LevelScript::SetDoorsLocked(const std::vector<engine::Ref<DoorController>>& doors, bool locked,
                                 std::string_view field) {
    for (size_t i = 0; i < doors.size(); ++i) {
        if (DoorController* d = doors[i].get()) d->disable = locked;
        else Error(std::string(field) + "[" + std::to_string(i) + "] is not set");
    }
}

bool CountFoundObject(int& objectsCounter, int totalObjects, const engine::Ref<engine::Label>& label,
                      std::string_view owner) {
    ++objectsCounter;
    const std::string text = std::to_string(totalObjects - objectsCounter) + " remaining";
    if (engine::Label* l = label.get()) l->SetText(text);
    else engine::DefaultLog().Error(std::string(owner) + ": ObjectsRemainingText is not set");
    return objectsCounter == totalObjects;
}

void ShowCounterPanel(const engine::Ref<engine::Label>& label, bool shown, std::string_view owner) {
    engine::Label* l = label.get();
    engine::GameObject* panel = l ? l->object().parent() : nullptr;
    if (panel) panel->SetOn(shown);
    else engine::DefaultLog().Error(std::string(owner) + ": ObjectsRemainingText has no counter panel");
}
