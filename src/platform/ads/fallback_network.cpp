// The fallback ad network back end: initialisation, loads and shows by placement, and the
// listener reports they send.
#include "platform/ads/fallback_network.h"

#include "platform/ads/ad_services.h"
#include "world.h"

namespace engine::ads {

namespace {
// Calls to initialise, load and show settle most outcomes on the spot from the configuration and
// the network state, but tell the listener only through the report queue, never from inside the
// call. The order needed is Initialize, Load, then Show once the load report has marked the
// placement ready. A show claims the shared screen, and its finish callback leads to End, which
// posts the closing report. Listeners are held weakly, so one that has gone is skipped while the
// state changes still happen.
bool Reachable() { return !World::HasCurrent() || World::Current().networkReachable; }
}  // namespace

const char* FallbackBannerPositionName(FallbackBannerPosition p) {
    switch (p) {
        case FallbackBannerPosition::TopLeft: return "top-left";
        case FallbackBannerPosition::TopCenter: return "top-center";
        case FallbackBannerPosition::TopRight: return "top-right";
        case FallbackBannerPosition::BottomLeft: return "bottom-left";
        case FallbackBannerPosition::BottomCenter: return "bottom-center";
        case FallbackBannerPosition::BottomRight: return "bottom-right";
        case FallbackBannerPosition::Center: return "center";
    }
    return "?";
}

std::optional<FallbackBannerPosition> ParseFallbackBannerPosition(std::string_view text) {
    const std::string key = NameKey(text);
    // The loop relies on Center being the last enumerator; a position added after it would not be
    // found. NameKey on both sides lets "Top Centre" match "top-center".
    for (int i = 0; i <= static_cast<int>(FallbackBannerPosition::Center); ++i) {
        auto p = static_cast<FallbackBannerPosition>(i);
        if (key == NameKey(FallbackBannerPositionName(p))) return p;
    }
    return std::nullopt;
}

const char* CompletionStateName(FallbackShowCompletionState s) {
    switch (s) {
        case FallbackShowCompletionState::Skipped: return "skipped";
        case FallbackShowCompletionState::Completed: return "completed";
        case FallbackShowCompletionState::Unknown: return "unknown";
    }
    return "?";
}

void FallbackNetwork::Initialize(const std::string& gameId, bool testMode,
                                 std::weak_ptr<FallbackInitializationListener> listener) {
    calls_.push_back("initialize " + gameId + (testMode ? " test" : " live"));
    struct Failure {
        FallbackInitializationError error;
        std::string message;
    };
    std::optional<Failure> failure;
    // Once initialised, a further call skips the checks, keeps the first game id and mode, and
    // simply reports completion again.
    if (!initialized_) {
        if (gameId.empty()) failure = Failure{FallbackInitializationError::InvalidArgument, "the game id is empty"};
        else if (!Reachable()) failure = Failure{FallbackInitializationError::NoConnection, "no connection"};
        else if (config.initFails) failure = Failure{FallbackInitializationError::InternalError, "initialisation failed"};
        if (!failure) {
            gameId_ = gameId;
            testMode_ = testMode;
            // Lets Load accept requests before the initialisation report has been delivered.
            initializing_ = true;
        }
    }
    Ads().reports.Post(
        [this, listener, failure] {
            // State is updated before the listener is told, so a listener that calls Show from its
            // callback finds the network initialised.
            if (!failure) initialized_ = true;
            initializing_ = false;
            auto l = listener.lock();
            if (!l) return;
            if (failure) l->OnInitializationFailed(failure->error, failure->message);
            else l->OnInitializationComplete();
        },
        config.initDelay);
}

void FallbackNetwork::Load(const std::string& placementId, std::weak_ptr<FallbackLoadListener> listener) {
    calls_.push_back("load " + placementId);
    struct Failure {
        FallbackLoadError error;
        std::string message;
    };
    // The result is fixed now, not when the delay ends: losing the connection or changing the fill
    // setting in between does not alter this load.
    std::optional<Failure> failure;
    if (!initialized_ && !initializing_)
        failure = Failure{FallbackLoadError::InitializeFailed, "the network is not initialised"};
    else if (placementId.empty()) failure = Failure{FallbackLoadError::InvalidArgument, "the placement id is empty"};
    else if (!Reachable()) failure = Failure{FallbackLoadError::NoConnection, "no connection"};
    else if (!Fills(placementId)) failure = Failure{FallbackLoadError::NoFill, "no fill for placement " + placementId};
    Ads().reports.Post(
        [this, placementId, listener, failure] {
            // Set only on delivery, so a Show during the load delay is refused as not ready. It is
            // a flag, not a count: two loads in a row still allow one show.
            if (!failure) ready_[placementId] = true;
            auto l = listener.lock();
            if (!l) return;
            if (failure) l->OnFallbackAdFailedToLoad(placementId, failure->error, failure->message);
            else l->OnFallbackAdLoaded(placementId);
        },
        config.loadDelay);
}

void FallbackNetwork::Show(const std::string& placementId, std::weak_ptr<FallbackShowListener> listener) {
    calls_.push_back("show " + placementId);
    AdServices& ads = Ads();
    auto fail = [&](FallbackShowError error, std::string message) {
        // Captures copies, because the report runs after Show has returned and its arguments may
        // be gone.
        ads.reports.Post([placementId, listener, error, message] {
            if (auto l = listener.lock()) l->OnFallbackShowFailure(placementId, error, message);
        });
    };
    if (!initialized_) return fail(FallbackShowError::NotInitialized, "the network is not initialised");
    if (placementId.empty()) return fail(FallbackShowError::InvalidArgument, "the placement id is empty");
    // Checked before the ready flag is spent, so a show refused because the screen is busy keeps
    // its loaded ad.
    if (ads.screen.busy()) return fail(FallbackShowError::AlreadyShowing, "another full-screen ad is on screen");
    if (!IsReady(placementId)) return fail(FallbackShowError::NotReady, "placement " + placementId + " is not ready");
    // Spent before the failure case below, so a show that fails at once also needs a new load.
    ready_[placementId] = false;  // one show per load
    const ShowEnding ending = config.ending;
    // Failing after 0 seconds never takes the screen or pauses the app, and no start is reported.
    // Failing after 2 seconds starts normally and then fails through End.
    if (ending.end == ShowEnd::Failed && ending.afterSeconds <= 0)
        return fail(FallbackShowError::VideoPlayerError, "the video could not be played");

    const uint64_t token = ads.screen.Claim(Screen::Showing{
        "fallback " + placementId, [this, placementId, listener](ShowEnd how) { End(placementId, listener, how); }});
    // Posted before the ending, and the queue keeps posting order. With an ending of watched after
    // 0 seconds, one delivery reports the start and then finishes the show; the completion End
    // posts arrives in the next frame.
    ads.reports.Post([placementId, listener] {
        World::Current().SetAppPaused(true);
        if (auto l = listener.lock()) l->OnFallbackShowStart(placementId);
    });
    // Uses real time because the claim holds the world still. With no ending configured nothing is
    // posted, and the ad stays until Finish is called from elsewhere.
    if (ending.end)
        ads.reports.Post([token, how = *ending.end] { Ads().screen.Finish(how, token); }, ending.afterSeconds, Clock::Real);
}

void FallbackNetwork::End(const std::string& placementId, std::weak_ptr<FallbackShowListener> listener, ShowEnd how) {
    Ads().reports.Post([placementId, listener, how] {
        if (auto l = listener.lock()) {
            switch (how) {
                case ShowEnd::Watched: l->OnFallbackShowComplete(placementId, FallbackShowCompletionState::Completed); break;
                case ShowEnd::Skipped: l->OnFallbackShowComplete(placementId, FallbackShowCompletionState::Skipped); break;
                // An ad closed early counts as complete with state Unknown, neither Completed nor
                // Skipped.
                case ShowEnd::Closed: l->OnFallbackShowComplete(placementId, FallbackShowCompletionState::Unknown); break;
                case ShowEnd::Failed:
                    l->OnFallbackShowFailure(placementId, FallbackShowError::VideoPlayerError, "the video stopped playing");
                    break;
            }
        }
        // Outside the listener check, so the pause is lifted even when the listener has gone; a
        // living listener is called while the app is still paused.
        World::Current().SetAppPaused(false);
    });
}

bool FallbackNetwork::IsReady(const std::string& placementId) const {
    auto it = ready_.find(placementId);
    return it != ready_.end() && it->second;
}

void FallbackNetwork::SetFill(const std::optional<std::string>& placementId, bool fill) {
    if (!placementId) {
        config.fillByDefault = fill;
        // Setting all placements also drops the single settings: after "nofill" for one placement,
        // "fill" for all makes that one fill again.
        config.fillByPlacement.clear();
    } else {
        config.fillByPlacement[*placementId] = fill;
    }
}

bool FallbackNetwork::Fills(const std::string& placementId) const {
    // A placement's own setting wins over the default, in either direction.
    auto it = config.fillByPlacement.find(placementId);
    return it != config.fillByPlacement.end() ? it->second : config.fillByDefault;
}

}  // namespace engine::ads
