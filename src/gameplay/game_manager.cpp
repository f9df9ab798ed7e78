// The gameplay manager's start-up (which chapter and level are played, the interface reset),
// player placement, the torch, and its registration for scene files and the console.
#include "game_manager.h"

#include <string>

#include "ads/ads_call.h"
#include "core/data_controller.h"
#include "game_object.h"
#include "log.h"
#include "required_refs.h"
#include "services/game_analytics_controller.h"
#include "settings_store.h"
#include "world.h"


namespace {
// Decides what the gameplay scene shows when it starts. OnCreate copies the stored player, mode
// and level into the manager's fields, writes the level labels, hides the panels, and switches on
// the one level root that matches the stored level. The other methods work on demand: they place
// one object at another, switch the torch, or send an analytics event. References left empty in
// the scene are reported under kOwner and the start-up goes on without them. Describe then
// registers the fields and operations by name.
constexpr const char* kOwner = "GameManager";
}  // namespace

void GameManager::OnCreate() {
    // A previous scene may have left game time frozen behind a panel.
    world().timeScale = 1.0f;

    currentPlayer = DataController::GetCurrentPlayer();
    currentMode = DataController::GetCurrentMode();
    currentLevel = DataController::GetCurrentLevel();

    const std::string shown = std::to_string(currentLevel + 1);
    SET_TEXT_OR_REPORT(kOwner, levelText, "LEVEL " + shown);
    SET_TEXT_OR_REPORT(kOwner, pauseLevelText, "LEVEL " + shown + " Paused");

    SET_ON_OR_REPORT(kOwner, mainCanvas, true);
    ShowTimerDisplay(false);
    SET_ON_OR_REPORT(kOwner, mode1LevelsParent, false);
    SET_ON_OR_REPORT(kOwner, objectivesPanel, false);
    // Room for an objective's words now, at the load, rather than when play starts.
    lines.reserve(512);
    typing_.reserve(512);
    if (engine::Label* objective = objectiveTextField.get()) objective->text.reserve(512);
    SET_ON_OR_REPORT(kOwner, playerTorch, false);
    SET_ON_OR_REPORT(kOwner, doorWarning, false);
    SET_ON_OR_REPORT(kOwner, timeWarningPanel, false);

    TurnOffAllLevels();

    if (currentMode == 0) {
        SET_ON_OR_REPORT(kOwner, mode1LevelsParent, true);
        Mode1EnableLevel();
    }
    if (currentMode == 1) {
        SET_ON_OR_REPORT(kOwner, mode2LevelsParent, true);
        Mode2EnableLevel();
    }
    if (currentMode != 0 && currentMode != 1)
        engine::DefaultLog().Error("GameManager: no chapter " + std::to_string(currentMode) + "; no level is active");

    Report("Mode_" + std::to_string(currentMode + 1) + "_Level_" + std::to_string(currentLevel + 1) + "_Loaded");
}

void GameManager::OnFirstFrame() {
    // The pause and end-of-level panels bring up the large banner, and LevelRestart and LevelNext
    // reload this scene without hiding it, so it is taken down here.
    if (AdsCall* ads = AdsCall::Instance()) ads->HideLargeBanner();
}

// An unset parent is reported, but an empty entry in either list is skipped silently;
// EnableLevelOf reports one only if it belongs to the level being played.
void GameManager::TurnOffAllLevels() {
    SET_ON_OR_REPORT(kOwner, mode1LevelsParent, false);
    SET_ON_OR_REPORT(kOwner, mode2LevelsParent, false);
    for (auto& root : mode1Levels)
        if (auto* o = root.get()) o->SetOn(false);
    for (auto& root : mode2Levels)
        if (auto* o = root.get()) o->SetOn(false);
}

// Switches the label's parent object rather than the label, so that whatever surrounds the digits
// goes with them. An unset label and a label without a parent are reported as separate mistakes.
void GameManager::ShowTimerDisplay(bool show) {
    engine::Label* label = timerText.get();
    if (!label) REPORT_NOT_SET(kOwner, timerText);
    else if (engine::GameObject* display = label->object().parent()) display->SetOn(show);
    else engine::DefaultLog().Error("GameManager: timerText has no parent timer display");
}

void GameManager::Mode1EnableLevel() { EnableLevelOf(mode1Levels, 0); }
void GameManager::Mode2EnableLevel() { EnableLevelOf(mode2Levels, 1); }

// Walks the whole list instead of picking one entry, so every other root is switched off in the
// same pass and a repeated call moves the activation to the level stored by then. With level 2
// stored and three roots, positions 0 and 1 go off and position 2 goes on.
void GameManager::EnableLevelOf(const std::vector<engine::ObjectRef>& roots, int chapter) {
    bool activated = false;
    for (size_t i = 0; i < roots.size(); ++i) {
        engine::GameObject* root = roots[i].get();
        // Compares with the stored level, not with the currentLevel field, which is a copy taken
        // in OnCreate.
        const bool current = static_cast<int>(i) == DataController::GetCurrentLevel();
        if (!root) continue;  // an empty entry of the current level is reported below
        root->SetOn(current);
        // Reached only for a root that exists, so the flag stays false when the list is too short,
        // the stored level is negative, or the current entry is empty. All three end in the one
        // error below.
        activated = activated || current;
    }
    if (!activated)
        engine::DefaultLog().Error("GameManager: chapter index " + std::to_string(chapter) + " has no level root for level index " +
                                   std::to_string(DataController::GetCurrentLevel()));
}

void GameManager::SwitchPosition(engine::ObjectRef mainObject, engine::ObjectRef targetObject) {
    engine::GameObject* moved = mainObject.get();
    engine::GameObject* target = targetObject.get();
    // Both references are checked before anything is changed, so a failed call leaves the object
    // where it was.
    if (!moved || !target) {
        // If both are missing, the message names only the object to place.
        engine::DefaultLog().Error(std::string("GameManager: SwitchPosition without ") +
                                   (moved ? "a placement point" : "an object to place"));
        return;
    }
    // Copies position and rotation only; the parent and the scale of the moved object are not
    // touched here.
    moved->SetPosition(target->Position());
    moved->SetRotation(target->Rotation());
}

void GameManager::EnableTorch(bool enable) { SET_ON_OR_REPORT(kOwner, playerTorch, enable); }

// A car mode has no effect of its own yet; the trigger zones still name it.
void GameManager::SwitchMode(std::string) {}

void GameManager::Report(const std::string& event) const {
    // With Gameplay as the first scene its own sender may come later in the file and not have
    // registered when the level-loaded event is sent from this creation step: it sends all the same.
    GameAnalyticsController* analytics = GameAnalyticsController::instance.get();
    if (!analytics) analytics = world().FindFirst<GameAnalyticsController>();
    // Without a controller in the scene the event is dropped without a log entry, so gameplay does
    // not depend on analytics.
    if (analytics) analytics->CustomAnalyticEvent(event);
}

void GameManager::Describe(engine::TypeBuilder<GameManager>& t) {
    // The strings are the names by which scene files and the console reach these members, so
    // renaming one breaks the scenes that use it even though the code still compiles.
    // typeLineSequence and countdownListener are not registered: they are set while the game runs.
    t.field("fpsPlayer", &GameManager::fpsPlayer)
        .field("levels", &GameManager::levels)
        .field("currentLevel", &GameManager::currentLevel)
        .field("currentPlayer", &GameManager::currentPlayer)
        .field("currentMode", &GameManager::currentMode)
        .field("levelStage", &GameManager::levelStage)
        .field("destination", &GameManager::destination)
        .field("playerCamera", &GameManager::playerCamera)
        .field("playerTorch", &GameManager::playerTorch)
        .field("allowRaycast", &GameManager::allowRaycast)
        .field("mode1TotalLevels", &GameManager::mode1TotalLevels)
        .field("mode1LevelsParent", &GameManager::mode1LevelsParent)
        .field("mode1Levels", &GameManager::mode1Levels)
        .field("mode2TotalLevels", &GameManager::mode2TotalLevels)
        .field("mode2LevelsParent", &GameManager::mode2LevelsParent)
        .field("mode2Levels", &GameManager::mode2Levels)
        .field("levelCompletePanel", &GameManager::levelCompletePanel)
        .field("levelFailPanel", &GameManager::levelFailPanel)
        .field("levelPausePanel", &GameManager::levelPausePanel)
        .field("objectivesPanel", &GameManager::objectivesPanel)
        .field("timeWarningPanel", &GameManager::timeWarningPanel)
        .field("objectiveTextField", &GameManager::objectiveTextField)
        .field("mainCanvas", &GameManager::mainCanvas)
        .field("controlButtons", &GameManager::controlButtons)
        .field("levelFailReason", &GameManager::levelFailReason)
        .field("levelFailReasonText", &GameManager::levelFailReasonText)
        .field("levelCompleteRewardTxt", &GameManager::levelCompleteRewardTxt)
        .field("levelCompleteLvlTxt", &GameManager::levelCompleteLvlTxt)
        .field("timerText", &GameManager::timerText)
        .field("levelText", &GameManager::levelText)
        .field("pauseLevelText", &GameManager::pauseLevelText)
        .field("objectiveCounterText", &GameManager::objectiveCounterText)
        .field("blackOverLay", &GameManager::blackOverLay)
        .field("loadingAdScreen", &GameManager::loadingAdScreen)
        .field("doorWarning", &GameManager::doorWarning)
        .field("lines", &GameManager::lines)
        .field("missionEnded", &GameManager::missionEnded)
        .field("goalReached", &GameManager::goalReached)
        .field("skipLevelReward", &GameManager::skipLevelReward)
        .field("ghostHealthParent", &GameManager::ghostHealthParent)
        .field("ghostHealth", &GameManager::ghostHealth)
        .field("twoXBtn", &GameManager::twoXBtn)
        .field("twoXReward", &GameManager::twoXReward)
        .field("levelCompleteCoins", &GameManager::levelCompleteCoins)
        .field("giveTimeReward", &GameManager::giveTimeReward)
        .op("SwitchPosition", &GameManager::SwitchPosition)
        .op("EnableTorch", &GameManager::EnableTorch)
        .op("SwitchMode", &GameManager::SwitchMode)
        .op("Mode1EnableLevel", &GameManager::Mode1EnableLevel)
        .op("Mode2EnableLevel", &GameManager::Mode2EnableLevel)
        .op("LevelCompleted", &GameManager::LevelCompleted)
        .op("LevelFailed", &GameManager::LevelFailed)
        .op("ShowInterstitial", &GameManager::ShowInterstitial)
        .op("LevelPaused", &GameManager::LevelPaused)
        .op("LevelResume", &GameManager::LevelResume)
        .op("LevelLoadHome", &GameManager::LevelLoadHome)
        .op("LevelRestart", &GameManager::LevelRestart)
        .op("LevelNext", &GameManager::LevelNext)
        .op("SkipLevel", &GameManager::SkipLevel)
        .op("GetTwoXReward", &GameManager::GetTwoXReward)
        .op("TwoXReward", &GameManager::TwoXReward)
        .op("WriteObjective", &GameManager::WriteObjective)
        .op("HideObjectivesPanel", &GameManager::HideObjectivesPanel)
        .op("_StartTimer", &GameManager::_StartTimer)
        .op("TimeSkipBtn", &GameManager::TimeSkipBtn)
        .op("TimeRewardBtn", &GameManager::TimeRewardBtn)
        .op("GiveTimeReward", &GameManager::GiveTimeReward);
}
ENGINE_COMPONENT(GameManager)
