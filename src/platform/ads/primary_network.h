// The primary ad network, as a local offline back end: app-open ads, banners, interstitials,
// rewarded ads and rewarded interstitials by ad unit id. It behaves as a real network does: loads
// finish later with an ad or an error and response information, full-screen ads report opened,
// impression, paid, closed or failed to show, a rewarded show reports the reward to the callback
// the show was given, and a full-screen show sends the app to the background until it closes.
// Every report reaches the game on the main thread through the ad report queue.
//
// What it serves is configuration (PrimaryNetwork::config): fill or no fill per unit, the load
// delay in game time, and how a show ends when nobody ends it. Loads need the world's network
// to be reachable when they are asked for.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ad_reports.h"

namespace engine::ads {

// The network's banner positions, in the order of its enumeration.
enum class BannerPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* BannerPositionName(BannerPosition p);  // "top", "bottom", "top-left", ... "center"
std::optional<BannerPosition> ParseBannerPosition(std::string_view text);

enum class ScreenOrientation { Portrait, Landscape };

struct AdSize {
    int width = 0, height = 0;
    static AdSize Banner() { return {320, 50}; }
    static AdSize MediumRectangle() { return {300, 250}; }
};

// A plain request: what targeting the game could add, left empty.
struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
    bool testDevice = false;
};

struct ResponseInfo {
    std::string responseId;
    std::string adapter;
    std::string adUnitId;
    std::string ToString() const;
};

// Why a load failed. Codes: 0 internal, 1 invalid request, 2 network error, 3 no fill.
struct LoadAdError {
    int code = 0;
    std::string domain;
    std::string message;
    ResponseInfo response;
    const std::string& GetMessage() const { return message; }
    std::string ToString() const;
};

// Why a full-screen ad could not be shown.
struct AdError {
    int code = 0;
    std::string domain;
    std::string message;
    const std::string& GetMessage() const { return message; }
    std::string ToString() const;
};

struct AdValue {
    long long valueMicros = 0;
    std::string currencyCode;
};

struct Reward {
    std::string type;
    double amount = 0;
};

struct InitializationStatus {
    std::map<std::string, bool> adapterReady;  // adapter name -> ready
};

enum class FullScreenKind { AppOpen, Interstitial, Rewarded, RewardedInterstitial };
const char* FullScreenKindName(FullScreenKind k);  // "app-open", "interstitial", ...

template <class Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad> ad, std::optional<LoadAdError> error)>;

// A loaded full-screen ad. It can be shown once; Destroy makes it unshowable, but an ad that is on
// screen when it is destroyed finishes its show and still reports its reward and its close.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    // Handlers; an empty one is skipped.
    std::function<void(const AdValue&)> onPaid;
    std::function<void()> onImpression;
    std::function<void()> onClicked;
    std::function<void()> onOpened;  // full-screen content shown
    std::function<void()> onClosed;  // full-screen content dismissed
    std::function<void(const AdError&)> onFailedToShow;

    FullScreenAd(FullScreenKind kind, std::string unitId, ResponseInfo response);
    virtual ~FullScreenAd() = default;

    FullScreenKind kind() const { return kind_; }
    const std::string& adUnitId() const { return unitId_; }
    const ResponseInfo& GetResponseInfo() const { return response_; }
    bool CanShowAd() const { return !destroyed_ && !shown_; }
    bool IsDestroyed() const { return destroyed_; }
    bool onScreen() const { return onScreen_; }
    void Destroy() { destroyed_ = true; }

protected:
    void ShowWithReward(std::function<void(const Reward&)> onReward);

private:
    void Present(const ShowEnding& ending);
    void End(ShowEnd how);
    void ReportFailedToShow(int code, std::string message);

    FullScreenKind kind_;
    std::string unitId_;
    ResponseInfo response_;
    std::function<void(const Reward&)> onReward_;
    bool destroyed_ = false;
    bool shown_ = false;
    bool onScreen_ = false;
};

class AppOpenAd : public FullScreenAd {
public:
    using FullScreenAd::FullScreenAd;
    static void Load(const std::string& unitId, ScreenOrientation orientation, const AdRequest& request,
                     LoadCallback<AppOpenAd> done);
    void Show() { ShowWithReward({}); }
};

class InterstitialAd : public FullScreenAd {
public:
    using FullScreenAd::FullScreenAd;
    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback<InterstitialAd> done);
    void Show() { ShowWithReward({}); }
};

class RewardedAd : public FullScreenAd {
public:
    using FullScreenAd::FullScreenAd;
    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback<RewardedAd> done);
    // onReward runs when the viewer has earned the reward, before the close.
    void Show(std::function<void(const Reward&)> onReward) { ShowWithReward(std::move(onReward)); }
};

class RewardedInterstitialAd : public FullScreenAd {
public:
    using FullScreenAd::FullScreenAd;
    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback<RewardedInterstitialAd> done);
    void Show(std::function<void(const Reward&)> onReward) { ShowWithReward(std::move(onReward)); }
};

// A banner: created at once, loaded afterwards. Once loaded it is visible unless it was hidden.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    std::function<void()> onLoaded;
    std::function<void(const LoadAdError&)> onLoadFailed;
    std::function<void(const AdValue&)> onPaid;
    std::function<void()> onImpression;
    std::function<void()> onClicked;
    std::function<void()> onOpened;
    std::function<void()> onClosed;

    BannerView(std::string unitId, AdSize size, BannerPosition position);

    void LoadAd(const AdRequest& request);
    void Show() { hidden_ = false; }
    void Hide() { hidden_ = true; }
    void Destroy() { destroyed_ = true; }

    const std::string& adUnitId() const { return unitId_; }
    AdSize size() const { return size_; }
    BannerPosition position() const { return position_; }
    bool loaded() const { return loaded_; }
    bool hidden() const { return hidden_; }
    bool destroyed() const { return destroyed_; }
    bool visible() const { return loaded_ && !hidden_ && !destroyed_; }

private:
    friend class PrimaryNetwork;
    std::string unitId_;
    AdSize size_;
    BannerPosition position_;
    bool loaded_ = false;
    bool hidden_ = false;
    bool destroyed_ = false;
};

class PrimaryNetwork {
public:
    struct Config {
        bool fillByDefault = true;
        std::map<std::string, bool> fillByUnit;  // overrides the default for one unit id
        double loadDelay = 0;                    // game seconds from a request to its result
        double initDelay = 0;                    // game seconds from Initialize to its report
        ShowEnding ending;                       // how a show ends by itself
    };
    Config config;

    // Reports completion with the adapters' states; loads work before it too, as they do on
    // real networks.
    void Initialize(std::function<void(const InitializationStatus&)> onComplete);
    bool initialized() const { return initialized_; }

    // For one unit, or (no unit) for every unit, dropping the per-unit settings.
    void SetFill(const std::optional<std::string>& unitId, bool fill);
    bool Fills(const std::string& unitId) const;

    // Every load asked of the network, oldest first, as "KIND UNIT" ("interstitial main-unit").
    const std::vector<std::string>& loadRequests() const { return loadRequests_; }
    // Banners visible now (created, loaded, not hidden, not destroyed).
    std::vector<std::shared_ptr<BannerView>> VisibleBanners();
    void VisibleBanners(std::vector<std::shared_ptr<BannerView>>& out);  // into a list kept for its room

    // Used by the ad classes.
    template <class Ad>
    void LoadFullScreen(FullScreenKind kind, const std::string& unitId, LoadCallback<Ad> done);
    void LoadBanner(const std::shared_ptr<BannerView>& view);

private:
    std::optional<LoadAdError> LoadOutcome(const std::string& unitId, ResponseInfo& response);
    bool initialized_ = false;
    int nextResponse_ = 1;
    std::vector<std::string> loadRequests_;
    std::vector<std::weak_ptr<BannerView>> banners_;
};

}  // namespace engine::ads
