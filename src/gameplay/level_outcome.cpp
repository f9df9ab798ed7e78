// The end of a level and the ways out of it: completion and failure with their 3-second wait, the
// reward and unlocks, the end-of-level interstitial, pause and resume, home, restart, next level,
// and the rewarded ads that double the reward or skip the level.
#include <string>

#include "ads/ads_call.h"
#include "core/data_controller.h"
#include "game_manager.h"
#include "game_object.h"
#include "gameplay_sound_controller.h"
#include "ads/reward_dispatch.h"
#include "log.h"
#include "menu_music_cues.h"
#include "required_refs.h"
#include "walking_sound_controller.h"
#include "world.h"


namespace {
constexpr const char* kOwner = "GameManager";
constexpr double kEndingWaitSeconds = 3.0;

int LevelReward(int mode, int level) { return 50 * level + (mode == 0 ? 50 : 550); }

void StopMenuMusic() { MenuMusic().Announce(MenuMusicCue::Stop); }

void PlayClick() {
    if (auto* s = GameplaySoundController::instance.get()) s->ClickSound();
}

void ShowLargeBanner() {
    if (AdsCall* ads = AdsCall::Instance()) ads->ShowLargeBanner();
}
void PayDoubledLevelReward() {
    if (auto* game = GameManager::Instance(); game && game->twoXReward) {
        game->twoXReward = false;
        game->TwoXReward();
    }
}
const RewardPayments::Filler kPaysDoubledReward{PendingRewardPayments(), RewardSlot::DoubledLevelReward, &PayDoubledLevelReward};

// Whatever coins the facade paid, the completion panel shows the level's coins plus this.
constexpr long long kCompletionPanelBonus = 500;
void ShowRewardOnCompletionPanel() {
    if (auto* game = GameManager::Instance()) {
        if (auto* text = game->levelCompleteRewardTxt.get())
            text->text = std::to_string(static_cast<long long>(game->levelCompleteCoins) + kCompletionPanelBonus);
        else
            engine::DefaultLog().Error("AdsCall: the gameplay manager has no levelCompleteRewardTxt; the coin reward is not shown");
    }
}
const CoinRewardShown::Filler kShowsCompletionReward{CoinRewardShownSteps(), CoinsShownSlot::CompletionPanel,
                                                     &ShowRewardOnCompletionPanel};

}  // namespace

void GameManager::LevelCompleted() {
    if (missionEnded) return;
    giveTimeReward = false;  // an extra minute asked for earlier no longer applies
    StartSequence(InterstitialSequence());
    StartSequence(CompletionSequence());
    missionEnded = true;
}

void GameManager::LevelFailed() {
    if (missionEnded) return;
    giveTimeReward = false;  // giving up, or any other end, drops an extra minute left pending
    StartSequence(InterstitialSequence());
    StartSequence(FailureSequence());
    missionEnded = true;
}

void GameManager::ShowInterstitial() { StartSequence(InterstitialSequence()); }

engine::Sequence GameManager::InterstitialSequence() {
    SET_ON_OR_REPORT(kOwner, loadingAdScreen, true);
    co_await engine::Wait{kEndingWaitSeconds};
    SET_ON_OR_REPORT(kOwner, loadingAdScreen, false);
    if (AdsCall* ads = AdsCall::Instance()) ads->ShowShuffledInterstitial();
}

engine::Sequence GameManager::CompletionSequence() {
    StopMenuMusic();
    co_await engine::Wait{kEndingWaitSeconds};

    const int storedMode = DataController::GetCurrentMode();
    DataController::Set_LevelUnlock(storedMode, currentLevel + 1);
    if (currentLevel == 9) DataController::SetModeUnlock(storedMode + 1);

    if (auto* sound = GameplaySoundController::instance.get()) {
        if (auto* music = sound->bgMusic.get()) music->Stop();
    }
    if (auto* steps = WalkingSoundController::instance.get()) {
        steps->enableWalkingSound = false;
        steps->enableSprintSound = false;
    }

    world().timeScale = 0.0f;
    SET_ON_OR_REPORT(kOwner, levelCompletePanel, true);

    levelCompleteCoins = LevelReward(currentMode, currentLevel);
    SET_TEXT_OR_REPORT(kOwner, levelCompleteRewardTxt, std::to_string(levelCompleteCoins));
    SET_TEXT_OR_REPORT(kOwner, levelCompleteLvlTxt, "Level " + std::to_string(currentLevel + 1) + " Completed");
    DataController::SetCoins(levelCompleteCoins);
    Report("Level_" + std::to_string(currentLevel + 1) + "_Completed");
    ShowLargeBanner();
}

engine::Sequence GameManager::FailureSequence() {
    StopMenuMusic();
    co_await engine::Wait{kEndingWaitSeconds};
    // The gameplay music and footsteps are left as they are.
    world().timeScale = 0.0f;
    SET_ON_OR_REPORT(kOwner, levelFailPanel, true);
    Report("Level_" + std::to_string(currentLevel + 1) + "_Failed");
    ShowLargeBanner();
}

void GameManager::LevelPaused() {
    MenuMusic().Announce(MenuMusicCue::Pause);
    world().timeScale = 0.0f;
    SET_ON_OR_REPORT(kOwner, levelPausePanel, true);
    PlayClick();
    if (AdsCall* ads = AdsCall::Instance()) {
        ads->ShowShuffledInterstitial();
        ads->ShowLargeBanner();
    }
    Report("Level_" + std::to_string(currentLevel + 1) + "_Paused");
}

void GameManager::LevelResume() {
    MenuMusic().Announce(MenuMusicCue::Resume);
    PlayClick();
    if (AdsCall* ads = AdsCall::Instance()) ads->HideLargeBanner();
    world().timeScale = 1.0f;
    SET_ON_OR_REPORT(kOwner, levelPausePanel, false);
    Report("Level_" + std::to_string(currentLevel + 1) + "_Resumed");
}

void GameManager::LevelLoadHome() {
    world().timeScale = 1.0f;
    PlayClick();
    Report("Loading_Menu_from_Game");
    world().LoadScene("MainMenu");
}

void GameManager::LevelRestart() {
    world().timeScale = 1.0f;
    PlayClick();
    Report("Level_" + std::to_string(currentLevel + 1) + "_Restarted");
    world().LoadScene("Gameplay");
}

void GameManager::LevelNext() {
    world().timeScale = 1.0f;
    PlayClick();
    Report("Level_" + std::to_string(currentLevel + 1) + "_Next");
    SET_ON_OR_REPORT(kOwner, loadingAdScreen, false);

    // The next level is entered without testing its unlock key: completion has just stored it.
    auto advance = [this](int totalLevels) {
        if (currentLevel < totalLevels - 1) {
            DataController::SetCurrentLevel(currentLevel + 1);
            world().LoadScene("Gameplay");
        } else {
            world().LoadScene("MainMenu");
            DataController::SetOpenModesPanel(1);  // the menu opens on chapter selection
        }
    };
    if (DataController::GetCurrentMode() == 0) advance(mode1TotalLevels);
    if (DataController::GetCurrentMode() == 1) advance(mode2TotalLevels);
}

void GameManager::SkipLevel() {
    // Nothing grants a skipped level yet; the flag only records the request.
    skipLevelReward = true;
    if (AdsCall* ads = AdsCall::Instance()) ads->ShowAnyRewarded();
}

void GameManager::GetTwoXReward() {
    twoXReward = true;
    if (AdsCall* ads = AdsCall::Instance()) ads->ShowAnyRewarded();
}

void GameManager::TwoXReward() {
    SET_ON_OR_REPORT(kOwner, twoXBtn, false);
    levelCompleteCoins = DataController::AddCoins(levelCompleteCoins, levelCompleteCoins);
    // The base reward is already in the balance, so the player ends up with three times it.
    DataController::AddToStoredCoins(levelCompleteCoins);
    SET_TEXT_OR_REPORT(kOwner, levelCompleteRewardTxt, std::to_string(levelCompleteCoins));
}
