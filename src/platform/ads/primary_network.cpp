// The primary ad network back end: loads, shows and the reports they send.
#include "platform/ads/primary_network.h"

#include <algorithm>

#include "platform/ads/ad_services.h"
#include "world.h"

namespace engine::ads {

namespace {
// Decides ad loads and plays out ad shows locally, and sends the results as posted reports. A load
// settles its outcome when it is asked for, and the report delivers that outcome after the
// configured delay. A full-screen show passes its checks, claims the shared screen and posts the
// opening reports; when the screen finishes the show, End posts the reward and close, or the
// failure. The app is paused from the opening report to the end of the closing one. Banners are
// held weakly here, while a full-screen ad keeps itself alive during its show.
constexpr const char* kDomain = "gloomhold.primary";
constexpr const char* kAdapter = "GloomholdHouseAds";
}  // namespace

const char* BannerPositionName(BannerPosition p) {
    switch (p) {
        case BannerPosition::Top: return "top";
        case BannerPosition::Bottom: return "bottom";
        case BannerPosition::TopLeft: return "top-left";
        case BannerPosition::TopRight: return "top-right";
        case BannerPosition::BottomLeft: return "bottom-left";
        case BannerPosition::BottomRight: return "bottom-right";
        case BannerPosition::Center: return "center";
    }
    return "?";
}

std::optional<BannerPosition> ParseBannerPosition(std::string_view text) {
    const std::string key = NameKey(text);
    // The loop relies on Center being the last enumerator: a position added after it would have a
    // name but could not be parsed. Both sides go through NameKey, so they are compared in the
    // same form.
    for (int i = 0; i <= static_cast<int>(BannerPosition::Center); ++i) {
        auto p = static_cast<BannerPosition>(i);
        if (key == NameKey(BannerPositionName(p))) return p;
    }
    return std::nullopt;
}

const char* FullScreenKindName(FullScreenKind k) {
    switch (k) {
        case FullScreenKind::AppOpen: return "app-open";
        case FullScreenKind::Interstitial: return "interstitial";
        case FullScreenKind::Rewarded: return "rewarded";
        case FullScreenKind::RewardedInterstitial: return "rewarded-interstitial";
    }
    return "?";
}

std::string ResponseInfo::ToString() const {
    return "{ \"ResponseId\": \"" + responseId + "\", \"Adapter\": \"" + adapter + "\", \"AdUnitId\": \"" + adUnitId +
           "\" }";
}

// A load refused for lack of fill reads "Code: 3, Message: No fill., Domain: gloomhold.primary,
// ResponseInfo: " followed by the response's own text.
std::string LoadAdError::ToString() const {
    return "Code: " + std::to_string(code) + ", Message: " + message + ", Domain: " + domain +
           ", ResponseInfo: " + response.ToString();
}

std::string AdError::ToString() const {
    return "Code: " + std::to_string(code) + ", Message: " + message + ", Domain: " + domain;
}

// ---------------------------------------------------------------- full-screen ads

FullScreenAd::FullScreenAd(FullScreenKind kind, std::string unitId, ResponseInfo response)
    : kind_(kind), unitId_(std::move(unitId)), response_(std::move(response)) {}

// The checks run in order, so an ad both destroyed and shown reports code 1, not 2. A refusal
// leaves onReward_ alone, which keeps a second call from replacing the callback of a show in
// progress.
void FullScreenAd::ShowWithReward(std::function<void(const Reward&)> onReward) {
    AdServices& ads = Ads();
    if (destroyed_) return ReportFailedToShow(1, "The ad was destroyed.");
    if (shown_) return ReportFailedToShow(2, "The ad has already been shown.");
    if (ads.screen.busy()) return ReportFailedToShow(3, "Another full-screen ad is on screen.");
    // Set after the busy check, so an ad refused with code 3 can be tried again once the screen is
    // free.
    shown_ = true;
    const ShowEnding ending = ads.primary.config.ending;
    // A failure without delay never claims the screen or pauses the app, yet the ad is used up:
    // the next show reports code 2. With a delay of 2 seconds the ad opens first and fails through
    // End.
    if (ending.end == ShowEnd::Failed && ending.afterSeconds <= 0) return ReportFailedToShow(0, "The ad could not be played.");
    onReward_ = std::move(onReward);
    Present(ending);
}

void FullScreenAd::Present(const ShowEnding& ending) {
    AdServices& ads = Ads();
    // The screen's callback and the posted report hold this pointer, so the ad outlives the game's
    // own reference until its show has ended.
    auto self = shared_from_this();
    onScreen_ = true;
    const uint64_t token = ads.screen.Claim(Screen::Showing{
        std::string("primary ") + FullScreenKindName(kind_) + " " + unitId_, [self](ShowEnd how) { self->End(how); }});
    // The network's full-screen view takes over: the game goes to the background.
    ads.reports.Post([self] {
        // Paused before the handlers run, so they already see the app in the background.
        World::Current().SetAppPaused(true);
        if (self->onOpened) self->onOpened();
        if (self->onImpression) self->onImpression();
        // The value is in millionths of the currency unit: 1000 stands for 0.001 USD.
        if (self->onPaid) self->onPaid(AdValue{1000, "USD"});
    });
    // With no configured ending nothing is posted, and the show lasts until something else
    // finishes it. The token ties the timed end to this claim of the screen, and the delay runs on
    // the real clock, unlike the load delays.
    if (ending.end)
        ads.reports.Post([token, how = *ending.end] { Ads().screen.Finish(how, token); }, ending.afterSeconds, Clock::Real);
}

void FullScreenAd::End(ShowEnd how) {
    // Cleared at once, so onScreen() is already false when the closing handlers run.
    onScreen_ = false;
    auto self = shared_from_this();
    Ads().reports.Post([self, how] {
        // Taking the callback out of the ad means it can run at most once, and whatever it
        // captured is released with this report. A callback that captures its own ad would
        // otherwise keep that ad alive.
        auto onReward = std::exchange(self->onReward_, {});
        if (how == ShowEnd::Failed) {
            if (self->onFailedToShow) self->onFailedToShow(AdError{0, kDomain, "The ad stopped playing."});
        } else {
            // Only a watched show pays, and it pays before the close is reported. App-open and
            // interstitial ads pass an empty callback, so they just close.
            if (how == ShowEnd::Watched && onReward) onReward(Reward{"coins", 1});
            if (self->onClosed) self->onClosed();
        }
        // The app resumes last, after the handlers have run.
        World::Current().SetAppPaused(false);
    });
}

// The handler is looked up when the report runs, not when the show is refused. The app's pause
// state is left alone, since a show refused here never opened.
void FullScreenAd::ReportFailedToShow(int code, std::string message) {
    auto self = shared_from_this();
    Ads().reports.Post([self, error = AdError{code, kDomain, std::move(message)}] {
        if (self->onFailedToShow) self->onFailedToShow(error);
    });
}

// The orientation and the request do not affect the result. In these Load functions the kind and
// the ad type are given separately and must match, because the kind is what the ad stores.
void AppOpenAd::Load(const std::string& unitId, ScreenOrientation, const AdRequest&, LoadCallback<AppOpenAd> done) {
    Primary().LoadFullScreen<AppOpenAd>(FullScreenKind::AppOpen, unitId, std::move(done));
}

void InterstitialAd::Load(const std::string& unitId, const AdRequest&, LoadCallback<InterstitialAd> done) {
    Primary().LoadFullScreen<InterstitialAd>(FullScreenKind::Interstitial, unitId, std::move(done));
}

void RewardedAd::Load(const std::string& unitId, const AdRequest&, LoadCallback<RewardedAd> done) {
    Primary().LoadFullScreen<RewardedAd>(FullScreenKind::Rewarded, unitId, std::move(done));
}

void RewardedInterstitialAd::Load(const std::string& unitId, const AdRequest&, LoadCallback<RewardedInterstitialAd> done) {
    Primary().LoadFullScreen<RewardedInterstitialAd>(FullScreenKind::RewardedInterstitial, unitId, std::move(done));
}

// ---------------------------------------------------------------- banners

BannerView::BannerView(std::string unitId, AdSize size, BannerPosition position)
    : unitId_(std::move(unitId)), size_(size), position_(position) {}

void BannerView::LoadAd(const AdRequest&) {
    // A destroyed view is turned away before the request is recorded, so it leaves no trace in
    // loadRequests().
    if (destroyed_) return;
    Primary().LoadBanner(shared_from_this());
}

// ---------------------------------------------------------------- the network

void PrimaryNetwork::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    Ads().reports.Post(
        [this, onComplete = std::move(onComplete)] {
            // Stays false until the delayed report runs, and is set before the callback so the
            // callback sees an initialised network.
            initialized_ = true;
            if (onComplete) onComplete(InitializationStatus{{{kAdapter, true}}});
        },
        config.initDelay);
}

void PrimaryNetwork::SetFill(const std::optional<std::string>& unitId, bool fill) {
    if (!unitId) {
        config.fillByDefault = fill;
        // Without the clear, old overrides would win over the new default: a unit set to no fill
        // would stay empty after filling is turned on for all.
        config.fillByUnit.clear();
    } else {
        config.fillByUnit[*unitId] = fill;
    }
}

bool PrimaryNetwork::Fills(const std::string& unitId) const {
    auto it = config.fillByUnit.find(unitId);
    return it != config.fillByUnit.end() ? it->second : config.fillByDefault;
}

std::optional<LoadAdError> PrimaryNetwork::LoadOutcome(const std::string& unitId, ResponseInfo& response) {
    // Filled in before the checks, so a failed load also carries response information and uses up
    // a number: the first two loads get resp-1 and resp-2 whatever their outcome.
    response = ResponseInfo{"resp-" + std::to_string(nextResponse_++), kAdapter, unitId};
    auto fail = [&](int code, const char* message) { return LoadAdError{code, kDomain, message, response}; };
    // The first failing check decides: an empty id gives code 1 even when offline, and an offline
    // unit without fill gives code 2. With no current world the connection check is skipped.
    if (unitId.empty()) return fail(1, "Invalid request: the ad unit id is empty.");
    if (World::HasCurrent() && !World::Current().networkReachable) return fail(2, "Network error: no connection.");
    if (!Fills(unitId)) return fail(3, "No fill.");
    return std::nullopt;
}

template <class Ad>
void PrimaryNetwork::LoadFullScreen(FullScreenKind kind, const std::string& unitId, LoadCallback<Ad> done) {
    loadRequests_.push_back(std::string(FullScreenKindName(kind)) + " " + unitId);
    ResponseInfo response;
    // Settled now rather than when the report runs, so a change of fill or connection during the
    // delay does not affect this load.
    std::optional<LoadAdError> error = LoadOutcome(unitId, response);
    Ads().reports.Post(
        [kind, unitId, response, error, done = std::move(done)] {
            if (!done) return;
            // The callback gets either an ad or an error, never both. The ad object is created
            // only here, once the delay has passed.
            if (error) done(nullptr, error);
            else done(std::make_shared<Ad>(kind, unitId, response), std::nullopt);
        },
        config.loadDelay);
}

// The template's body is in this source file alone, so these instantiations let other files link
// against it. A new ad type needs its own line.
template void PrimaryNetwork::LoadFullScreen<AppOpenAd>(FullScreenKind, const std::string&, LoadCallback<AppOpenAd>);
template void PrimaryNetwork::LoadFullScreen<InterstitialAd>(FullScreenKind, const std::string&, LoadCallback<InterstitialAd>);
template void PrimaryNetwork::LoadFullScreen<RewardedAd>(FullScreenKind, const std::string&, LoadCallback<RewardedAd>);
template void PrimaryNetwork::LoadFullScreen<RewardedInterstitialAd>(FullScreenKind, const std::string&,
                                                                     LoadCallback<RewardedInterstitialAd>);

void PrimaryNetwork::LoadBanner(const std::shared_ptr<BannerView>& view) {
    loadRequests_.push_back("banner " + view->adUnitId());
    std::erase_if(banners_, [](const std::weak_ptr<BannerView>& w) { return w.expired(); });
    // A view that loads again is already listed; adding it twice would make VisibleBanners return
    // it twice.
    if (std::none_of(banners_.begin(), banners_.end(), [&](auto& w) { return w.lock() == view; })) banners_.push_back(view);
    ResponseInfo response;
    std::optional<LoadAdError> error = LoadOutcome(view->adUnitId(), response);
    // A pending load does not keep the banner alive; if the game drops the view first, the report
    // does nothing.
    std::weak_ptr<BannerView> weak = view;
    Ads().reports.Post(
        [weak, error] {
            auto v = weak.lock();
            if (!v || v->destroyed()) return;  // a destroyed view reports nothing
            if (error) {
                // loaded_ is left as it was, so a banner that loaded earlier stays visible when a
                // reload fails.
                if (v->onLoadFailed) v->onLoadFailed(*error);
                return;
            }
            // Set before onLoaded so the handler sees a loaded banner. Visibility is tested after
            // it, so a handler that hides the view also prevents the impression.
            v->loaded_ = true;
            if (v->onLoaded) v->onLoaded();
            if (v->visible() && v->onImpression) v->onImpression();
        },
        config.loadDelay);
}

std::vector<std::shared_ptr<BannerView>> PrimaryNetwork::VisibleBanners() {
    std::vector<std::shared_ptr<BannerView>> out;
    VisibleBanners(out);
    return out;
}

void PrimaryNetwork::VisibleBanners(std::vector<std::shared_ptr<BannerView>>& out) {
    // Clearing a vector keeps its capacity, so a caller that reuses the list avoids fresh
    // allocations. The pointers placed in it keep those views alive until the list is cleared or
    // destroyed.
    out.clear();
    for (auto& w : banners_)
        if (auto v = w.lock(); v && v->visible()) out.push_back(std::move(v));
}

}  // namespace engine::ads
