// What every level script of both chapters shares: the common fields (placement points,
// destinations, objective, the gameplay manager), the small steps the levels are written in, and
// the hooks through which a level answers the events of its level. A level's rows (what the end
// of a cutscene, a destination reached or an item used does at each stage) sit in its own file;
// the cutscene director, the trigger zones and the look-at only hand each event to the active
// level's script. A missing reference or an index outside an array costs one error line naming
// the script, and the level carries on.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audio_source.h"
#include "component.h"
#include "required_refs.h"
#include "gameplay/game_manager.h"
#include "gameplay/gameplay_sound_controller.h"
#include "widgets.h"

class DoorController;
class LevelScript;
class RaycastController;
class TriggerEventsController;

// A level's rows. A stage row applies at its stage (or at any), writes newStage (unless kept), then
// acts, in that order; the first row that applies is the only one.
inline constexpr int kAnyStage = -1;
inline constexpr int kKeepStage = -1;
struct CutsceneEndRow {
    int stage, newStage;
    void (*action)(LevelScript& level, GameManager& manager);
};
struct DestinationRow {
    int stage, newStage;
    void (*action)(LevelScript& level, GameManager& manager, TriggerEventsController& zones);
};
// Using an item that carries this tag.
struct ItemRow {
    const char* tag;
    void (*action)(LevelScript& level, GameManager& manager, RaycastController& lookAt, engine::GameObject& item);
};
struct LevelRows {
    std::span<const CutsceneEndRow> cutsceneEnds;
    std::span<const DestinationRow> destinations;
    std::span<const ItemRow> items;
};

// Row actions: one of the level's own steps, and the level's end.
template <class> struct StepOwner;
template <class C> struct StepOwner<void (C::*)()> { using type = C; };
template <auto Step, class... Event> void Do(LevelScript& level, Event&...) {
    (static_cast<typename StepOwner<decltype(Step)>::type&>(level).*Step)();
}
// An item taken away by one of the level's steps: the item goes, the step runs, the look-at forgets it.
void ForgetLookAtTarget(RaycastController& lookAt);
template <auto Step>
void TakeItemThen(LevelScript& level, GameManager&, RaycastController& lookAt, engine::GameObject& item) {
    item.SetOn(false);
    Do<Step>(level);
    ForgetLookAtTarget(lookAt);
}
template <class... Event> void CompleteLevel(LevelScript&, GameManager& manager, Event&...) { manager.LevelCompleted(); }
template <class... Event> void FailLevel(LevelScript&, GameManager& manager, Event&...) { manager.LevelFailed(); }

class LevelScript : public engine::Component, public CountdownListener {
public:
    std::vector<engine::ObjectRef> playerPositions;  // index 0 is the level's start point
    std::vector<engine::ObjectRef> destinations;     // the level's destination volumes
    std::string objectiveText;
    engine::Ref<GameManager> gameManager;

    // Registers the common fields; every script's Describe calls it first.
    template <class T> static void DescribeCommon(engine::TypeBuilder<T>& t) {
        t.field("playerPositions", &LevelScript::playerPositions)
            .field("destinations", &LevelScript::destinations)
            .field("objectiveText", &LevelScript::objectiveText)
            .field("gameManager", &LevelScript::gameManager);
    }

    // The hooks, called by the dispatchers on the active level's script.
    void OnCutsceneEnded(GameManager& manager);
    bool CutsceneEndCompletes(int stage) const;  // the end of a cutscene played now completes the level
    void OnDestinationEntered(GameManager& manager, TriggerEventsController& zones);
    bool OnItemUsed(GameManager& manager, RaycastController& lookAt, engine::GameObject& item);  // false: no use here
    // A countdown started with StartCountdown hears its last second here; false lets the manager
    // offer more time.
    bool OnCountdownLastSecond() override { return false; }

protected:
    // This level's rows; a level without any keeps none.
    virtual LevelRows Rows() const { return {}; }

    // The steps the levels are written in.
    GameManager* TakeGameManager();              // gameManager = GameManager::Instance()
    void PlacePlayer(int index);                 // the player to playerPositions[index]
    void ShowDestination(int index, bool shown);  // activate / deactivate destinations[index]
    void WriteObjective();                       // the manager types objectiveText
    void RunCutScene(int number);                // through the cutscene director
    void EnableTorch(bool on);
    void StartCountdown(float seconds);          // on this script, so it ends with the level
    // Plays one of the gameplay audio controller's sources, for example
    // PlayGameplaySound(&GameplaySoundController::horrorLaugh, "horrorLaugh"); heard at the player,
    // or from `from` when given (the door that breaks, the bat struck down).
    void PlayGameplaySound(engine::Ref<engine::AudioSource> GameplaySoundController::*source, std::string_view name,
                           engine::GameObject* from = nullptr);
    void HideControlButtons();      // the player's control buttons
    void ShowPlayerHealth();

    void Error(std::string_view what) const;
    GameManager* Manager();  // gameManager, or one error line when the script has none

    // Lock or unlock every door of a list (the door warning shows while locked).
    void SetDoorsLocked(const std::vector<engine::Ref<DoorController>>& doors, bool locked, std::string_view field);
};

// The script of the level the manager has on, or nullptr with one error line naming the caller
// (none when caller is empty).
LevelScript* ActiveLevelScript(const GameManager& manager, std::string_view caller);

// The "find the objects" counter shared by the two levels that use it: counts one find and writes
// how many are left; true once every object has been found.
bool CountFoundObject(int& objectsCounter, int totalObjects, const engine::Ref<engine::Label>& label,
                      std::string_view owner);
// Shows or hides the counter panel (the label's parent object).
void ShowCounterPanel(const engine::Ref<engine::Label>& label, bool shown, std::string_view owner);
