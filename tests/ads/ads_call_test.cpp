// The ad facade and the shop: every facade operation behind its internet test, the coin reward with
// its fixed 500 on the completion panel and the menu's coin display, and the free-coins button.
#include <gtest/gtest.h>

#include "ads/ads_call.h"
#include "ads/shop_controller.h"
#include "ads_fixture.h"
#include "core/data_controller.h"
#include "gameplay/game_manager.h"
#include "widgets.h"

using ads_testing::AdsFixture;
using engine::ads::ShowEnd;

namespace {

// One scene object as a bare JSON fragment. Tests hand it to Start, append further objects after a
// comma, or wrap it in an objects list themselves.
const char* kFacade = R"({"id": "facade", "name": "Facade", "components": [{"type": "AdsCall"}]})";

enum class Target { SmallBanner, LargeBanner, Screen };

struct FacadeCase {
    const char* op;
    bool guarded;  // needs the internet
    Target target;
    std::string want;  // "shown" / "hidden" for banners, what is on screen for full-screen ads
};

class FacadeOps : public AdsFixture, public ::testing::WithParamInterface<FacadeCase> {
protected:
    std::string Observe(Target t) {
        if (t == Target::Screen) return Showing();
        auto& view = t == Target::SmallBanner ? manager->_smallBannerView : manager->_largeBannerView;
        return view->hidden() ? "hidden" : "shown";
    }
    // Puts a banner into the opposite of the wanted state, so the operation has something to
    // change: a row that wants "shown" starts hidden. Full-screen rows need no setup, as nothing
    // is on screen before their first effective call.
    void Prepare(const FacadeCase& c) {
        if (c.target == Target::Screen) return;
        auto& view = c.target == Target::SmallBanner ? manager->_smallBannerView : manager->_largeBannerView;
        c.want == "shown" ? view->Hide() : view->Show();
    }
};

TEST_P(FacadeOps, ReachTheManagerBehindTheirInternetTest) {
    const FacadeCase& c = GetParam();
    Start(kFacade);
    AdsCall* facade = AdsCall::Instance();
    ASSERT_NE(facade, nullptr);
    Prepare(c);
    // Read after Prepare, so for a guarded row it is the opposite state. Offline, ShowBanner1 must
    // leave "hidden" as it is, while HideBanner1, which has no internet test, must already reach
    // "hidden".
    const std::string before = Observe(c.target);

    w.networkReachable = false;
    Call(*facade, c.op);
    EXPECT_EQ(Observe(c.target), c.guarded ? before : c.want);

    w.networkReachable = true;
    // The unguarded rows have reached their wanted state in the offline pass; without resetting
    // the banner the second check would pass even if the call did nothing.
    Prepare(c);
    Call(*facade, c.op);
    EXPECT_EQ(Observe(c.target), c.want);
    if (c.target == Target::Screen) {
        EXPECT_TRUE(manager->minimizedByAdShow);
    }
}

// The expected texts use a default-constructed id set, so the rows hold only while the manager
// under test runs on the same defaults.
const Ad_Ids kIds;
const std::string kInterstitial = "primary interstitial " + kIds.interstitialMainId;
const std::string kRewarded = "primary rewarded " + kIds.primaryRewardedVideoId;

// Only the two hide operations work offline. All full-screen rows land on the primary units,
// including those with Fallback in their name, because the primary ads were loaded at start-up.
// The operation name doubles as the test name, which must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(
    EveryOperation, FacadeOps,
    ::testing::Values(FacadeCase{"ShowBanner1", true, Target::SmallBanner, "shown"},
                      FacadeCase{"HideBanner1", false, Target::SmallBanner, "hidden"},
                      FacadeCase{"ShowLargeBanner", true, Target::LargeBanner, "shown"},
                      FacadeCase{"HideLargeBanner", false, Target::LargeBanner, "hidden"},
                      FacadeCase{"InterstitialAdMainmenu", true, Target::Screen, kInterstitial},
                      FacadeCase{"InterstitialAdGamePlay", true, Target::Screen, kInterstitial},
                      FacadeCase{"ShowShuffledInterstitial", true, Target::Screen, kInterstitial},
                      FacadeCase{"PrimaryRewardedAd", true, Target::Screen, kRewarded},
                      FacadeCase{"PrimaryRewardedInterstitialAd", true, Target::Screen, kRewarded},
                      FacadeCase{"FallbackRewardedAd", true, Target::Screen, kRewarded},
                      FacadeCase{"FallbackVideo", true, Target::Screen, kRewarded},
                      FacadeCase{"ShowAnyRewarded", true, Target::Screen, kRewarded}),
    [](const ::testing::TestParamInfo<FacadeCase>& info) { return std::string(info.param.op); });

TEST(AdsCallAlone, WithoutAnAdManagerEveryOperationDoesNothing) {
    testing_support::LogCapture log;
    engine::World w;
    ASSERT_TRUE(w.LoadSceneFromText("Menu", std::string(R"({"objects": [)") + kFacade + "]}"));
    testing_support::Frames(w, 1);
    AdsCall* facade = AdsCall::Instance();
    ASSERT_NE(facade, nullptr);
    for (const auto& op : facade->type()->ops) {
        // The call passes an empty argument list, so operations with parameters cannot be made
        // this way. CoinsReward is exercised without a pending reward in the CoinRewards tests
        // below.
        if (!op.params.empty() || op.name == "CoinsReward") continue;
        std::string error;
        EXPECT_TRUE(engine::CallOperation(*facade, op.name, {}, &error)) << op.name << ": " << error;
    }
    EXPECT_TRUE(log.errors.empty());
    EXPECT_EQ(engine::ads::Ads().screen.Describe(), "none");
}

// ---------------------------------------------------------------- coin rewards

class CoinRewards : public AdsFixture {
protected:
    AdsCall* facade = nullptr;
    GameManager* game = nullptr;
    engine::Label* rewardText = nullptr;

    // Returns void because the ASSERT macros leave a function with a plain return. The label
    // starts as "-", so that an untouched one can be told from a written one.
    void StartGameplay() {
        Start(std::string(kFacade) + R"(,
            {"id": "gm", "name": "GameManager", "components": [{"type": "GameManager", "levelCompleteRewardTxt": "@reward"}]},
            {"id": "reward", "name": "RewardText", "components": [{"type": "Label", "text": "-"}]})");
        facade = AdsCall::Instance();
        game = GameManager::Instance();
        ASSERT_TRUE(facade && game);
        rewardText = game->levelCompleteRewardTxt.get();
        ASSERT_NE(rewardText, nullptr);
        // With 250 completion coins the two label rules give different texts: 250 + 500 = 750 for
        // a coin reward and 2 x 250 = 500 for a doubled one.
        game->levelCompleteCoins = 250;
    }
    // The rewarded ad the last request asked for, watched to the end.
    void WatchRewarded() {
        Frames(1);
        ASSERT_EQ(Showing(), "primary rewarded " + manager->adIds.primaryRewardedVideoId);
        Finish(ShowEnd::Watched);
    }
};

TEST_F(CoinRewards, PayTheAmountAskedAndShowTheCompletionCoinsPlusAFixed500) {
    StartGameplay();
    // The second amount separates the fixed 500 from the amount asked: for 120 the balance grows
    // by 120, yet the label still reads 750 and not 370.
    for (int amount : {500, 120}) {
        SCOPED_TRACE(amount);
        const int coins = DataController::GetCoins();
        facade->CoinsRewardClicked(amount);
        EXPECT_TRUE(facade->coinsReward);
        EXPECT_EQ(facade->coinsToReward, amount);
        WatchRewarded();
        EXPECT_FALSE(facade->coinsReward);
        EXPECT_EQ(DataController::GetCoins(), coins + amount);
        EXPECT_EQ(rewardText->text, "750");
        EXPECT_EQ(game->levelCompleteCoins, 250);
        // The next round needs a loaded primary rewarded ad again, and load results arrive as
        // frames run.
        Frames(1);
    }
    // A later doubled reward writes twice the completion coins, without the 500.
    game->twoXReward = true;
    facade->ShowAnyRewarded();
    WatchRewarded();
    EXPECT_EQ(rewardText->text, "500");
}

TEST_F(CoinRewards, WithoutAPendingRewardOrWithoutInternetNothingChanges) {
    StartGameplay();
    const int coins = DataController::GetCoins();
    facade->CoinsReward();
    EXPECT_EQ(DataController::GetCoins(), coins);
    EXPECT_EQ(rewardText->text, "-");

    w.networkReachable = false;
    facade->CoinsRewardClicked(300);
    // The offline click must not leave a pending reward, or a later rewarded ad shown for another
    // purpose would pay it.
    EXPECT_FALSE(facade->coinsReward);
    EXPECT_EQ(Showing(), "none");
}

TEST_F(AdsFixture, OnTheMenuTheCoinDisplayShowsTheNewTotalRightAfterACoinReward) {
    Start(std::string(kFacade) + R"(,
        {"id": "menu", "name": "Menu", "components": [{"type": "MainMenuControllerStack", "totalCoinsText": "@coins"}]},
        {"id": "coins", "name": "Coins", "components": [{"type": "Label"}]})");
    auto* coinsText = w.FindByName("Coins")->Find<engine::Label>();
    const int coins = DataController::GetCoins();
    AdsCall::Instance()->CoinsRewardClicked(300);
    Frames(1);
    Finish(ShowEnd::Watched);
    EXPECT_EQ(coinsText->text, std::to_string(coins + 300));
}

TEST_F(AdsFixture, TheShopAsksForARewardedAdAndSetsNoPendingReward) {
    Start(std::string(kFacade) + R"(, {"name": "Shop", "components": [{"type": "ShopController", "freeCoinsonRewarded": 50}]})");
    auto* shop = w.FindFirst<ShopController>();
    ASSERT_NE(shop, nullptr);
    ShopController::giveReward = true;
    shop->EarnFreeCoins();
    // giveReward is static: while true it blocks the request, as the "none" check shows, and it
    // would carry over into later tests if it stayed set.
    ShopController::giveReward = false;
    EXPECT_EQ(Showing(), "none");
    shop->EarnFreeCoins();
    EXPECT_EQ(Showing(), "primary rewarded " + manager->adIds.primaryRewardedVideoId);
    EXPECT_FALSE(AdsCall::Instance()->coinsReward);
}

}  // namespace
