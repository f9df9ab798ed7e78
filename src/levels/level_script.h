// What every level script of both chapters shares: the common fields (placement points,
// destinations, objective, the gameplay manager) and the small steps the levels are written in.
// A missing reference or an index outside an array costs one error line naming the script, and the
// level carries on.
#pragma once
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

class LevelScript : public engine::Component {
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

protected:
    // The steps the levels are written in.
    GameManager* TakeGameManager();              // gameManager = GameManager::Instance()
    void PlacePlayer(int index);                 // the player to playerPositions[index]
    void ShowDestination(int index, bool shown);  // activate / deactivate destinations[index]
    void WriteObjective();                       // the manager types objectiveText
    void RunCutScene(int number);                // through the cutscene director
    void EnableTorch(bool on);
    // Plays one of the gameplay audio controller's sources, for example
    // PlayGameplaySound(&GameplaySoundController::horrorLaugh, "horrorLaugh").
    void PlayGameplaySound(engine::Ref<engine::AudioSource> GameplaySoundController::*source, std::string_view name);
    void HideControlButtons();      // the player's control buttons
    void ShowPlayerHealth();

    void Error(std::string_view what) const;
    GameManager* Manager();  // gameManager, or one error line when the script has none

    // Lock or unlock every door of a list (the door warning shows while locked).
    void SetDoorsLocked(const std::vector<engine::Ref<DoorController>>& doors, bool locked, std::string_view field);
};

// The "find the objects" counter shared by the two levels that use it: counts one find and writes
// how many are left; true once every object has been found.
bool CountFoundObject(int& objectsCounter, int totalObjects, const engine::Ref<engine::Label>& label,
                      std::string_view owner);
// Shows or hides the counter panel (the label's parent object).
void ShowCounterPanel(const engine::Ref<engine::Label>& label, bool shown, std::string_view owner);
