// The end of a level and the ways out: the 3-second wait, reward and unlocks per chapter, the
// first ending winning, pause holding the wait, next/restart/home, and the doubled reward.
#include <gtest/gtest.h>

#include "audio_source.h"
#include "frontend/sound_controller.h"
#include "gameplay/game_manager.h"
#include "gameplay/walking_sound_controller.h"
#include "gameplay_scene.h"

namespace gameplay_test {
namespace {

using LevelOutcomeTest = GameplayTest;

// The mode and level are zero-based, while title and event count from one: level 3 is "Level 4".
// The level key holds the zero-based number of the next level, so {0, 3} writes Mode0Level4. The
// rewards in the rows fit 50 × (level + 1), plus 500 in mode 1: {1, 3} gives 200 + 500 = 700.
struct RewardCase {
    int mode, level, reward;
    const char* title;
    const char* unlockedLevelKey;
    const char* unlockedModeKey;  // nullptr: no chapter unlocked
    const char* event;
};

// Each row depends on Start giving it fresh settings: the -1 checks before the payout would fail
// on a balance or unlock left over from the row before.
TEST_F(LevelOutcomeTest, CompletionWaitsThreeSecondsThenPaysUnlocksAndFreezes) {
    const RewardCase cases[] = {
        {0, 3, 200, "Level 4 Completed", "Mode0Level4", nullptr, "Level_4_Completed"},
        {1, 3, 700, "Level 4 Completed", "Mode1Level4", nullptr, "Level_4_Completed"},
        {0, 0, 50, "Level 1 Completed", "Mode0Level1", nullptr, "Level_1_Completed"},
        {0, 9, 500, "Level 10 Completed", "Mode0Level10", "CurrentModeUnlocked1", "Level_10_Completed"},
        {1, 9, 1000, "Level 10 Completed", "Mode1Level10", "CurrentModeUnlocked2", "Level_10_Completed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.unlockedLevelKey) + " " + std::to_string(c.reward));
        Start(c.mode, c.level);
        auto* steps = WalkingSoundController::instance.get();
        // Raised by hand so that the checks after the wait prove completion cleared them;
        // otherwise they could pass on flags that had been false all along.
        steps->enableWalkingSound = steps->enableSprintSound = true;

        GameManager::Instance()->LevelCompleted();
        // Play goes on behind the loading cover during the wait.
        EXPECT_TRUE(Active("LoadingAdScreen"));
        // 2.75 s here and 0.25 s below add up to exactly 3 s, so the payout is pinned between the
        // two checks and can come neither early nor late.
        Run(2.75f);
        EXPECT_TRUE(Active("LoadingAdScreen"));
        EXPECT_FALSE(Active("CompletePanel"));
        EXPECT_EQ(w().timeScale, 1.0f);
        // Stored gives -1 for an absent key, so this shows that nothing has been written yet, not
        // even the starting balance.
        EXPECT_EQ(Stored("TotalCoins"), -1);
        EXPECT_EQ(Stored(c.unlockedLevelKey), -1);

        Run(0.25f);
        EXPECT_FALSE(Active("LoadingAdScreen"));
        EXPECT_TRUE(Active("CompletePanel"));
        EXPECT_EQ(w().timeScale, 0.0f);
        EXPECT_EQ(GameManager::Instance()->levelCompleteCoins, c.reward);
        EXPECT_EQ(Text("RewardTxt"), std::to_string(c.reward));
        EXPECT_EQ(Text("LvlTxt"), c.title);
        EXPECT_EQ(Stored("TotalCoins"), 300 + c.reward);  // an absent balance counts as 300
        EXPECT_EQ(Stored(c.unlockedLevelKey), 1);
        // The chapter key carries the number of the next mode: finishing level 9 of mode 0 writes
        // CurrentModeUnlocked1. For the other levels the same key is built from mode + 1 and must
        // be absent.
        if (c.unlockedModeKey) {
            EXPECT_EQ(Stored(c.unlockedModeKey), 1);
        } else {
            EXPECT_FALSE(w().settings().HasKey("CurrentModeUnlocked" + std::to_string(c.mode + 1)));
        }
        EXPECT_FALSE(Get<engine::AudioSource>("Music")->IsPlaying());
        EXPECT_FALSE(steps->enableWalkingSound);
        EXPECT_FALSE(steps->enableSprintSound);
        EXPECT_TRUE(Reported(c.event));
        // The message is evaluated only when the check fails, and then the list has a first entry,
        // so front() is not called on an empty list.
        EXPECT_TRUE(log_.errors.empty()) << log_.errors.front();
    }
}

TEST_F(LevelOutcomeTest, FailureShowsItsPanelAndLeavesProgressAndMusicAlone) {
    Start(0, 5);
    GameManager::Instance()->LevelFailed();
    Run(3.0f);
    EXPECT_TRUE(Active("FailPanel"));
    EXPECT_FALSE(Active("CompletePanel"));
    EXPECT_EQ(w().timeScale, 0.0f);
    // HasKey shows that the keys were not written at all. Completing level 5 would have created
    // both of them, the second as Mode0Level6.
    EXPECT_FALSE(w().settings().HasKey("TotalCoins"));
    EXPECT_FALSE(w().settings().HasKey("Mode0Level6"));
    EXPECT_TRUE(Get<engine::AudioSource>("Music")->IsPlaying());
    EXPECT_TRUE(Reported("Level_6_Failed"));
}

// The rival ending arrives 1 s into the first one's wait. A second wait started there would end 4
// s after the first call, well within the 6 s that are run, so a late panel or payout would show
// up.
TEST_F(LevelOutcomeTest, TheFirstEndingWinsWhicheverComesSecond) {
    struct Case { bool failFirst; };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.failFirst ? "fail, then complete" : "complete, then fail");
        Start(0, 3);
        auto* gm = GameManager::Instance();
        if (c.failFirst) gm->LevelFailed();
        else gm->LevelCompleted();
        Run(1.0f);
        // Both endings are requested again in either case, which covers a repeat of the first as
        // well as its rival.
        gm->LevelCompleted();
        gm->LevelFailed();
        Run(5.0f);
        EXPECT_EQ(Active("FailPanel"), c.failFirst);
        EXPECT_EQ(Active("CompletePanel"), !c.failFirst);
        // One payout gives the default 300 plus 200 for level 3, so 500; a second one would show
        // as 700.
        EXPECT_EQ(Stored("TotalCoins"), c.failFirst ? -1 : 500);
        int endings = 0;
        // The comparison adds 0 or 1 per event, and counting both names together catches a
        // repeated event as well as a contrary one.
        for (const auto& e : Events()) endings += e == "Level_4_Completed" || e == "Level_4_Failed";
        EXPECT_EQ(endings, 1);
    }
}

TEST_F(LevelOutcomeTest, PausingDuringTheWaitHoldsItUntilResume) {
    Start(0, 1);
    auto* gm = GameManager::Instance();
    gm->LevelCompleted();
    Run(1.0f);
    gm->LevelPaused();
    EXPECT_TRUE(Active("PausePanel"));
    EXPECT_EQ(w().timeScale, 0.0f);
    // With the time scale at 0 these 10 s add nothing to the wait, which stays at 1 s. After the
    // resume 1.75 s brings it to 2.75 and the last 0.25 s completes it.
    Run(10.0f);
    EXPECT_FALSE(Active("CompletePanel"));
    EXPECT_TRUE(Active("LoadingAdScreen"));

    gm->LevelResume();
    EXPECT_FALSE(Active("PausePanel"));
    EXPECT_EQ(w().timeScale, 1.0f);
    Run(1.75f);
    EXPECT_FALSE(Active("CompletePanel"));
    Run(0.25f);
    EXPECT_TRUE(Active("CompletePanel"));
    // The whole list is compared, so an extra or misplaced event fails too. The loaded event
    // counts the mode from one as well: Start(0, 1) reports Mode_1_Level_2.
    EXPECT_EQ((std::vector<std::string>{"Mode_1_Level_2_Loaded", "Level_2_Paused", "Level_2_Resumed", "Level_2_Completed"}),
              Events());
}

TEST_F(LevelOutcomeTest, PauseAndResumeClickAndHoldTheMenuMusicWhereItWas) {
    SceneOptions options;
    // The clip lasts 100 s, so the music cannot run out during the test, and a stop must come from
    // the manager.
    options.extraObjects = R"({"name": "MenuSound", "components": [{"type": "SoundController", "music": "@menuMusic"}],
        "children": [{"name": "MenuMusic", "id": "menuMusic", "components": [{"type": "AudioSource", "clipLength": 100, "playOnStart": true}]}]})";
    Start(0, 0, options);
    Run(1.0f);
    auto* music = Get<engine::AudioSource>("MenuMusic");
    auto* click = Get<engine::AudioSource>("Click");
    ASSERT_TRUE(music->IsPlaying());
    const float position = music->time;

    GameManager::Instance()->LevelPaused();
    EXPECT_TRUE(music->paused);
    EXPECT_EQ(click->playCount, 1);
    Run(1.0f);
    GameManager::Instance()->LevelResume();
    EXPECT_TRUE(music->IsPlaying());
    // Checked before another frame runs, so the time equals the stored position only if the second
    // spent paused did not advance it.
    EXPECT_FLOAT_EQ(music->time, position);
    EXPECT_EQ(click->playCount, 2);

    GameManager::Instance()->LevelFailed();
    EXPECT_FALSE(music->IsPlaying());  // an ending stops the menu music at once
}

// storedLevel is the zero-based level expected under CurrentLevel. It goes up by one except after
// level 9, where it stays 9 and the modes panel is requested instead.
struct NextCase {
    int mode, level;
    const char* scene;
    int storedLevel;
    int openModesPanel;  // -1: not stored
};

TEST_F(LevelOutcomeTest, NextLevelReloadsGameplayOrReturnsToChapterSelectionAfterTheLast) {
    const NextCase cases[] = {
        {0, 4, "Gameplay", 5, -1},
        {1, 8, "Gameplay", 9, -1},
        {0, 9, "MainMenu", 9, 1},
        {1, 9, "MainMenu", 9, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + ":" + std::to_string(c.level));
        Start(c.mode, c.level);
        auto* gm = GameManager::Instance();
        gm->LevelCompleted();
        Run(3.0f);
        // Time must be frozen first, or the next check would say nothing about LevelNext setting
        // it running.
        ASSERT_EQ(w().timeScale, 0.0f);
        gm->LevelNext();
        EXPECT_EQ(w().timeScale, 1.0f);
        EXPECT_EQ(Stored("CurrentLevel"), c.storedLevel);
        EXPECT_EQ(Stored("OpenModesPanel"), c.openModesPanel);
        EXPECT_TRUE(Reported("Level_" + std::to_string(c.level + 1) + "_Next"));
        // The scene changes during this frame. The old gm pointer belongs to the scene being left,
        // so the checks below fetch the manager again.
        w().RunFrame(kFrame);
        EXPECT_EQ(w().sceneName(), c.scene);
        if (std::string(c.scene) == "Gameplay") {
            // The fresh manager starts the stored next level.
            ASSERT_NE(GameManager::Instance(), nullptr);
            EXPECT_EQ(GameManager::Instance()->currentLevel, c.storedLevel);
            EXPECT_FALSE(GameManager::Instance()->missionEnded);
        }
    }
}

TEST_F(LevelOutcomeTest, RestartAndHomeSetTimeRunningAndLoadTheirScenes) {
    struct Case { bool home; const char* scene; const char* event; };
    for (const Case c : {Case{false, "Gameplay", "Level_3_Restarted"}, Case{true, "MainMenu", "Loading_Menu_from_Game"}}) {
        SCOPED_TRACE(c.event);
        Start(0, 2);
        auto* gm = GameManager::Instance();
        // Pausing first puts the time scale at 0, so the 1 expected below has to come from the
        // restart or home call.
        gm->LevelPaused();
        if (c.home) gm->LevelLoadHome();
        else gm->LevelRestart();
        EXPECT_EQ(w().timeScale, 1.0f);
        EXPECT_TRUE(Reported(c.event));
        w().RunFrame(kFrame);
        EXPECT_EQ(w().sceneName(), c.scene);
        EXPECT_EQ(Stored("CurrentLevel"), 2);
    }
}

TEST_F(LevelOutcomeTest, DoubledRewardShowsTwiceTheBaseAndAddsItOnTopOfTheBase) {
    Start(0, 3);  // base reward 200
    w().settings().SetInt("TotalCoins", 1000);
    auto* gm = GameManager::Instance();
    gm->LevelCompleted();
    Run(3.0f);
    ASSERT_EQ(Stored("TotalCoins"), 1200);

    // Asking for the double and paying it are separate steps: this one only raises the flag, and
    // TwoXReward below moves the coins, from 1200 to 1200 + 400.
    gm->GetTwoXReward();
    EXPECT_TRUE(gm->twoXReward);
    gm->twoXReward = false;  // what the reward dispatch does before paying
    gm->TwoXReward();
    EXPECT_EQ(gm->levelCompleteCoins, 400);
    EXPECT_EQ(Text("RewardTxt"), "400");
    EXPECT_EQ(Stored("TotalCoins"), 1600);  // three times the base on top of the old balance
    EXPECT_FALSE(Active("TwoXBtn"));
}

TEST_F(LevelOutcomeTest, SkipLevelOnlyRecordsTheRequest) {
    Start(0, 3);
    GameManager::Instance()->SkipLevel();
    EXPECT_TRUE(GameManager::Instance()->skipLevelReward);
    // Longer than the 3-second wait, so an ending set off by the request would have finished and
    // been seen.
    Run(5.0f);
    EXPECT_FALSE(GameManager::Instance()->missionEnded);
    EXPECT_FALSE(w().settings().HasKey("Mode0Level4"));
}

}  // namespace
}  // namespace gameplay_test
