// A full-screen ad of either network holds the world still: no game time, no physics, per-frame
// or first-frame steps, no timed sequences or delayed calls, no scene load, until the ad closes;
// its own reports and the app's pause notices still arrive. Banners hold nothing.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../platform/test_support.h"
#include "component.h"
#include "game_object.h"
#include "platform/ads/ad_services.h"
#include "world.h"

using namespace engine::ads;

namespace {

// Shows ads and checks which parts of the world stand still beneath them. The fixture loads a
// scene with the ad pump and HeldProbe, whose counters grow as the world calls it, and starts a
// sequence and a delayed call on the probe. A helper then loads and shows an ad, frames run, and
// the counts before and after are compared. The ad stays up until the test calls Finish on the
// shared screen, so a test sets how long the hold lasts.
constexpr float kFrame = 1.0f / 60.0f;

// Counts what the world runs for it.
class HeldProbe : public engine::Component {
public:
    int frames = 0, physicsSteps = 0, sequenceTicks = 0, delayedCalls = 0;
    std::vector<bool> pauses;
    void OnFrame() override { ++frames; }
    void OnPhysicsStep() override { ++physicsSteps; }
    void OnAppPause(bool paused) override { pauses.push_back(paused); }
    void Tick() { ++delayedCalls; }
    // Has no exit, so it is still waiting whenever an ad opens. The count follows the wait, so
    // starting the sequence adds nothing until the world resumes it.
    engine::Sequence Ticking() {
        for (;;) {
            co_await engine::NextFrame{};
            ++sequenceTicks;
        }
    }
    static void Describe(engine::TypeBuilder<HeldProbe>& t) { t.op("Tick", &HeldProbe::Tick); }
};
ENGINE_COMPONENT(HeldProbe)

struct FullScreenCase {
    const char* name;
    std::function<void()> show;  // loads one ad and shows it
};

// The load callback writes to a local by reference, so the frame that delivers the ad has to run
// before this returns. The pointer is dropped at the end, yet the ad stays on screen until Finish.
void LoadAndShowPrimary(engine::World& w, FullScreenKind kind) {
    std::shared_ptr<FullScreenAd> ad;
    auto keep = [&](auto a, auto) { ad = a; };
    switch (kind) {
        case FullScreenKind::AppOpen: AppOpenAd::Load("unit", ScreenOrientation::Landscape, {}, keep); break;
        case FullScreenKind::Interstitial: InterstitialAd::Load("unit", {}, keep); break;
        case FullScreenKind::Rewarded: RewardedAd::Load("unit", {}, keep); break;
        case FullScreenKind::RewardedInterstitial: RewardedInterstitialAd::Load("unit", {}, keep); break;
    }
    testing_support::Frames(w, 1, kFrame);
    ASSERT_TRUE(ad);
    // The downcasts hold because the same kind chose the loader above. The two rewarded kinds also
    // take a reward callback, which has nothing to do here.
    switch (kind) {
        case FullScreenKind::AppOpen: static_cast<AppOpenAd&>(*ad).Show(); break;
        case FullScreenKind::Interstitial: static_cast<InterstitialAd&>(*ad).Show(); break;
        case FullScreenKind::Rewarded: static_cast<RewardedAd&>(*ad).Show([](const Reward&) {}); break;
        case FullScreenKind::RewardedInterstitial:
            static_cast<RewardedInterstitialAd&>(*ad).Show([](const Reward&) {});
            break;
    }
}

// One object fills all three listener roles. Only the start and the completion of a show are
// recorded, since their order is what the test compares.
class FallbackListener : public FallbackInitializationListener, public FallbackLoadListener, public FallbackShowListener {
public:
    std::vector<std::string> heard;
    void OnInitializationComplete() override {}
    void OnInitializationFailed(FallbackInitializationError, const std::string&) override {}
    void OnFallbackAdLoaded(const std::string&) override {}
    void OnFallbackAdFailedToLoad(const std::string&, FallbackLoadError, const std::string&) override {}
    void OnFallbackShowFailure(const std::string&, FallbackShowError, const std::string&) override {}
    void OnFallbackShowStart(const std::string&) override { heard.push_back("start"); }
    void OnFallbackShowClick(const std::string&) override {}
    void OnFallbackShowComplete(const std::string&, FallbackShowCompletionState) override { heard.push_back("complete"); }
};

class WorldHeld : public ::testing::Test {
protected:
    engine::World w;
    HeldProbe* probe = nullptr;
    std::shared_ptr<FallbackListener> fallbackListener = std::make_shared<FallbackListener>();

    void SetUp() override {
        ASSERT_TRUE(w.LoadSceneFromText(
            "Test", R"({"objects": [{"name": "Host", "components": [{"type": "AdNetworkPump"}, {"type": "HeldProbe"}]}]})"));
        probe = w.FindFirst<HeldProbe>();
        // This frame runs before the timers are set, so the half second counts from here: 30
        // frames of a sixtieth.
        Frames(1);
        probe->StartSequence(probe->Ticking());
        probe->CallLater("Tick", 0.5);
    }
    void Frames(int n) { testing_support::Frames(w, n, kFrame); }

    // Each step needs the one before it to have reported, hence a frame after Initialize and one
    // after Load. None follows Show, so the caller can check the hold before any frame has run.
    void ShowFallback() {
        Fallback().Initialize("game", true, fallbackListener);
        Frames(1);
        Fallback().Load("video", fallbackListener);
        Frames(1);
        Fallback().Show("video", fallbackListener);
    }

    struct Counts {
        double gameTime;
        int frames, physicsSteps, sequenceTicks, delayedCalls;
        // Game time is compared exactly as well: a held world must add nothing, not even a
        // rounding error.
        bool operator==(const Counts&) const = default;
    };
    Counts Now() const {
        return {w.gameTime(), probe->frames, probe->physicsSteps, probe->sequenceTicks, probe->delayedCalls};
    }
};

}  // namespace

TEST_F(WorldHeld, EveryFullScreenAdStopsTheWorldUntilItClosesAndItsReportsStillArrive) {
    const std::vector<FullScreenCase> cases{
        {"app-open", [&] { LoadAndShowPrimary(w, FullScreenKind::AppOpen); }},
        {"interstitial", [&] { LoadAndShowPrimary(w, FullScreenKind::Interstitial); }},
        {"rewarded", [&] { LoadAndShowPrimary(w, FullScreenKind::Rewarded); }},
        {"rewarded interstitial", [&] { LoadAndShowPrimary(w, FullScreenKind::RewardedInterstitial); }},
        {"fallback video", [&] { ShowFallback(); }},
    };
    for (const FullScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        probe->pauses.clear();
        fallbackListener->heard.clear();
        c.show();
        ASSERT_TRUE(w.worldHeld());
        const Counts before = Now();
        const double realBefore = w.realTime();
        Frames(120);
        EXPECT_EQ(Now(), before);
        EXPECT_DOUBLE_EQ(w.deltaTime(), 0.0);
        EXPECT_NEAR(w.realTime() - realBefore, 2.0, 1e-3);
        EXPECT_EQ(probe->pauses, std::vector<bool>{true});  // the opening report went through

        ASSERT_TRUE(Ads().screen.Finish(ShowEnd::Watched));
        EXPECT_FALSE(w.worldHeld());
        Frames(1);
        EXPECT_EQ(probe->pauses, (std::vector<bool>{true, false}));
        // Exactly one more: the 120 frames spent under the ad are not made up afterwards.
        EXPECT_EQ(probe->frames, before.frames + 1);
        EXPECT_GT(probe->sequenceTicks, before.sequenceTicks);
        EXPECT_GT(w.gameTime(), before.gameTime);
        if (std::string(c.name) == "fallback video") {
            EXPECT_EQ(fallbackListener->heard, (std::vector<std::string>{"start", "complete"}));
        }
    }
}

// The frames that count are 15 before the ad, 1 inside the loading helper and 12 after closing:
// 28, short of the 30 that half a second needs. Three more make 31. The 600 frames under the ad
// are ten seconds of real time, so a timer running there would have fired long before.
TEST_F(WorldHeld, ADelayedCallDueUnderTheAdWaitsForTheRestOfItsGameTime) {
    Frames(15);  // a quarter of the half second has gone
    LoadAndShowPrimary(w, FullScreenKind::Interstitial);
    Frames(600);
    EXPECT_EQ(probe->delayedCalls, 0);
    Ads().screen.Finish(ShowEnd::Closed);
    Frames(12);
    EXPECT_EQ(probe->delayedCalls, 0);
    Frames(3);
    EXPECT_EQ(probe->delayedCalls, 1);
}

TEST_F(WorldHeld, ASceneLoadAskedUnderTheAdHappensOnceItCloses) {
    LoadAndShowPrimary(w, FullScreenKind::Interstitial);
    w.LoadScene("Elsewhere");  // no such file: a load that ran would log an error
    testing_support::LogCapture log;
    Frames(5);
    // An error here would mean the load ran under the ad; the one expected after closing shows
    // that the request was kept and not dropped.
    EXPECT_TRUE(log.errors.empty());
    Ads().screen.Finish(ShowEnd::Closed);
    Frames(1);
    EXPECT_TRUE(log.HasError("scene Elsewhere"));
}

TEST_F(WorldHeld, BannersAndAShowThatFailsHoldNothing) {
    auto banner = std::make_shared<BannerView>("unit", AdSize::Banner(), BannerPosition::Bottom);
    banner->LoadAd({});
    Frames(1);
    banner->Show();
    // Makes the show fail while the load still succeeds, so there is an ad to call Show on.
    Primary().config.ending = ShowEnding{ShowEnd::Failed, 0};
    std::shared_ptr<InterstitialAd> ad;
    InterstitialAd::Load("unit", {}, [&](auto a, auto) { ad = a; });
    Frames(1);
    ad->Show();
    const int frames = probe->frames;
    Frames(10);
    EXPECT_FALSE(w.worldHeld());
    EXPECT_EQ(probe->frames, frames + 10);
    // The banner is still up after the ten frames, so the world ran on with an ad in view and not
    // over an empty screen.
    EXPECT_FALSE(Primary().VisibleBanners().empty());
}
