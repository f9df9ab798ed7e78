// The fallback ad network, as a local offline back end: video ads by placement id. It is
// initialised with a game id and a test-mode switch and reports to an initialisation listener;
// each load reports to a load listener, each show to a show listener (start, click, failure, and
// completion as skipped, completed or unknown). A show sends the app to the background until it
// completes. Reports reach the game on the main thread through the ad report queue.
//
// Listeners are held weakly: a listener that is gone when its report is due is skipped.
// Configuration (FallbackNetwork::config): fill or no fill per placement, load delay in game time,
// whether initialisation fails, and how a show ends when nobody ends it. A show ended as "closed"
// completes with the state unknown (closed without the network seeing the end).
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ad_reports.h"

namespace engine::ads {

// The network's banner positions, in the order of its enumeration.
enum class FallbackBannerPosition { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight, Center };
const char* FallbackBannerPositionName(FallbackBannerPosition p);  // "top-left", "top-center", ...
std::optional<FallbackBannerPosition> ParseFallbackBannerPosition(std::string_view text);

enum class FallbackInitializationError { InternalError, InvalidArgument, NoConnection };
enum class FallbackLoadError { InitializeFailed, InternalError, InvalidArgument, NoFill, NoConnection };
enum class FallbackShowError { NotInitialized, NotReady, VideoPlayerError, InvalidArgument, NoConnection, AlreadyShowing };
enum class FallbackShowCompletionState { Skipped, Completed, Unknown };
const char* CompletionStateName(FallbackShowCompletionState s);  // "skipped", "completed", "unknown"

class FallbackInitializationListener {
public:
    virtual ~FallbackInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(FallbackInitializationError error, const std::string& message) = 0;
};

class FallbackLoadListener {
public:
    virtual ~FallbackLoadListener() = default;
    virtual void OnFallbackAdLoaded(const std::string& placementId) = 0;
    virtual void OnFallbackAdFailedToLoad(const std::string& placementId, FallbackLoadError error,
                                          const std::string& message) = 0;
};

class FallbackShowListener {
public:
    virtual ~FallbackShowListener() = default;
    virtual void OnFallbackShowFailure(const std::string& placementId, FallbackShowError error,
                                       const std::string& message) = 0;
    virtual void OnFallbackShowStart(const std::string& placementId) = 0;
    virtual void OnFallbackShowClick(const std::string& placementId) = 0;
    virtual void OnFallbackShowComplete(const std::string& placementId, FallbackShowCompletionState state) = 0;
};

class FallbackNetwork {
public:
    struct Config {
        bool fillByDefault = true;
        std::map<std::string, bool> fillByPlacement;
        double loadDelay = 0;  // game seconds from a load to its report
        double initDelay = 0;  // game seconds from Initialize to its report
        bool initFails = false;
        ShowEnding ending;
    };
    Config config;

    void Initialize(const std::string& gameId, bool testMode, std::weak_ptr<FallbackInitializationListener> listener);
    void Load(const std::string& placementId, std::weak_ptr<FallbackLoadListener> listener);
    // Shows the placement's loaded ad; a placement can be shown once per load.
    void Show(const std::string& placementId, std::weak_ptr<FallbackShowListener> listener);

    bool initialized() const { return initialized_; }
    bool testMode() const { return testMode_; }
    const std::string& gameId() const { return gameId_; }
    bool IsReady(const std::string& placementId) const;

    // For one placement, or (no placement) for every placement, dropping the per-placement settings.
    void SetFill(const std::optional<std::string>& placementId, bool fill);
    bool Fills(const std::string& placementId) const;

    // Every call asked of the network, oldest first: "initialize GAME test|live", "load PLACEMENT",
    // "show PLACEMENT".
    const std::vector<std::string>& calls() const { return calls_; }

private:
    void End(const std::string& placementId, std::weak_ptr<FallbackShowListener> listener, ShowEnd how);

    bool initialized_ = false;
    bool initializing_ = false;
    bool testMode_ = false;
    std::string gameId_;
    std::map<std::string, bool> ready_;
    std::vector<std::string> calls_;
};

}  // namespace engine::ads
