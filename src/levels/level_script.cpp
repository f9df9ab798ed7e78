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
#include "levels/raycast_controller.h"
#include "levels/script_calls.h"
#include "log.h"
#include "required_refs.h"

// Turns a level's row tables into behaviour and supplies the steps those rows call. An event
// arrives with the manager, is matched against Rows() from the top, and the first match runs its
// action. The current stage lives in the manager, not in the script, so rows read and advance it
// there. TakeGameManager has to run before the steps that go through Manager(), because Manager()
// only reads the stored reference.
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
    engine::SetOnOrReport(destinations[index], shown, typeName(), "destinations[" + std::to_string(index) + "]");
}

void LevelScript::WriteObjective() {
    if (GameManager* m = Manager()) m->WriteObjective(objectiveText);
}

void LevelScript::RunCutScene(int number) {
    if (CutSceneController* director = levels::FindScript<CutSceneController>(typeName()))
        director->StartCutScene(number);
}

void LevelScript::StartCountdown(float seconds) {
    GameManager* m = Manager();
    if (!m) return;
    // Registered before the timer starts, so the countdown has its listener from its first step.
    m->countdownListener = engine::Ref<engine::Component>(this);
    StartSequence(m->_StartTimer(seconds));
}

void LevelScript::OnCutsceneEnded(GameManager& manager) {
    for (const CutsceneEndRow& row : Rows().cutsceneEnds) {
        if (row.stage != kAnyStage && row.stage != manager.levelStage) continue;
        // Written before the action runs, so the action sees the new stage and may still change
        // it.
        if (row.newStage != kKeepStage) manager.levelStage = row.newStage;
        row.action(*this, manager);
        // Stopping here keeps one event from running through several stages: with rows 1 to 2 and
        // 2 to 3, an event at stage 1 would otherwise match both and end at 3.
        return;
    }
}

// Asked when a cutscene starts, so that goalReached can be set before it plays. It must pick its
// row the same way as OnCutsceneEnded. Only a row whose action is CompleteLevel itself counts;
// another action that completes the level indirectly gives false.
bool LevelScript::CutsceneEndCompletes(int stage) const {
    for (const CutsceneEndRow& row : Rows().cutsceneEnds)
        if (row.stage == kAnyStage || row.stage == stage) return row.action == &CompleteLevel<>;
    return false;
}

void LevelScript::OnDestinationEntered(GameManager& manager, TriggerEventsController& zones) {
    for (const DestinationRow& row : Rows().destinations) {
        if (row.stage != kAnyStage && row.stage != manager.levelStage) continue;
        if (row.newStage != kKeepStage) manager.levelStage = row.newStage;
        row.action(*this, manager, zones);
        return;
    }
}

// Rows here match on the item's tag alone, whatever the stage; a step that depends on the stage
// has to check it itself.
bool LevelScript::OnItemUsed(GameManager& manager, RaycastController& lookAt, engine::GameObject& item) {
    for (const ItemRow& row : Rows().items) {
        if (item.tag != row.tag) continue;
        row.action(*this, manager, lookAt, item);
        return true;
    }
    return false;
}

void ForgetLookAtTarget(RaycastController& lookAt) { lookAt.ResetRayCastSystem(); }

// Picks the root list by mode, the root by level, then searches that root's tree for the script. A
// mode other than 0 or 1, a level outside the list or an empty root all end as nullptr. Both
// numbers count from zero and are logged from one: mode 1, level 7 reads "level 8 of chapter 2".
LevelScript* ActiveLevelScript(const GameManager& manager, std::string_view caller) {
    const std::vector<engine::ObjectRef>* roots = manager.currentMode == 0   ? &manager.mode1Levels
                                                  : manager.currentMode == 1 ? &manager.mode2Levels
                                                                             : nullptr;
    const int level = manager.currentLevel;
    engine::GameObject* root =
        roots && level >= 0 && level < static_cast<int>(roots->size()) ? (*roots)[level].get() : nullptr;
    LevelScript* script = root ? root->FindInTree<LevelScript>() : nullptr;
    if (!script && !caller.empty())
        engine::DefaultLog().Error(std::string(caller) + ": level " + std::to_string(level + 1) + " of chapter " +
                                   std::to_string(manager.currentMode + 1) + " has no level script");
    return script;
}

void LevelScript::EnableTorch(bool on) {
    if (GameManager* m = Manager()) m->EnableTorch(on);
}

void LevelScript::PlayGameplaySound(engine::Ref<engine::AudioSource> GameplaySoundController::*source,
                                    std::string_view name, engine::GameObject* from) {
    GameplaySoundController* sounds = GameplaySoundController::instance.get();
    if (!sounds) {
        Error("no GameplaySoundController for " + std::string(name));
        return;
    }
    engine::AudioSource* s = engine::TargetOrReport(sounds->*source, "GameplaySoundController", name);
    if (!s) return;
    if (from) {
        s->PlayFrom(*from);
    } else {
        // The same source may have been left positional, so this is cleared on each play that has
        // no origin.
        s->positional = false;
        s->Play();
    }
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
        // An empty entry is reported with its index, and the remaining doors are still set.
        if (DoorController* d = engine::TargetOrReport(doors[i], typeName(), std::string(field) + "[" + std::to_string(i) + "]"))
            d->disable = locked;
    }
}

// With a total of 5 and 4 already found, this find writes "0 remaining" and returns true. The test
// is for equality, so counting past the total returns false and completion is signalled once. The
// caller owns the counter and must start it at zero.
bool CountFoundObject(int& objectsCounter, int totalObjects, const engine::Ref<engine::Label>& label,
                      std::string_view owner) {
    ++objectsCounter;
    const std::string text = std::to_string(totalObjects - objectsCounter) + " remaining";
    engine::SetTextOrReport(label, text, owner, "ObjectsRemainingText");
    return objectsCounter == totalObjects;
}

void ShowCounterPanel(const engine::Ref<engine::Label>& label, bool shown, std::string_view owner) {
    engine::Label* l = label.get();
    // The panel is reached through the label, so the label must stay a direct child of the panel
    // in the scene.
    engine::GameObject* panel = l ? l->object().parent() : nullptr;
    if (panel) panel->SetOn(shown);
    else engine::DefaultLog().Error(std::string(owner) + ": ObjectsRemainingText has no counter panel");
}
