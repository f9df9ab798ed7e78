// The ad manager: start-up, the request rules, load results with their log lines, the reloads on
// ad events, the priority rule on both branches, the app-open ad on return to the foreground with
// minimizedByAdShow, the fallback listener calls, and survival across scene loads.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "ads/ads_call.h"
#include "ads_fixture.h"
#include "core/data_controller.h"
#include "game_object.h"

using ads_testing::AdsFixture;
using engine::ads::ShowEnd;

namespace {

// Both networks record what was asked of them, and the test compares the whole lists, so an
// additional, missing or reordered start-up request fails as well. The fallback calls and the
// primary requests are kept in separate lists, so nothing is checked about their order relative to
// each other.
TEST_F(AdsFixture, StartUpInitialisesBothNetworksAndLoadsTheStartUpUnitsInOrder) {
    Start();
    const Ad_Ids& ids = manager->adIds;
    EXPECT_EQ(fallback().calls(), (std::vector<std::string>{"initialize " + ids.fallbackGameId + " test",
                                                             "load " + ids.fallbackInterstitialPlacement,
                                                             "load " + ids.fallbackRewardedPlacement}));
    EXPECT_EQ(primary().loadRequests(),
              (std::vector<std::string>{"banner " + ids.primarySmallBannerId, "banner " + ids.primaryLargeBannerId,
                                        "interstitial " + ids.interstitialMainId, "rewarded " + ids.primaryRewardedVideoId}));
    ASSERT_TRUE(manager->interstitialMainAd && manager->rewardedAd);
    EXPECT_TRUE(manager->interstitialMainAd->CanShowAd());
    EXPECT_TRUE(manager->rewardedAd->CanShowAd());
    EXPECT_TRUE(fallback().IsReady(ids.fallbackRewardedPlacement));
    // Units that only their own callers request stay empty.
    EXPECT_FALSE(manager->appOpenAd || manager->_largeBannerView2 || manager->interstitialGameAd ||
                 manager->rewardedInterstitialAd);
}

// An offline start skips even the fallback's initialize call, and coming back online does not make
// up for it. The first show therefore meets an empty primary slot and an uninitialised fallback,
// and its lasting result is the primary request, which fills the slot one frame later.
TEST_F(AdsFixture, StartingOfflineLoadsNothingAndTheFirstShowHandsOverToTheFallback) {
    Start("", /*reachable=*/false);
    EXPECT_TRUE(fallback().calls().empty());
    EXPECT_TRUE(primary().loadRequests().empty());

    w.networkReachable = true;
    manager->ShowPriorityRewardedAds();
    const Ad_Ids& ids = manager->adIds;
    // The fallback network was never initialised, so it shows nothing; the primary ad is asked for
    // again in the same call.
    EXPECT_EQ(FallbackCalls("show " + ids.fallbackRewardedPlacement), 1u);
    EXPECT_EQ(PrimaryLoads("rewarded " + ids.primaryRewardedVideoId), 1u);
    Frames(1);
    EXPECT_EQ(Showing(), "none");
    EXPECT_TRUE(manager->minimizedByAdShow);  // the failed show clears it only 3 s later
    ASSERT_TRUE(manager->rewardedAd);
    EXPECT_TRUE(manager->rewardedAd->CanShowAd());
}

// ---------------------------------------------------------------- request rules

// What a slot holds, kept alive so that the old ad can still be asked whether it was destroyed.
struct Held {
    // Shared ownership keeps the old ad's address in use, so a different id really means a
    // different object. The const void type lets ads and banner views be compared through one
    // field.
    std::shared_ptr<const void> id;
    std::function<bool()> destroyed;
};
// An empty slot gives a Held whose id is null, which the tests read as false. Banner views and the
// other ads name their destroyed query differently; if constexpr drops the branch that would not
// compile for the given type. The lambda holds its own shared pointer.
template <class T>
Held Hold(const std::shared_ptr<T>& p) {
    if (!p) return {};
    if constexpr (std::is_same_v<T, engine::ads::BannerView>) return {p, [p] { return p->destroyed(); }};
    else return {p, [p] { return p->IsDestroyed(); }};
}

// State of the slot straight after a repeated request, before any frame runs: null, still holding
// the old but destroyed ad until the new one loads, or already holding a fresh banner view.
enum class After { Emptied, KeptDestroyed, NewView };

struct RequestCase {
    const char* op;
    bool needsInternet;
    After after;
    std::function<Held(AdsController&)> slot;
};

class RequestRules : public AdsFixture, public ::testing::WithParamInterface<RequestCase> {};

// One slot goes through three requests: a first that fills it, one offline and one online. No
// frame runs between the last two, so a load started by the offline one has not arrived when the
// slot is checked against the row's After value.
TEST_P(RequestRules, FollowTheirInternetAndSlotRules) {
    const RequestCase& c = GetParam();
    Start();
    Call(*manager, c.op);
    Frames(1);
    Held old = c.slot(*manager);
    ASSERT_TRUE(old.id) << "the first request did not fill the slot";

    w.networkReachable = false;
    const size_t before = primary().loadRequests().size();
    Call(*manager, c.op);
    // Both checks expect the negation of needsInternet: a request that goes ahead offline adds a
    // load and destroys the ad held so far, and a refused one does neither.
    EXPECT_EQ(primary().loadRequests().size() > before, !c.needsInternet);
    EXPECT_EQ(old.destroyed(), !c.needsInternet);
    if (c.needsInternet) {
        EXPECT_EQ(c.slot(*manager).id, old.id);
    }

    w.networkReachable = true;
    Call(*manager, c.op);
    EXPECT_TRUE(old.destroyed());
    Held now = c.slot(*manager);
    switch (c.after) {
        case After::Emptied: EXPECT_FALSE(now.id); break;
        case After::KeptDestroyed: EXPECT_EQ(now.id, old.id); break;
        case After::NewView: EXPECT_TRUE(now.id && now.id != old.id); break;
    }
    Frames(1);
    Held loaded = c.slot(*manager);
    ASSERT_TRUE(loaded.id);
    EXPECT_NE(loaded.id, old.id);
    EXPECT_FALSE(loaded.destroyed());
}

// The banner and app-open requests test the internet, while the interstitial and rewarded requests
// go out regardless. A banner view is created at once, so its slot has a new object before
// anything has loaded; the other kinds get their new ad when the load result comes.
INSTANTIATE_TEST_SUITE_P(
    EveryUnit, RequestRules,
    ::testing::Values(
        RequestCase{"RequestAppOpenAd", true, After::Emptied, [](AdsController& m) { return Hold(m.appOpenAd); }},
        RequestCase{"RequestSmallBanner", true, After::NewView, [](AdsController& m) { return Hold(m._smallBannerView); }},
        RequestCase{"RequestLargeBanner", true, After::NewView, [](AdsController& m) { return Hold(m._largeBannerView); }},
        RequestCase{"RequestLargeBanner2", true, After::NewView, [](AdsController& m) { return Hold(m._largeBannerView2); }},
        RequestCase{"RequestInterstitialMainAd", false, After::KeptDestroyed,
                    [](AdsController& m) { return Hold(m.interstitialMainAd); }},
        RequestCase{"RequestInterstitialGameAd", false, After::KeptDestroyed,
                    [](AdsController& m) { return Hold(m.interstitialGameAd); }},
        RequestCase{"RequestRewardedAd", false, After::Emptied, [](AdsController& m) { return Hold(m.rewardedAd); }},
        RequestCase{"RequestRewardedInterstitialAd", false, After::Emptied,
                    [](AdsController& m) { return Hold(m.rewardedInterstitialAd); }}),
    [](const ::testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.op); });

// Both views use the same ad unit id, so they can only be told apart as objects. Renewing the
// first must not destroy the second, which a shared slot or view would do.
TEST_F(AdsFixture, TheTwoLargeBannersNeverShareAView) {
    Start();
    manager->RequestLargeBanner2();
    auto second = manager->_largeBannerView2;
    ASSERT_TRUE(second);
    EXPECT_NE(second, manager->_largeBannerView);
    EXPECT_EQ(second->adUnitId(), manager->_largeBannerView->adUnitId());
    manager->RequestLargeBanner();
    EXPECT_FALSE(second->destroyed());
    EXPECT_EQ(manager->_largeBannerView2, second);
}

// ---------------------------------------------------------------- load results

TEST_F(AdsFixture, LoadResultsWriteTheirLogLinesAndFailuresAreNotRetried) {
    Start();
    const Ad_Ids& ids = manager->adIds;
    struct Case {
        const char* op;
        std::string unit;
        bool fill;
        bool error;  // error line, else information line
        // Compared as a prefix, because a loaded line goes on with response details after the
        // brace.
        std::string start;
    };
    const std::string noFill = "Code: 3, Message: No fill.";
    // Interstitial failures are expected as information lines with the message alone, whereas
    // app-open and rewarded failures are error lines that also carry the code.
    const std::vector<Case> cases = {
        {"RequestAppOpenAd", ids.primaryAppOpenId, false, true, "app open ad failed to load an ad with error : " + noFill},
        {"RequestAppOpenAd", ids.primaryAppOpenId, true, false, "App open ad loaded with response : {"},
        {"RequestInterstitialMainAd", ids.interstitialMainId, false, false, "Interstitial ad failed to load with error: No fill."},
        {"RequestInterstitialGameAd", ids.interstitialGameId, false, false, "Interstitial ad failed to load with error: No fill."},
        {"RequestRewardedAd", ids.primaryRewardedVideoId, false, true, "Rewarded ad failed to load an ad with error : " + noFill},
        {"RequestRewardedAd", ids.primaryRewardedVideoId, true, false, "Rewarded ad loaded with response : {"},
        {"RequestRewardedInterstitialAd", ids.interstitialRewardedId, false, true,
         "Rewarded ad failed to load an ad with error : " + noFill},
        {"RequestRewardedInterstitialAd", ids.interstitialRewardedId, true, false, "Rewarded ad loaded with response : {"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + (c.fill ? " fill" : " no fill"));
        // Cleared for each row, since rows for different units expect the same text and an older
        // line would satisfy the check.
        log.infos.clear();
        log.errors.clear();
        primary().SetFill(c.unit, c.fill);
        Call(*manager, c.op);
        // Counted after the call, so the request just made is included and any growth in the five
        // frames after the failure would be a retry.
        const size_t requests = primary().loadRequests().size();
        Frames(1);
        const auto& lines = c.error ? log.errors : log.infos;
        const bool found = std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(c.start, 0) == 0; });
        EXPECT_TRUE(found) << "no line starting with \"" << c.start << "\"";
        if (!c.fill) {
            Frames(5);
            EXPECT_EQ(primary().loadRequests().size(), requests);  // no retry
        }
    }
    // Results without an ad and without an error.
    log.infos.clear();
    log.errors.clear();
    // Neither an ad nor an error is a third outcome, handed to the callbacks directly. The
    // interstitial callback has a separate line for it, while the rewarded one keeps its usual
    // wording.
    manager->InterstitialMainCallbacks(nullptr, std::nullopt);
    manager->RewardedAdsCallbacks(nullptr, std::nullopt);
    EXPECT_TRUE(InfoLogged("Interstitial ad failed to load."));
    EXPECT_TRUE(ErrorLogged("Rewarded ad failed to load an ad with error : "));
}

// ---------------------------------------------------------------- events and the priority rule

TEST_F(AdsFixture, MainInterstitialReloadsWhileOnScreenAndItsCloseClearsTheFlagThreeSecondsLater) {
    Start();
    const std::string unit = manager->adIds.interstitialMainId;
    auto shown = manager->interstitialMainAd;
    manager->ShowPriorityInterstitialAds();
    EXPECT_TRUE(manager->minimizedByAdShow);
    EXPECT_EQ(Showing(), "primary interstitial " + unit);
    EXPECT_EQ(FallbackCalls("show " + manager->adIds.fallbackInterstitialPlacement), 0u);

    const size_t loads = PrimaryLoads("interstitial " + unit);
    Frames(1);  // opened
    EXPECT_TRUE(w.appPaused());
    EXPECT_EQ(PrimaryLoads("interstitial " + unit), loads + 1);
    // The reload destroys the shown ad's object while the ad itself stays on screen until Finish
    // ends it.
    EXPECT_TRUE(shown->IsDestroyed());
    Frames(1);  // the new one loaded in the background
    ASSERT_NE(manager->interstitialMainAd, shown);
    EXPECT_TRUE(manager->interstitialMainAd->CanShowAd());

    Finish(ShowEnd::Closed);
    EXPECT_FALSE(w.appPaused());
    EXPECT_EQ(Showing(), "none");
    // At 60 frames a second the 3 s delay is 180 frames: the flag must survive frame 179 and be
    // down after the next one.
    Frames(179);
    EXPECT_TRUE(manager->minimizedByAdShow);
    Frames(1);
    EXPECT_FALSE(manager->minimizedByAdShow);
}

// These two units are not part of the start-up loads, so each row first requests its own. The load
// count thus reads 1 after the show has opened and 2 once the ad has closed, unlike the main
// interstitial, which reloads on opening.
TEST_F(AdsFixture, GameInterstitialAndRewardedInterstitialReloadOnCloseAndHoldTheFlagLikeEveryShow) {
    Start();
    const Ad_Ids& ids = manager->adIds;
    struct Case {
        const char* request;
        const char* show;
        std::string load;
    };
    for (const Case& c : {Case{"RequestInterstitialGameAd", "ShowInterstitialGamePrimary", "interstitial " + ids.interstitialGameId},
                          Case{"RequestRewardedInterstitialAd", "ShowRewardedInterstitialAdPrimary",
                               "rewarded-interstitial " + ids.interstitialRewardedId}}) {
        SCOPED_TRACE(c.show);
        Call(*manager, c.request);
        Frames(1);
        Call(*manager, c.show);
        Frames(1);
        ASSERT_NE(Showing(), "none");
        EXPECT_EQ(PrimaryLoads(c.load), 1u);  // not reloaded on opening
        Finish(ShowEnd::Watched);
        EXPECT_EQ(PrimaryLoads(c.load), 2u);
        EXPECT_TRUE(manager->minimizedByAdShow);
        Seconds(3);
        EXPECT_FALSE(manager->minimizedByAdShow);
    }
}

struct PriorityCase {
    const char* name;
    bool rewarded;
    bool primaryFills;
};

class PriorityRule : public AdsFixture, public ::testing::WithParamInterface<PriorityCase> {};

TEST_P(PriorityRule, PrimaryFirstElseFallbackAndAPrimaryRequestInTheSameCall) {
    const PriorityCase& c = GetParam();
    const Ad_Ids defaults;
    const std::string unit = c.rewarded ? defaults.primaryRewardedVideoId : defaults.interstitialMainId;
    const std::string load = (c.rewarded ? "rewarded " : "interstitial ") + unit;
    const std::string placement = c.rewarded ? defaults.fallbackRewardedPlacement : defaults.fallbackInterstitialPlacement;
    // Has to come before Start, because the start-up load decides whether the primary slot is
    // filled when the show is called.
    if (!c.primaryFills) primary().SetFill(unit, false);
    Start();
    const size_t loads = PrimaryLoads(load);

    auto show = [&] { c.rewarded ? manager->ShowPriorityRewardedAds() : manager->ShowPriorityInterstitialAds(); };
    w.networkReachable = false;
    show();
    // Offline the show stops before it touches anything: no flag, no ad and no request, so a
    // refused show cannot suppress a later app-open ad.
    EXPECT_FALSE(manager->minimizedByAdShow);
    EXPECT_EQ(Showing(), "none");
    EXPECT_EQ(PrimaryLoads(load), loads);

    w.networkReachable = true;
    show();
    EXPECT_TRUE(manager->minimizedByAdShow);
    if (c.primaryFills) {
        EXPECT_EQ(Showing(), (c.rewarded ? "primary rewarded " : "primary interstitial ") + unit);
        EXPECT_EQ(FallbackCalls("show " + placement), 0u);
        // No frame has run since the show, so the main interstitial's reload on opening is not
        // counted here.
        EXPECT_EQ(PrimaryLoads(load), loads);
    } else {
        EXPECT_EQ(Showing(), "fallback " + placement);
        EXPECT_EQ(FallbackCalls("show " + placement), 1u);
        EXPECT_EQ(PrimaryLoads(load), loads + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(BothBranches, PriorityRule,
                         ::testing::Values(PriorityCase{"InterstitialPrimary", false, true},
                                           PriorityCase{"InterstitialFallback", false, false},
                                           PriorityCase{"RewardedPrimary", true, true},
                                           PriorityCase{"RewardedFallback", true, false}),
                         [](const ::testing::TestParamInfo<PriorityCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- app-open ad and minimizedByAdShow

TEST_F(AdsFixture, AReturnWithinThreeSecondsOfAPriorityAdLoadsNoAppOpenAd) {
    Start();
    const std::string appOpen = "app-open " + manager->adIds.primaryAppOpenId;
    manager->ShowPriorityInterstitialAds();
    Frames(1);
    Finish(ShowEnd::Closed);  // the ad's own return to the foreground
    w.SetAppPaused(true);     // and the player leaves and comes back
    w.SetAppPaused(false);
    EXPECT_EQ(PrimaryLoads(appOpen), 0u);

    Seconds(3);
    EXPECT_FALSE(manager->minimizedByAdShow);
    w.SetAppPaused(true);
    EXPECT_EQ(PrimaryLoads(appOpen), 0u);  // leaving does nothing
    w.SetAppPaused(false);
    EXPECT_EQ(PrimaryLoads(appOpen), 1u);
}

// A rewarded ad, then within 3 s a second full-screen ad of any kind: closing the second shows no
// app-open ad, and the flag lasts 3 s from the second close (the first close's reset is dropped).
TEST_F(AdsFixture, EveryFullScreenShowHoldsTheFlagUntilThreeSecondsAfterTheLastCloses) {
    for (const char* second : {"ShowPriorityInterstitialAds", "ShowInterstitialMainPrimary", "ShowRewardedAdPrimary",
                               "ShowFallbackInterstitial", "ShowFallbackRewarded"}) {
        SCOPED_TRACE(second);
        engine::World fresh;  // each case with its own networks
        ASSERT_TRUE(fresh.LoadSceneFromText("Gameplay", ads_testing::SceneText()));
        AdsController* m = AdsController::Instance();
        ASSERT_NE(m, nullptr);
        auto frames = [&](int n) { testing_support::Frames(fresh, n, ads_testing::kFrame); };
        frames(2);
        const std::string appOpen = "app-open " + m->adIds.primaryAppOpenId;
        auto appOpenLoads = [&] {
            const auto& r = engine::ads::Primary().loadRequests();
            return std::count(r.begin(), r.end(), appOpen);
        };

        m->ShowPriorityRewardedAds();
        frames(1);
        ASSERT_TRUE(engine::ads::Ads().screen.Finish(ShowEnd::Watched));
        frames(60);  // a second later the next ad
        Call(*m, second);
        frames(1);
        ASSERT_NE(engine::ads::Ads().screen.Describe(), "none");
        ASSERT_TRUE(engine::ads::Ads().screen.Finish(ShowEnd::Closed));
        frames(1);
        EXPECT_FALSE(fresh.appPaused());
        EXPECT_EQ(appOpenLoads(), 0);
        // Timeline in frames: the second ad closes 61 after the first, so the first reset would be
        // due 119 later. At 171 after the second close the flag still stands, which proves that
        // reset was dropped; at 181, just past the 180 of the second delay, it is down.
        frames(170);
        EXPECT_TRUE(m->minimizedByAdShow);
        frames(10);
        EXPECT_FALSE(m->minimizedByAdShow);
        fresh.SetAppPaused(true);
        fresh.SetAppPaused(false);
        EXPECT_EQ(appOpenLoads(), 1);
    }
}

TEST_F(AdsFixture, TheFlagResetWaitsWhileGameTimeIsFrozen) {
    Start();
    manager->ShowPriorityInterstitialAds();
    Frames(1);
    w.timeScale = 0;  // a panel holds game time while the ad closes
    Finish(ShowEnd::Closed);
    // Ten seconds is over three times the delay, so a timer on real time would have cleared the
    // flag. The full 180 frames are still needed once time runs again, so none of the frozen time
    // counts.
    Seconds(10);
    EXPECT_TRUE(manager->minimizedByAdShow);
    w.timeScale = 1;
    Frames(179);
    EXPECT_TRUE(manager->minimizedByAdShow);
    Frames(1);
    EXPECT_FALSE(manager->minimizedByAdShow);
}

// The parameter is the primary network's load delay in seconds.
class AppOpenDelay : public AdsFixture, public ::testing::WithParamInterface<double> {};

TEST_P(AppOpenDelay, ShowsHalfASecondAfterItsLoadSucceedsAndItsCloseShowsNoOther) {
    Start();
    const std::string unit = manager->adIds.primaryAppOpenId;
    // Set after Start, so the start-up requests were made without it.
    primary().config.loadDelay = GetParam();
    w.SetAppPaused(true);
    w.SetAppPaused(false);
    // A 2 s delay is 120 frames; rounding guards against a quotient a little below that. A delay
    // of 0 gives 0 frames and is raised to 1, because even an immediate load reports on a frame.
    Frames(std::max(1, static_cast<int>(std::lround(GetParam() / ads_testing::kFrame))));
    ASSERT_TRUE(manager->appOpenAd) << "not loaded after its delay";
    // The half second is 30 frames counted from the successful load, not from the return: with the
    // 2 s delay the ad appears at about frame 150.
    Frames(29);
    EXPECT_EQ(Showing(), "none");
    Frames(1);
    EXPECT_EQ(Showing(), "primary app-open " + unit);
    EXPECT_TRUE(manager->minimizedByAdShow);

    Frames(1);
    Finish(ShowEnd::Closed);
    // Closing the app-open ad is itself a return to the foreground; the raised flag keeps it from
    // requesting another, so the count stays at 1.
    EXPECT_EQ(PrimaryLoads("app-open " + unit), 1u);
    Seconds(3);
    EXPECT_FALSE(manager->minimizedByAdShow);
}

INSTANTIATE_TEST_SUITE_P(LoadDelays, AppOpenDelay, ::testing::Values(0.0, 2.0));

TEST_F(AdsFixture, AnAppOpenAdLoadedBehindAFrozenPanelShowsOnlyOnceTimeRuns) {
    Start();
    w.timeScale = 0;
    w.SetAppPaused(true);
    w.SetAppPaused(false);
    Frames(1);
    ASSERT_TRUE(manager->appOpenAd);
    // The load came through while time was frozen, as the filled slot shows, but the half-second
    // wait runs on game time and makes no progress in these 5 s.
    Seconds(5);
    EXPECT_EQ(Showing(), "none");
    w.timeScale = 1;
    Frames(29);
    EXPECT_EQ(Showing(), "none");
    Frames(1);
    EXPECT_EQ(Showing(), "primary app-open " + manager->adIds.primaryAppOpenId);
}

// ---------------------------------------------------------------- fallback completions

struct CompletionCase {
    const char* name;
    bool rewardedPlacement;
    ShowEnd end;
    bool pays;
    bool reloads;
};

class FallbackCompletion : public AdsFixture, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(FallbackCompletion, PaysAndReloadsByPlacementAndStateAndAlwaysClearsTheFlag) {
    const CompletionCase& c = GetParam();
    const Ad_Ids defaults;
    primary().SetFill(std::nullopt, false);  // every show goes to the fallback network
    Start(R"({"id": "facade", "name": "Facade", "components": [{"type": "AdsCall"}]})");
    AdsCall* facade = AdsCall::Instance();
    ASSERT_NE(facade, nullptr);
    facade->coinsReward = true;  // a pending reward that only a completed rewarded video pays
    facade->coinsToReward = 40;
    const int coins = DataController::GetCoins();
    const std::string placement = c.rewardedPlacement ? defaults.fallbackRewardedPlacement : defaults.fallbackInterstitialPlacement;
    c.rewardedPlacement ? manager->ShowPriorityRewardedAds() : manager->ShowPriorityInterstitialAds();
    Frames(1);
    ASSERT_EQ(Showing(), "fallback " + placement);
    EXPECT_TRUE(w.appPaused());
    // Read while the ad is on screen, so the difference later is due to its ending and not to the
    // show.
    const size_t loads = FallbackCalls("load " + placement);

    Finish(c.end);
    EXPECT_FALSE(w.appPaused());
    EXPECT_EQ(DataController::GetCoins(), coins + (c.pays ? 40 : 0));
    // An unpaid ending leaves the reward pending, and a paid one clears it, so the 40 coins cannot
    // be paid twice.
    EXPECT_EQ(facade->coinsReward, !c.pays);
    EXPECT_EQ(FallbackCalls("load " + placement), loads + (c.reloads ? 1 : 0));
    EXPECT_EQ(InfoLogged("Rewards here"), c.pays);
    Frames(179);
    EXPECT_TRUE(manager->minimizedByAdShow);
    Frames(1);
    EXPECT_FALSE(manager->minimizedByAdShow);
}

// Payment needs both the rewarded placement and a watched ending: the watched interstitial pays
// nothing. The rewarded placement reloads only after a watched ending, the interstitial after a
// skipped one too.
INSTANTIATE_TEST_SUITE_P(
    PlacementsAndStates, FallbackCompletion,
    ::testing::Values(CompletionCase{"RewardedCompleted", true, ShowEnd::Watched, true, true},
                      CompletionCase{"RewardedSkipped", true, ShowEnd::Skipped, false, false},
                      CompletionCase{"RewardedUnknown", true, ShowEnd::Closed, false, false},
                      CompletionCase{"InterstitialCompleted", false, ShowEnd::Watched, false, true},
                      CompletionCase{"InterstitialSkipped", false, ShowEnd::Skipped, false, true}),
    [](const ::testing::TestParamInfo<CompletionCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- across scene loads

TEST(AdsControllerLife, ASecondManagerRemovesItselfAndTheNetworksStartOnce) {
    testing_support::SceneDir dir;
    dir.Write("Menu.json", ads_testing::SceneText());
    engine::WorldOptions options;
    options.sceneDir = dir.path();
    engine::World w(options);
    w.LoadScene("Menu");
    testing_support::Frames(w, 3);
    AdsController* first = AdsController::Instance();
    ASSERT_NE(first, nullptr);

    // The reloaded scene brings its own AdsController, which meets the one that survived from the
    // first load.
    w.LoadScene("Menu");
    testing_support::Frames(w, 3);
    int managers = 0;
    for (const auto& o : w.objects())
        if (!o->destroyed() && o->Find<AdsController>()) ++managers;
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(AdsController::Instance(), first);
    const auto& calls = engine::ads::Fallback().calls();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("initialize", 0) == 0; }), 1);
    // The four start-up requests: two banners, the main interstitial and the rewarded ad. A second
    // manager that requested anything before removing itself would raise the number.
    EXPECT_EQ(engine::ads::Primary().loadRequests().size(), 4u);
}

TEST(AdsControllerLife, AMissingConfigurationGivesOneErrorAndTheTestIds) {
    testing_support::LogCapture log;
    engine::World w;
    ASSERT_TRUE(w.LoadSceneFromText(
        "Menu", R"({"objects": [{"name": "Ads", "components": [{"type": "AdsController", "adIdsAsset": "config/none.json"}]}]})"));
    testing_support::Frames(w, 2);
    AdsController* m = AdsController::Instance();
    ASSERT_NE(m, nullptr);
    // One error exactly, so the missing file is reported once and the start-up that follows on the
    // built-in ids adds no errors of its own.
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(m->adIds.interstitialMainId, Ad_Ids{}.interstitialMainId);
    EXPECT_TRUE(m->interstitialMainAd);
}

}  // namespace
