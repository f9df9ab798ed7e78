// The reward dispatch: one finished rewarded ad pays every reward pending at that moment, in its
// fixed order, each only when its controller can be found; an ad that showed nothing leaves the
// pending flags for the next one.
#include <gtest/gtest.h>

#include "ads/ads_call.h"
#include "ads_fixture.h"
#include "core/data_controller.h"
#include "frontend/level_selection_controller.h"
#include "frontend/mode_selection.h"
#include "gameplay/game_manager.h"
#include "settings_store.h"
#include "widgets.h"

using ads_testing::AdsFixture;
using engine::ads::ShowEnd;

namespace {

TEST_F(AdsFixture, OneWatchedAdPaysTheGameplayRewardsLeftPendingByAdsThatShowedNothing) {
    // No network has anything to show at first.
    primary().SetFill(std::nullopt, false);
    fallback().SetFill(std::nullopt, false);
    w.settings().SetInt("TotalCoins", 1000);  // a completed level has stored the balance
    Start(R"({"id": "facade", "name": "Facade", "components": [{"type": "AdsCall"}]},
             {"id": "gm", "name": "GameManager", "components": [{"type": "GameManager", "levelCompleteRewardTxt": "@reward"}]},
             {"id": "reward", "name": "RewardText", "components": [{"type": "Label"}]})");
    AdsCall* facade = AdsCall::Instance();
    GameManager* game = GameManager::Instance();
    ASSERT_TRUE(facade && game);
    game->levelCompleteCoins = 100;
    const int coins = DataController::GetCoins();

    game->twoXReward = true;
    facade->ShowAnyRewarded();
    facade->CoinsRewardClicked(70);
    Frames(1);
    EXPECT_EQ(Showing(), "none");
    EXPECT_TRUE(game->twoXReward && facade->coinsReward);
    EXPECT_EQ(DataController::GetCoins(), coins);

    // Then an ad comes, while the get-more-time panel holds game time.
    primary().SetFill(std::nullopt, true);
    manager->RequestRewardedAd();
    Frames(1);
    game->giveTimeReward = true;
    w.timeScale = 0;
    facade->ShowAnyRewarded();
    Frames(1);
    log.infos.clear();
    Finish(ShowEnd::Watched);

    EXPECT_TRUE(InfoLogged("Rewards here"));
    EXPECT_FALSE(game->twoXReward || facade->coinsReward || game->giveTimeReward);
    EXPECT_EQ(game->levelCompleteCoins, 200);
    EXPECT_EQ(DataController::GetCoins(), coins + 200 + 70);
    EXPECT_EQ(w.timeScale, 1.0f);  // the extra time let the countdown run again
    // The doubled reward is paid before the coin reward, which writes its text last.
    EXPECT_EQ(game->levelCompleteRewardTxt->text, "700");
}

TEST_F(AdsFixture, OneWatchedAdUnlocksBothTheLevelAndTheChapterOnTheMenu) {
    Start(R"({"id": "facade", "name": "Facade", "components": [{"type": "AdsCall"}]},
             {"name": "Levels", "components": [{"type": "LevelSelectionController"}]},
             {"name": "Modes", "components": [{"type": "ModeSelection"}]})");
    auto* levels = LevelSelectionController::Instance();
    auto* modes = ModeSelection::Instance();
    ASSERT_TRUE(levels && modes);
    const int next = DataController::GetLastUnlockedLevel(0) + 1;
    ASSERT_EQ(DataController::Get_CheckLevelUnlocked(0, next), 0);
    ASSERT_EQ(DataController::GetIfModeUnlocked(1), 0);

    levels->unlockLevelByAd = true;
    modes->unlockModeByAd = true;
    modes->offeredMode = 1;  // the locked chapter pressed
    AdsCall::Instance()->ShowAnyRewarded();
    Frames(1);
    Finish(ShowEnd::Watched);
    EXPECT_FALSE(levels->unlockLevelByAd || modes->unlockModeByAd);
    EXPECT_EQ(DataController::Get_CheckLevelUnlocked(0, next), 1);
    EXPECT_EQ(DataController::GetIfModeUnlocked(1), 1);
}

TEST_F(AdsFixture, AnAdClosedEarlyPaysNothingAndKeepsEveryFlag) {
    Start(R"({"id": "facade", "name": "Facade", "components": [{"type": "AdsCall"}]},
             {"name": "Modes", "components": [{"type": "ModeSelection"}]})");
    auto* modes = ModeSelection::Instance();
    modes->unlockModeByAd = true;
    AdsCall::Instance()->CoinsRewardClicked(10);
    Frames(1);
    log.infos.clear();
    Finish(ShowEnd::Closed);
    EXPECT_FALSE(InfoLogged("Rewards here"));
    EXPECT_TRUE(modes->unlockModeByAd);
    EXPECT_TRUE(AdsCall::Instance()->coinsReward);
}

// A pending reward pays for what was asked, where it was asked, and goes once it no longer
// applies: a level unlock asked in chapter one's list pays chapter one's next level after the
// player moved to chapter two; an extra minute left pending is dropped when the level fails, so
// the failed panel's skip-level ad does not restart the countdown over the failed panel.
TEST_F(AdsFixture, APendingRewardPaysOnlyWhatWasAskedWhereItWasAsked) {
    primary().SetFill(std::nullopt, false);  // the first asks show nothing and stay pending
    fallback().SetFill(std::nullopt, false);
    Start(R"({"id": "facade", "name": "Facade", "components": [{"type": "AdsCall"}]},
             {"id": "gm", "name": "GameManager", "components": [{"type": "GameManager"}]},
             {"name": "Levels", "components": [{"type": "LevelSelectionController"}]})");
    GameManager* game = GameManager::Instance();
    auto* levels = LevelSelectionController::Instance();
    ASSERT_TRUE(game && levels);

    levels->PurchaseByAd();  // in chapter one's list
    w.settings().SetInt("CurrentModeUnlocked1", 1);
    w.settings().SetInt("CurrentMode", 1);  // then chapter two is chosen
    game->TimeRewardBtn();
    Frames(1);
    ASSERT_TRUE(levels->unlockLevelByAd && game->giveTimeReward);
    game->TimeSkipBtn();  // the player gives up: the level fails
    EXPECT_FALSE(game->giveTimeReward);
    Seconds(3.1);
    ASSERT_EQ(w.timeScale, 0.0f);  // the failed panel holds time

    primary().SetFill(std::nullopt, true);
    manager->RequestRewardedAd();
    Frames(1);
    game->SkipLevel();
    Frames(1);
    Finish(ShowEnd::Watched);
    EXPECT_EQ(w.settings().GetInt("Mode0Level1", 0), 1);
    EXPECT_EQ(w.settings().GetInt("Mode1Level1", 0), 0);
    EXPECT_EQ(w.timeScale, 0.0f);  // no countdown started again behind the failed panel
    EXPECT_FALSE(game->giveTimeReward);
}

}  // namespace
