// The two ad network back ends on their own: load outcomes and delays, the reports of a
// full-screen show and how it ends, the fallback network's listener calls, and the shared screen.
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

// Sixty of these make one second, which the delay tests count on when they stop one frame short of
// a limit.
constexpr float kFrame = 1.0f / 60.0f;

// Records what the app hears from the world.
class PauseProbe : public engine::Component {
public:
    // Kept in order of arrival, so a test can check that a pause came once and was followed by its
    // resume, not merely the final state.
    std::vector<bool> pauses;
    void OnAppPause(bool paused) override { pauses.push_back(paused); }
    static void Describe(engine::TypeBuilder<PauseProbe>&) {}
};
// Registration lets the scene text in SetUp create the probe by its type name.
ENGINE_COMPONENT(PauseProbe)

class Networks : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so time scale, reachability and the
    // probe's record start afresh.
    engine::World w;
    PauseProbe* probe = nullptr;

    void SetUp() override {
        ASSERT_TRUE(w.LoadSceneFromText(
            "Test", R"({"objects": [{"name": "Host", "components": [{"type": "AdNetworkPump"}, {"type": "PauseProbe"}]}]})"));
        // A borrowed pointer: the scene's object owns the probe, and it stays good because no test
        // here loads another scene.
        probe = w.FindFirst<PauseProbe>();
    }
    void Frames(int n) { testing_support::Frames(w, n, kFrame); }
};

// ---------------------------------------------------------------- primary

TEST_F(Networks, PrimaryLoadOutcomes) {
    struct Case {
        const char* name;
        std::string unit;
        bool fill;
        bool reachable;
        int errorCode;  // -1: an ad
    };
    for (const Case& c : {Case{"fill", "unit-a", true, true, -1}, Case{"no fill", "unit-b", false, true, 3},
                          Case{"offline", "unit-c", true, false, 2}, Case{"empty unit id", "", true, true, 1}}) {
        SCOPED_TRACE(c.name);
        // Each case uses its own unit id, so the refusal set for "unit-b" cannot spill into
        // another case. The empty id has fill and a network, which leaves the id itself as the
        // sole cause of error 1.
        Primary().SetFill(c.unit, c.fill);
        w.networkReachable = c.reachable;
        std::shared_ptr<InterstitialAd> got;
        std::optional<LoadAdError> error;
        int calls = 0;
        // The callback writes to locals of this loop pass by reference, so the frame that delivers
        // it has to run before the pass ends.
        InterstitialAd::Load(c.unit, AdRequest{}, [&](std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError> e) {
            ++calls;
            got = std::move(ad);
            error = std::move(e);
        });
        EXPECT_EQ(calls, 0);  // never inside the request
        Frames(1);
        ASSERT_EQ(calls, 1);
        if (c.errorCode < 0) {
            ASSERT_TRUE(got);
            EXPECT_FALSE(error);
            EXPECT_TRUE(got->CanShowAd());
            EXPECT_EQ(got->GetResponseInfo().adUnitId, c.unit);
        } else {
            EXPECT_FALSE(got);
            ASSERT_TRUE(error);
            EXPECT_EQ(error->code, c.errorCode);
            EXPECT_NE(error->ToString().find(error->GetMessage()), std::string::npos);
        }
    }
}

// With the time scale at 0, 120 frames add no game time, so a one-second delay does not move. At
// scale 1, 59 frames give about 0.98 s and the sixtieth completes the second.
TEST_F(Networks, LoadDelayCountsGameTime) {
    Primary().config.loadDelay = 1.0;
    bool loaded = false;
    RewardedAd::Load("unit", AdRequest{}, [&](auto ad, auto) { loaded = ad != nullptr; });
    w.timeScale = 0;
    Frames(120);
    EXPECT_FALSE(loaded);
    w.timeScale = 1;
    Frames(59);
    EXPECT_FALSE(loaded);
    Frames(1);
    EXPECT_TRUE(loaded);
}

struct EndCase {
    ShowEnd end;
    std::vector<std::string> reports;  // after "opened"
};

// Runs the same show once for each way it can end; the parameter holds the ending and the reports
// expected from it.
class PrimaryShowEnds : public Networks, public ::testing::WithParamInterface<EndCase> {};

TEST_P(PrimaryShowEnds, ReportInOrderAndSendTheAppAwayAndBack) {
    std::shared_ptr<RewardedAd> ad;
    RewardedAd::Load("unit", AdRequest{}, [&](auto a, auto) { ad = a; });
    Frames(1);
    ASSERT_TRUE(ad);
    std::vector<std::string> heard;
    // The handlers are set before Show, and all write to one list, so the test checks the order
    // between different callbacks as well as their number.
    ad->onOpened = [&] { heard.push_back("opened"); };
    ad->onClosed = [&] { heard.push_back("closed"); };
    ad->onFailedToShow = [&](const AdError&) { heard.push_back("failed"); };
    ad->Show([&](const Reward&) { heard.push_back("reward"); });
    EXPECT_EQ(Ads().screen.Describe(), "primary rewarded unit");
    EXPECT_FALSE(ad->CanShowAd());  // one show per load
    Frames(1);
    EXPECT_EQ(heard, std::vector<std::string>{"opened"});
    // The pause reaches components in the same frame as the opened report, one frame after Show
    // was called.
    EXPECT_EQ(probe->pauses, std::vector<bool>{true});

    ad->Destroy();  // destroyed on screen: it still finishes its show
    // Finishing frees the screen at once, while the closing reports and the resume wait for the
    // next frame. That is why the screen is checked before Frames and the list after it.
    ASSERT_TRUE(Ads().screen.Finish(GetParam().end));
    EXPECT_EQ(Ads().screen.Describe(), "none");
    Frames(1);
    std::vector<std::string> want{"opened"};
    want.insert(want.end(), GetParam().reports.begin(), GetParam().reports.end());
    EXPECT_EQ(heard, want);
    EXPECT_EQ(probe->pauses, (std::vector<bool>{true, false}));
}

// A watched ad pays its reward before it closes. A failure after opening reports failed without
// closed, so code waiting for the end of a show has to listen to both. Closed and skipped look
// alike on this network.
INSTANTIATE_TEST_SUITE_P(EveryEnd, PrimaryShowEnds,
                         ::testing::Values(EndCase{ShowEnd::Watched, {"reward", "closed"}},
                                           EndCase{ShowEnd::Closed, {"closed"}},
                                           EndCase{ShowEnd::Skipped, {"closed"}},
                                           EndCase{ShowEnd::Failed, {"failed"}}));

// Covers three refusals: the screen is occupied, the ad was already shown, and the configured
// ending is a failure. Each arrives through onFailedToShow on a later frame.
TEST_F(Networks, AShowThatCannotHappenReportsFailedToShowAndLeavesTheAppAlone) {
    std::vector<std::shared_ptr<InterstitialAd>> ads;
    for (int i = 0; i < 2; ++i) InterstitialAd::Load("unit", AdRequest{}, [&](auto a, auto) { ads.push_back(a); });
    Frames(1);
    ASSERT_EQ(ads.size(), 2u);
    int failures = 0;
    for (auto& a : ads) a->onFailedToShow = [&](const AdError&) { ++failures; };
    ads[0]->Show();
    ads[1]->Show();  // the screen is taken
    ads[0]->Show();  // shown already
    Frames(1);
    EXPECT_EQ(failures, 2);
    // One pause for three Show calls: the two refused ones send no pause of their own.
    EXPECT_EQ(probe->pauses, std::vector<bool>{true});

    // A show configured to fail never opens.
    Ads().screen.Finish(ShowEnd::Closed);
    // This frame delivers the first show's closing before the next show is tried.
    Frames(1);
    Primary().config.ending = ShowEnding{ShowEnd::Failed, 0};
    ads[1]->Show();
    Frames(1);
    EXPECT_EQ(failures, 3);
    EXPECT_EQ(Ads().screen.Describe(), "none");
}

// Unlike the load delay, this ending is timed in real seconds. At 60 frames a second, 119 frames
// are about 1.98 s and the ad is still up; two more pass 2.0 s, and the reward has been reported
// by then.
TEST_F(Networks, AConfiguredEndingFinishesTheShowAfterItsRealTime) {
    Primary().config.ending = ShowEnding{ShowEnd::Watched, 2.0};
    std::shared_ptr<RewardedAd> ad;
    RewardedAd::Load("unit", AdRequest{}, [&](auto a, auto) { ad = a; });
    Frames(1);
    bool rewarded = false;
    ad->Show([&](const Reward&) { rewarded = true; });
    w.timeScale = 0;  // the ad plays in real time over a frozen game
    Frames(119);
    EXPECT_NE(Ads().screen.Describe(), "none");
    Frames(2);
    EXPECT_EQ(Ads().screen.Describe(), "none");
    EXPECT_TRUE(rewarded);
}

TEST_F(Networks, BannersShowOnceLoadedUnlessHidden) {
    auto shown = std::make_shared<BannerView>("small", AdSize::Banner(), BannerPosition::Bottom);
    auto hidden = std::make_shared<BannerView>("large", AdSize::MediumRectangle(), BannerPosition::Center);
    auto destroyed = std::make_shared<BannerView>("other", AdSize::Banner(), BannerPosition::Top);
    int loadedReports = 0;
    for (auto* v : {&shown, &hidden, &destroyed}) {
        (*v)->onLoaded = [&] { ++loadedReports; };
        (*v)->LoadAd(AdRequest{});
    }
    // Both calls come before the load finishes. Hiding keeps the loaded report and suppresses the
    // display, whereas destroying drops the report too: two reports, one visible banner.
    hidden->Hide();
    destroyed->Destroy();
    Frames(1);
    EXPECT_EQ(loadedReports, 2);  // a destroyed view reports nothing
    auto visible = Primary().VisibleBanners();
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible[0], shown);
    // A hidden banner that has loaded appears as soon as it is shown, with no new load and no
    // frame in between.
    hidden->Show();
    EXPECT_EQ(Primary().VisibleBanners().size(), 2u);
}

// ---------------------------------------------------------------- fallback

struct Recorder : FallbackInitializationListener, FallbackLoadListener, FallbackShowListener {
    // One list for all three listener interfaces, so the order between initialisation, load and
    // show reports can be checked.
    std::vector<std::string> heard;
    void OnInitializationComplete() override { heard.push_back("init"); }
    void OnInitializationFailed(FallbackInitializationError, const std::string&) override { heard.push_back("init failed"); }
    void OnFallbackAdLoaded(const std::string& p) override { heard.push_back("loaded " + p); }
    void OnFallbackAdFailedToLoad(const std::string& p, FallbackLoadError e, const std::string&) override {
        // Just the no-fill error gets a suffix; a load refused for another reason, such as coming
        // before initialisation, is recorded bare.
        heard.push_back("load failed " + p + (e == FallbackLoadError::NoFill ? " nofill" : ""));
    }
    void OnFallbackShowFailure(const std::string& p, FallbackShowError e, const std::string&) override {
        // Errors other than these two leave no suffix, which is how a show that fails on screen
        // reads "show failed v" in the mapping test.
        heard.push_back("show failed " + p + (e == FallbackShowError::NotReady         ? " notready"
                                              : e == FallbackShowError::NotInitialized ? " notinit"
                                                                                       : ""));
    }
    void OnFallbackShowStart(const std::string& p) override { heard.push_back("start " + p); }
    void OnFallbackShowClick(const std::string& p) override { heard.push_back("click " + p); }
    void OnFallbackShowComplete(const std::string& p, FallbackShowCompletionState s) override {
        heard.push_back("complete " + p + " " + CompletionStateName(s));
    }
};

TEST_F(Networks, FallbackInitialisesLoadsAndShowsOncePerLoad) {
    auto r = std::make_shared<Recorder>();
    Fallback().Show("video", r);  // before initialisation
    Fallback().Load("video", r);
    Fallback().Initialize("game", true, r);
    Frames(1);
    // The requests made too early are refused even though Initialize follows in the same frame,
    // and the reports arrive in the order of the calls.
    EXPECT_EQ(r->heard, (std::vector<std::string>{"show failed video notinit", "load failed video", "init"}));
    EXPECT_TRUE(Fallback().testMode());

    r->heard.clear();
    Fallback().SetFill("empty", false);
    Fallback().Load("video", r);
    Fallback().Load("empty", r);
    Frames(1);
    // The refused show comes first to prove that it does not occupy the screen: "video" still
    // starts right after it.
    Fallback().Show("empty", r);
    Fallback().Show("video", r);
    Frames(1);
    EXPECT_EQ(r->heard, (std::vector<std::string>{"loaded video", "load failed empty nofill", "show failed empty notready",
                                                  "start video"}));
    EXPECT_EQ(probe->pauses, std::vector<bool>{true});
    Ads().screen.Finish(ShowEnd::Watched);
    Frames(1);
    EXPECT_EQ(r->heard.back(), "complete video completed");
    EXPECT_EQ(probe->pauses, (std::vector<bool>{true, false}));
    // The show used up the load, so the placement needs another Load before it can be shown again.
    EXPECT_FALSE(Fallback().IsReady("video"));
}

// This network keeps apart skipped and closed, which the primary one reports alike: closed becomes
// the unknown state, and a failure goes to the failure callback instead of the completion one.
TEST_F(Networks, FallbackShowEndsMapToCompletionStates) {
    auto r = std::make_shared<Recorder>();
    Fallback().Initialize("game", false, r);
    Frames(1);
    struct Case {
        ShowEnd end;
        std::string report;
    };
    for (const Case& c : {Case{ShowEnd::Watched, "complete v completed"}, Case{ShowEnd::Skipped, "complete v skipped"},
                          Case{ShowEnd::Closed, "complete v unknown"}, Case{ShowEnd::Failed, "show failed v"}}) {
        SCOPED_TRACE(ShowEndName(c.end));
        // Loaded again in every pass, since each show consumes its load.
        Fallback().Load("v", r);
        Frames(1);
        Fallback().Show("v", r);
        Frames(1);
        ASSERT_EQ(Ads().screen.Describe(), "fallback v");
        Ads().screen.Finish(c.end);
        Frames(1);
        // The recorder is shared by all the cases and its list keeps growing, so the last entry is
        // the one that belongs to this ending.
        EXPECT_EQ(r->heard.back(), c.report);
        EXPECT_FALSE(w.appPaused());
    }
}

TEST_F(Networks, AListenerThatIsGoneIsSkipped) {
    auto r = std::make_shared<Recorder>();
    Fallback().Initialize("game", false, r);
    // The test gives up its reference between the request and the report. Initialisation still has
    // to complete, because its state must not depend on someone being there to hear it.
    r.reset();
    Frames(1);  // nothing to call, nothing breaks
    EXPECT_TRUE(Fallback().initialized());
}

}  // namespace
