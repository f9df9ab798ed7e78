// The gameplay scene's central controller: start-up and level activation, player placement, the
// end of a level (completion, failure, rewards, unlocks), pause and navigation, the typed objective
// and the countdown timer. Its jobs are split over game_manager.cpp, level_outcome.cpp and
// objective_and_timer.cpp.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "component.h"
#include "instance.h"
#include "render_parts.h"
#include "sequence.h"
#include "widgets.h"

// The level being played hears the countdown's last second: a level may answer it itself (one
// that ends in a cutscene there) instead of the manager's get-more-time panel.
class CountdownListener {
public:
    virtual bool OnCountdownLastSecond() = 0;  // true: the level answered it

protected:
    ~CountdownListener() = default;
};

class GameManager : public engine::Component {
public:
    engine::ObjectRef fpsPlayer;
    std::vector<engine::ObjectRef> levels;  // held for the scene
    int currentLevel = 0;
    int currentPlayer = 0;
    int currentMode = 0;
    int levelStage = 0;  // advanced by the cutscene director and the trigger zones
    engine::ObjectRef destination;
    engine::Ref<engine::Camera> playerCamera;  // held for the scene
    engine::ObjectRef playerTorch;
    bool allowRaycast = false;  // gate of the look-at interaction
    int mode1TotalLevels = 10;
    engine::ObjectRef mode1LevelsParent;
    std::vector<engine::ObjectRef> mode1Levels;  // list position = level index
    int mode2TotalLevels = 10;
    engine::ObjectRef mode2LevelsParent;
    std::vector<engine::ObjectRef> mode2Levels;
    engine::ObjectRef levelCompletePanel;
    engine::ObjectRef levelFailPanel;
    engine::ObjectRef levelPausePanel;
    engine::ObjectRef objectivesPanel;
    engine::ObjectRef timeWarningPanel;  // the get-more-time panel
    engine::Ref<engine::Label> objectiveTextField;
    engine::ObjectRef mainCanvas;
    engine::ObjectRef controlButtons;
    engine::ObjectRef levelFailReason;               // held for the scene
    engine::Ref<engine::Label> levelFailReasonText;  // held for the scene
    engine::Ref<engine::Label> levelCompleteRewardTxt;
    engine::Ref<engine::Label> levelCompleteLvlTxt;
    engine::Ref<engine::Label> timerText;  // its parent object is the whole timer display
    engine::Ref<engine::Label> levelText;
    engine::Ref<engine::Label> pauseLevelText;
    engine::Ref<engine::Label> objectiveCounterText;  // held for the scene
    engine::ObjectRef blackOverLay;                   // held for the scene
    engine::ObjectRef loadingAdScreen;
    engine::ObjectRef doorWarning;
    // The manager's own state, public so that tests and the console can read it.
    std::string lines;                       // objective being typed
    std::string typing_;                     // the running sequence's own copy of it
    engine::SequenceHandle typeLineSequence;  // the running typing sequence, if any
    bool missionEnded = false;               // the level has been completed or failed
    bool goalReached = false;                // the closing cutscene has started: the countdown stops
    bool skipLevelReward = false;
    engine::ObjectRef ghostHealthParent;       // held for the scene
    engine::Ref<engine::Image> ghostHealth;    // held for the scene
    engine::ObjectRef twoXBtn;
    bool twoXReward = false;  // pending: a rewarded ad was asked for to double the reward
    int levelCompleteCoins = 0;
    bool giveTimeReward = false;  // pending: a rewarded ad was asked for more time

    static GameManager* Instance() { return engine::Singleton<GameManager>::Get(); }

    void OnCreate() override;
    void OnFirstFrame() override;

    // Start-up and placement.
    void SwitchPosition(engine::ObjectRef mainObject, engine::ObjectRef targetObject);
    void EnableTorch(bool enable);
    void SwitchMode(std::string modeName);
    void Mode1EnableLevel();
    void Mode2EnableLevel();

    // Outcome, pause and navigation.
    void LevelCompleted();
    void LevelFailed();
    void ShowInterstitial();
    void LevelPaused();
    void LevelResume();
    void LevelLoadHome();
    void LevelRestart();
    void LevelNext();
    void SkipLevel();
    void GetTwoXReward();
    void TwoXReward();

    // Objective and countdown.
    void WriteObjective(const std::string& linesToType);
    void HideObjectivesPanel();
    // Not running until started; level scripts start it on their own controller
    // (LevelScript::StartCountdown), which becomes the countdown's listener.
    engine::Sequence _StartTimer(float Seconds);
    engine::Ref<engine::Component> countdownListener;  // a CountdownListener, or empty
    void TimeSkipBtn();
    void TimeRewardBtn();
    void GiveTimeReward();

    static void Describe(engine::TypeBuilder<GameManager>& t);

private:
    void TurnOffAllLevels();
    void EnableLevelOf(const std::vector<engine::ObjectRef>& roots, int chapter);
    void DisplayGetTimePanel();
    void ShowTimerDisplay(bool show);  // the parent object of timerText
    void ShowTimeLeft(float seconds);    // the countdown's text, red in its last ten seconds

    engine::Sequence InterstitialSequence();
    engine::Sequence CompletionSequence();
    engine::Sequence FailureSequence();
    engine::Sequence TypeLine();

    void Report(const std::string& event) const;

    std::optional<glm::vec3> timerCalmColour_;  // the timer text's own colour, before it turned red
};
