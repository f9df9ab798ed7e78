// The ad manager: start-up, requests and their load results and events, the fallback listener
// calls, showing by priority, the app-open ad on return to the foreground, and the reward dispatch.
#include "ads/ads_controller.h"

#include "ads/ads_call.h"
#include "ads/reward_dispatch.h"
#include "game_object.h"
#include "instance.h"
#include "log.h"
#include "platform/ads/ad_services.h"
#include "world.h"

using engine::ads::AdRequest;
using engine::ads::AppOpenAd;
using engine::ads::BannerView;
using engine::ads::InterstitialAd;
using engine::ads::LoadAdError;
using engine::ads::RewardedAd;
using engine::ads::RewardedInterstitialAd;

namespace {
// This must outlast the gap between the end of an ad and the OnAppPause(false) it causes. If it
// were shorter, the flag would already be down and the return from one ad would request another.
constexpr double kResetFlagDelay = 3.0;
// Seconds between a finished app-open load and its show. AppOpenCallbacks runs in the same step as
// the load result, so the handlers are in place well before the show.
constexpr double kAppOpenShowDelay = 0.5;
}  // namespace

// ---------------------------------------------------------------- life

AdsController* AdsController::Instance() {
    // A registered manager counts only while its object lives and it has not removed itself as a
    // surplus copy; otherwise the scene is searched again.
    if (AdsController* p = _instance.get(); p && !p->object().destroyed() && !p->removed_) return p;
    // Without a current world there is nothing to search, so callers must accept null here as well
    // as when the scene holds no manager.
    if (!engine::World::HasCurrent()) return nullptr;
    AdsController* found = engine::World::Current().FindFirst<AdsController>();
    if (found) {
        // This can run before OnCreate of the manager it finds. It only registers and keeps the
        // object; the ad ids are still read in OnCreate.
        _instance = engine::Ref<AdsController>(found);
        engine::SetKeptInstance(engine::TypeRegistry::Get().Of<AdsController>(), found);
        found->object().KeepAcrossLoads();
    }
    return found;
}

void AdsController::OnCreate() {
    AdsController* registered = _instance.get();
    // The test against this matters when Instance() registered this manager before its OnCreate
    // ran. Without it the manager would take itself for a surplus copy and destroy itself.
    if (registered && registered != this && !registered->object().destroyed()) {
        // The manager of an earlier scene goes on; this copy removes itself.
        removed_ = true;
        // The early return leaves the ids unread and the registration untouched. OnFirstFrame and
        // OnAppPause test removed_, so this copy starts no network and requests no ad if they
        // still run.
        world().Destroy(&object());
        return;
    }
    _instance = engine::Ref<AdsController>(this);
    engine::SetKeptInstance(engine::TypeRegistry::Get().Of<AdsController>(), this);
    object().KeepAcrossLoads();
    // The ids must be read before OnFirstFrame, because InitializeAllAds passes the fallback game
    // id and the requests after it use the unit ids.
    adIds = Ad_Ids::Load(Ad_Ids::Resolve(adIdsAsset));
    // The networks report through a queue delivered once per frame on the main thread; the
    // manager's object lives for the whole run, so it carries the delivery.
    if (!object().Find<engine::ads::AdNetworkPump>()) object().Add<engine::ads::AdNetworkPump>();
}

void AdsController::OnFirstFrame() {
    if (!removed_) InitializeAllAds();
}

// Read from the world at each call and not stored, so a connection lost or regained during the run
// counts from the next request or show.
bool AdsController::Reachable() const { return world().networkReachable; }

// The flag covers every full-screen show and lasts until 3 s after the last one ends: a show
// cancels a pending reset, and each end starts the 3 s over, so the first of two ads back to back
// cannot clear the flag during the second.
void AdsController::ScheduleResetFlag() {
    // The old call has to go before the new one is set. With an ad ending at 10 s, the reset is
    // due at 13 s; if a second ad starts at 12 s and ends at 40 s, the reset moves to 43 s. The
    // call is found by its name, so the string must stay the same here, in FullScreenShowStarts
    // and in Describe.
    world().scheduler().CancelCalls(*this, "ResetMinimizedByAd");
    CallLater("ResetMinimizedByAd", kResetFlagDelay);
}

// Call this just before a full-screen Show, and only when the show will really be tried. It leaves
// the flag up with no reset pending, so a close, completion or failure event has to follow and
// start the timer.
void AdsController::FullScreenShowStarts() {
    minimizedByAdShow = true;
    world().scheduler().CancelCalls(*this, "ResetMinimizedByAd");
}

// A show that fails gives no close to rely on, so the failure itself starts the reset timer.
// Without this the flag would stay up and block app-open ads on later returns to the foreground.
// The handler looks the manager up when it runs and does nothing if it is gone.
std::function<void(const engine::ads::AdError&)> AdsController::ResetOnFailure() {
    engine::Ref<AdsController> self(this);
    return [self](const engine::ads::AdError&) {
        if (AdsController* s = self.get()) s->ScheduleResetFlag();
    };
}

std::weak_ptr<engine::ads::FallbackInitializationListener> AdsController::AsInitListener() {
    // The pointer shares ownership with the manager but points at its listener base. It is handed
    // out as a weak pointer, so the fallback network does not keep the manager alive, and the
    // pointer expires with it. The two methods below do the same for their own bases.
    return std::shared_ptr<FallbackInitializationListener>(shared_from_this(), this);
}
std::weak_ptr<engine::ads::FallbackLoadListener> AdsController::AsLoadListener() {
    return std::shared_ptr<FallbackLoadListener>(shared_from_this(), this);
}
std::weak_ptr<engine::ads::FallbackShowListener> AdsController::AsShowListener() {
    return std::shared_ptr<FallbackShowListener>(shared_from_this(), this);
}

// ---------------------------------------------------------------- start-up

void AdsController::InitializeAllAds() {
    // With no connection neither network is initialised, so the first loads that follow
    // initialisation are not made either.
    if (!Reachable()) return;
    // The two networks start independently. This one answers through OnInitializationComplete, the
    // primary one through the callback below, and neither waits for the other.
    engine::ads::Fallback().Initialize(adIds.fallbackGameId, adIds.isFallbackTestAds, AsInitListener());
    engine::Ref<AdsController> self(this);
    engine::ads::Primary().Initialize([self](const engine::ads::InitializationStatus&) {
        AdsController* s = self.get();
        if (!s) return;
        // Requests wait for this callback so that the network is ready for them. The second large
        // banner, the game interstitial and the rewarded interstitial are not requested here:
        // their slots stay empty, and their Show methods do nothing, until their own Request
        // methods are called.
        s->RequestSmallBanner();
        s->RequestLargeBanner();
        s->RequestInterstitialMainAd();
        s->RequestRewardedAd();
    });
}

// Both placements are loaded ahead so that the priority shows have something to fall back on.
void AdsController::OnInitializationComplete() {
    RequestFallbackInterstitial();
    RequestFallbackRewarded();
}

void AdsController::OnInitializationFailed(engine::ads::FallbackInitializationError, const std::string&) {}

// ---------------------------------------------------------------- requests

void AdsController::RequestAppOpenAd() {
    if (!Reachable()) return;
    // The slot is emptied before the load starts, so a show called in the meantime finds no ad and
    // returns.
    if (appOpenAd) {
        appOpenAd->Destroy();
        appOpenAd.reset();
    }
    engine::Ref<AdsController> self(this);
    AppOpenAd::Load(adIds.primaryAppOpenId, engine::ads::ScreenOrientation::Landscape, CreateAdRequest(),
                    [self](std::shared_ptr<AppOpenAd> ad, std::optional<LoadAdError> error) {
                        AdsController* s = self.get();
                        if (!s) return;
                        // Either sign of failure is enough. The error may be absent when there is
                        // simply no ad, hence the empty text in the log line.
                        if (!ad || error) {
                            engine::DefaultLog().Error("app open ad failed to load an ad with error : " +
                                                       (error ? error->ToString() : std::string()));
                            return;
                        }
                        engine::DefaultLog().Info("App open ad loaded with response : " +
                                                  ad->GetResponseInfo().ToString());
                        // Two loads can overlap when the player returns twice in quick succession.
                        // The later result replaces the earlier ad, which must be destroyed
                        // because the slot is its owner.
                        if (s->appOpenAd && s->appOpenAd != ad) s->appOpenAd->Destroy();
                        s->appOpenAd = ad;
                        // The show goes through the scheduler and tests the connection and the ad
                        // again when it runs, since either may have changed during the wait.
                        s->CallLater("ShowAppOpenAdPrimary", kAppOpenShowDelay);
                        s->AppOpenCallbacks(ad);
                    });
}

namespace {
// The slot is taken by reference and refilled, so the manager owns the new view as soon as it
// exists. The old view is destroyed first, or it would remain beside its replacement. The caller
// then attaches handlers and starts the load, in that order, so that no load event can come before
// its handler.
std::shared_ptr<BannerView> ReplaceBanner(std::shared_ptr<BannerView>& slot, const std::string& unitId,
                                          engine::ads::AdSize size, engine::ads::BannerPosition position) {
    if (slot) slot->Destroy();
    slot = std::make_shared<BannerView>(unitId, size, position);
    return slot;
}
}  // namespace

void AdsController::RequestSmallBanner() {
    if (!Reachable()) return;
    auto view = ReplaceBanner(_smallBannerView, adIds.primarySmallBannerId, engine::ads::AdSize::Banner(),
                              adIds.smallBannerPosition);
    SmallBannerCallbacks(view);
    view->LoadAd(CreateAdRequest());
}

void AdsController::RequestLargeBanner() {
    if (!Reachable()) return;
    auto view = ReplaceBanner(_largeBannerView, adIds.primaryLargeBannerId, engine::ads::AdSize::MediumRectangle(),
                              adIds.largeBannerPosition);
    LargeBannerCallbacks(view);
    view->LoadAd(CreateAdRequest());
}

void AdsController::RequestLargeBanner2() {
    if (!Reachable()) return;
    // This uses the same unit id, size and position as the first large banner but a slot of its
    // own, so the two views are loaded, shown and hidden separately.
    auto view = ReplaceBanner(_largeBannerView2, adIds.primaryLargeBannerId, engine::ads::AdSize::MediumRectangle(),
                              adIds.largeBannerPosition);
    LargeBanner2Callbacks(view);
    view->LoadAd(CreateAdRequest());
}

void AdsController::RequestInterstitialMainAd() {
    // The slot keeps the destroyed ad until a new one loads: a destroyed ad is never ready.
    if (interstitialMainAd && !interstitialMainAd->IsDestroyed()) interstitialMainAd->Destroy();
    engine::Ref<AdsController> self(this);
    InterstitialAd::Load(adIds.interstitialMainId, CreateAdRequest(),
                         [self](std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError> error) {
                             if (AdsController* s = self.get()) s->InterstitialMainCallbacks(std::move(ad), error);
                         });
}

void AdsController::RequestInterstitialGameAd() {
    // The test avoids destroying an ad twice. When this is called from onClosed the shown ad is
    // already over, so destroying it takes nothing off the screen.
    if (interstitialGameAd && !interstitialGameAd->IsDestroyed()) interstitialGameAd->Destroy();
    engine::Ref<AdsController> self(this);
    InterstitialAd::Load(adIds.interstitialGameId, CreateAdRequest(),
                         [self](std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError> error) {
                             if (AdsController* s = self.get()) s->InterstitialGameCallbacks(std::move(ad), error);
                         });
}

void AdsController::RequestRewardedAd() {
    // Unlike the interstitial slots, this one is emptied at once. Until the new ad arrives,
    // ShowRewardedAdPrimary does nothing and ShowPriorityRewardedAds goes to the fallback network.
    if (rewardedAd) {
        rewardedAd->Destroy();
        rewardedAd.reset();
    }
    engine::Ref<AdsController> self(this);
    RewardedAd::Load(adIds.primaryRewardedVideoId, CreateAdRequest(),
                     [self](std::shared_ptr<RewardedAd> ad, std::optional<LoadAdError> error) {
                         if (AdsController* s = self.get()) s->RewardedAdsCallbacks(std::move(ad), error);
                     });
}

void AdsController::RequestRewardedInterstitialAd() {
    if (rewardedInterstitialAd) {
        rewardedInterstitialAd->Destroy();
        rewardedInterstitialAd.reset();
    }
    engine::Ref<AdsController> self(this);
    RewardedInterstitialAd::Load(adIds.interstitialRewardedId, CreateAdRequest(),
                                 [self](std::shared_ptr<RewardedInterstitialAd> ad, std::optional<LoadAdError> error) {
                                     if (AdsController* s = self.get())
                                         s->RewardedInterstitialAdsCallbacks(std::move(ad), error);
                                 });
}

void AdsController::RequestFallbackInterstitial() {
    if (!Reachable()) return;
    // The fallback network is addressed by placement name and hands back no ad object, so there is
    // no slot to fill or destroy.
    engine::ads::Fallback().Load(adIds.fallbackInterstitialPlacement, AsLoadListener());
}

void AdsController::RequestFallbackRewarded() {
    if (!Reachable()) return;
    engine::ads::Fallback().Load(adIds.fallbackRewardedPlacement, AsLoadListener());
}

// ---------------------------------------------------------------- load results and events

void AdsController::AppOpenCallbacks(const std::shared_ptr<AppOpenAd>& ad) {
    engine::Ref<AdsController> self(this);
    ad->onClosed = [self] {
        if (AdsController* s = self.get()) s->ScheduleResetFlag();
    };
    ad->onFailedToShow = ResetOnFailure();
}

// Banner events do nothing: the game shows and hides banners itself.
void AdsController::SmallBannerCallbacks(const std::shared_ptr<BannerView>&) {}
void AdsController::LargeBannerCallbacks(const std::shared_ptr<BannerView>&) {}
void AdsController::LargeBanner2Callbacks(const std::shared_ptr<BannerView>&) {}

namespace {
// Stores a newly loaded ad, destroying whatever the slot held (an overlapping earlier load).
template <class Ad>
void Store(std::shared_ptr<Ad>& slot, const std::shared_ptr<Ad>& ad) {
    // The comparison protects an ad that is stored a second time: without it the ad would be
    // destroyed and then kept as if usable.
    if (slot && slot != ad) slot->Destroy();
    slot = ad;
}
}  // namespace

void AdsController::InterstitialMainCallbacks(std::shared_ptr<InterstitialAd> ad,
                                              const std::optional<LoadAdError>& loadError) {
    // A failed load leaves the slot as it was and is not retried here. The next attempt comes with
    // another request, such as the one ShowPriorityInterstitialAds makes when it has to use the
    // fallback.
    if (loadError) {
        engine::DefaultLog().Info("Interstitial ad failed to load with error: " + loadError->GetMessage());
        return;
    }
    // Handled apart from the error case because there is no error object to take a message from.
    if (!ad) {
        engine::DefaultLog().Info("Interstitial ad failed to load.");
        return;
    }
    Store(interstitialMainAd, ad);
    engine::Ref<AdsController> self(this);
    // Reloading on opening hands the slot to a new load while this ad is still on screen.
    ad->onOpened = [self] {
        if (AdsController* s = self.get()) s->RequestInterstitialMainAd();
    };
    ad->onClosed = [self] {
        if (AdsController* s = self.get()) s->ScheduleResetFlag();
    };
    ad->onFailedToShow = ResetOnFailure();
}

void AdsController::InterstitialGameCallbacks(std::shared_ptr<InterstitialAd> ad,
                                              const std::optional<LoadAdError>& loadError) {
    if (loadError) {
        engine::DefaultLog().Info("Interstitial ad failed to load with error: " + loadError->GetMessage());
        return;
    }
    if (!ad) {
        engine::DefaultLog().Info("Interstitial ad failed to load.");
        return;
    }
    Store(interstitialGameAd, ad);
    engine::Ref<AdsController> self(this);
    // Both steps belong to the close: the next ad is loaded once this one is over, and the timer
    // for the flag starts.
    ad->onClosed = [self] {
        if (AdsController* s = self.get()) {
            s->RequestInterstitialGameAd();
            s->ScheduleResetFlag();
        }
    };
    ad->onFailedToShow = ResetOnFailure();
}

namespace {
// Shared by both kinds of rewarded ad. A load that gives neither an ad nor an error is logged with
// an empty reason.
void LogRewardedLoadFailure(const std::optional<LoadAdError>& error) {
    engine::DefaultLog().Error("Rewarded ad failed to load an ad with error : " +
                               (error ? error->ToString() : std::string()));
}
}  // namespace

void AdsController::RewardedAdsCallbacks(std::shared_ptr<RewardedAd> ad, const std::optional<LoadAdError>& error) {
    // The slot is not touched on failure, and no handlers are attached because there may be no ad
    // to carry them.
    if (!ad || error) return LogRewardedLoadFailure(error);
    engine::DefaultLog().Info("Rewarded ad loaded with response : " + ad->GetResponseInfo().ToString());
    Store(rewardedAd, ad);
    engine::Ref<AdsController> self(this);
    ad->onOpened = [self] {
        if (AdsController* s = self.get()) s->RequestRewardedAd();
    };
    ad->onClosed = [self] {
        if (AdsController* s = self.get()) s->ScheduleResetFlag();
    };
    ad->onFailedToShow = ResetOnFailure();
}

void AdsController::RewardedInterstitialAdsCallbacks(std::shared_ptr<RewardedInterstitialAd> ad,
                                                     const std::optional<LoadAdError>& error) {
    if (!ad || error) return LogRewardedLoadFailure(error);
    engine::DefaultLog().Info("Rewarded ad loaded with response : " + ad->GetResponseInfo().ToString());
    Store(rewardedInterstitialAd, ad);
    engine::Ref<AdsController> self(this);
    // The reload waits for the close, as it does for the game interstitial, so the request does
    // not destroy an ad that is still being shown.
    ad->onClosed = [self] {
        if (AdsController* s = self.get()) {
            s->RequestRewardedInterstitialAd();
            s->ScheduleResetFlag();
        }
    };
    ad->onFailedToShow = ResetOnFailure();
}

// ---------------------------------------------------------------- fallback listener

void AdsController::OnFallbackAdLoaded(const std::string&) {}
void AdsController::OnFallbackAdFailedToLoad(const std::string&, engine::ads::FallbackLoadError, const std::string&) {}
// The flag went up before the show was tried, so a failure has to start the reset timer just as a
// completion does.
void AdsController::OnFallbackShowFailure(const std::string&, engine::ads::FallbackShowError, const std::string&) {
    ScheduleResetFlag();
}
void AdsController::OnFallbackShowStart(const std::string&) {}
void AdsController::OnFallbackShowClick(const std::string&) {}

void AdsController::OnFallbackShowComplete(const std::string& placementId,
                                           engine::ads::FallbackShowCompletionState completionState) {
    // The reward needs both the rewarded placement and the Completed state. A rewarded ad that was
    // skipped matches neither branch, pays nothing and goes on to the timer.
    if (placementId == adIds.fallbackRewardedPlacement &&
        completionState == engine::ads::FallbackShowCompletionState::Completed) {
        OncompleteRewarded();
        RequestFallbackRewarded();
    } else if (placementId == adIds.fallbackInterstitialPlacement) {
        RequestFallbackInterstitial();
    }
    // Placed after the branches so that it runs for every placement and completion state;
    // otherwise the flag raised before the show would stay up.
    ScheduleResetFlag();
}

// ---------------------------------------------------------------- showing

std::function<void(const engine::ads::Reward&)> AdsController::RewardCallback() {
    engine::Ref<AdsController> self(this);
    // The network's own reward value is ignored. What is paid depends on the payments pending in
    // the game, not on the amount set up for the ad unit.
    return [self](const engine::ads::Reward&) {
        if (AdsController* s = self.get()) s->OncompleteRewarded();
    };
}

void AdsController::ShowAppOpenAdPrimary() {
    // By the time the delayed call runs, a newer request may have emptied the slot or the
    // connection may be gone, so everything is tested here and not when the ad loads.
    if (!Reachable() || !appOpenAd || !appOpenAd->CanShowAd()) return;
    FullScreenShowStarts();
    appOpenAd->Show();
}

void AdsController::ShowSmallBannerPrimary() {
    // Showing needs a connection but hiding does not, so a banner already on screen can still be
    // removed after the connection drops. The two large banners follow the same rule.
    if (Reachable() && _smallBannerView) _smallBannerView->Show();
}
void AdsController::HideSmallBannerPrimary() {
    if (_smallBannerView) _smallBannerView->Hide();
}
void AdsController::ShowLargeBannerPrimary() {
    if (Reachable() && _largeBannerView) _largeBannerView->Show();
}
void AdsController::HideLargeBannerPrimary() {
    if (_largeBannerView) _largeBannerView->Hide();
}
void AdsController::ShowLargeBanner2Primary() {
    if (Reachable() && _largeBannerView2) _largeBannerView2->Show();
}
void AdsController::HideLargeBanner2Primary() {
    if (_largeBannerView2) _largeBannerView2->Hide();
}

void AdsController::ShowInterstitialMainPrimary() {
    // These tests come before the flag is raised. If the flag went up for an ad that cannot be
    // shown, no event would follow to bring it down. The primary shows below keep the same order.
    if (!Reachable() || !interstitialMainAd || !interstitialMainAd->CanShowAd()) return;
    FullScreenShowStarts();
    interstitialMainAd->Show();
}

void AdsController::ShowInterstitialGamePrimary() {
    if (!Reachable() || !interstitialGameAd || !interstitialGameAd->CanShowAd()) return;
    FullScreenShowStarts();
    interstitialGameAd->Show();
}

void AdsController::ShowRewardedAdPrimary() {
    if (!Reachable() || !rewardedAd || !rewardedAd->CanShowAd()) return;
    FullScreenShowStarts();
    // The reward comes through its own callback and not through onClosed, so closing the ad early
    // does not pay by itself.
    rewardedAd->Show(RewardCallback());
}

void AdsController::ShowRewardedInterstitialAdPrimary() {
    if (!Reachable() || !rewardedInterstitialAd || !rewardedInterstitialAd->CanShowAd()) return;
    FullScreenShowStarts();
    rewardedInterstitialAd->Show(RewardCallback());
}

void AdsController::ShowFallbackInterstitial() {
    if (!Reachable()) return;
    // There is no readiness test as there is for primary ads. The listener's completion or failure
    // call reports the outcome, and both start the reset timer.
    FullScreenShowStarts();
    engine::ads::Fallback().Show(adIds.fallbackInterstitialPlacement, AsShowListener());
}

void AdsController::ShowFallbackRewarded() {
    if (!Reachable()) return;
    FullScreenShowStarts();
    engine::ads::Fallback().Show(adIds.fallbackRewardedPlacement, AsShowListener());
}

void AdsController::ShowPriorityInterstitialAds() {
    if (!Reachable()) return;
    // An ad that is missing, destroyed or otherwise not ready sends the call to the fallback
    // below; exactly one of the two networks is asked per call.
    if (interstitialMainAd && interstitialMainAd->CanShowAd()) {
        FullScreenShowStarts();
        interstitialMainAd->Show();
        return;
    }
    FullScreenShowStarts();
    engine::ads::Fallback().Show(adIds.fallbackInterstitialPlacement, AsShowListener());
    // The primary slot had nothing to show, so it is requested again now and a later call can
    // prefer the primary network once more.
    RequestInterstitialMainAd();
}

void AdsController::ShowPriorityRewardedAds() {
    if (!Reachable()) return;
    // The same rule as for interstitials, and the player is paid whichever network serves the ad:
    // through RewardCallback here, or through OnFallbackShowComplete for the fallback.
    if (rewardedAd && rewardedAd->CanShowAd()) {
        FullScreenShowStarts();
        rewardedAd->Show(RewardCallback());
        return;
    }
    FullScreenShowStarts();
    engine::ads::Fallback().Show(adIds.fallbackRewardedPlacement, AsShowListener());
    // Requested after the fallback show is started. This destroys an ad left in the slot that can
    // no longer be shown.
    RequestRewardedAd();
}

// Reached through the delayed call set by ScheduleResetFlag, which names it by string.
void AdsController::ResetMinimizedByAd() { minimizedByAdShow = false; }

void AdsController::OnAppPause(bool paused) {
    // Only a return to the foreground that no ad of ours caused goes on. If an interstitial closes
    // at 20 s, a return at 21 s is ignored because the flag stays up until 23 s, while a return at
    // 40 s requests an app-open ad.
    if (removed_ || paused || minimizedByAdShow) return;
    RequestAppOpenAd();
}

// ---------------------------------------------------------------- rewards

void AdsController::OncompleteRewarded() {
    engine::DefaultLog().Info("Rewards here");
    // Rewarded ads of both networks end here, and neither passes on which ad was watched. The
    // pending payments alone decide who is paid, so they must be set before the ad is asked for.
    PendingRewardPayments().Announce();
}

// ---------------------------------------------------------------- reflection

void AdsController::Describe(engine::TypeBuilder<AdsController>& t) {
    // Only the asset name and the flag are registered as fields; the ids themselves are filled
    // from that asset in OnCreate. ShowAppOpenAdPrimary and ResetMinimizedByAd are also named as
    // strings in delayed calls, so renaming either means changing both places.
    t.field("adIdsAsset", &AdsController::adIdsAsset)
        .field("minimizedByAdShow", &AdsController::minimizedByAdShow)
        .op("InitializeAllAds", &AdsController::InitializeAllAds)
        .op("OnInitializationComplete", &AdsController::OnInitializationComplete)
        .op("RequestAppOpenAd", &AdsController::RequestAppOpenAd)
        .op("RequestSmallBanner", &AdsController::RequestSmallBanner)
        .op("RequestLargeBanner", &AdsController::RequestLargeBanner)
        .op("RequestLargeBanner2", &AdsController::RequestLargeBanner2)
        .op("RequestInterstitialMainAd", &AdsController::RequestInterstitialMainAd)
        .op("RequestInterstitialGameAd", &AdsController::RequestInterstitialGameAd)
        .op("RequestRewardedAd", &AdsController::RequestRewardedAd)
        .op("RequestRewardedInterstitialAd", &AdsController::RequestRewardedInterstitialAd)
        .op("RequestFallbackInterstitial", &AdsController::RequestFallbackInterstitial)
        .op("RequestFallbackRewarded", &AdsController::RequestFallbackRewarded)
        .op("ShowAppOpenAdPrimary", &AdsController::ShowAppOpenAdPrimary)
        .op("ShowSmallBannerPrimary", &AdsController::ShowSmallBannerPrimary)
        .op("HideSmallBannerPrimary", &AdsController::HideSmallBannerPrimary)
        .op("ShowLargeBannerPrimary", &AdsController::ShowLargeBannerPrimary)
        .op("HideLargeBannerPrimary", &AdsController::HideLargeBannerPrimary)
        .op("ShowLargeBanner2Primary", &AdsController::ShowLargeBanner2Primary)
        .op("HideLargeBanner2Primary", &AdsController::HideLargeBanner2Primary)
        .op("ShowInterstitialMainPrimary", &AdsController::ShowInterstitialMainPrimary)
        .op("ShowInterstitialGamePrimary", &AdsController::ShowInterstitialGamePrimary)
        .op("ShowRewardedAdPrimary", &AdsController::ShowRewardedAdPrimary)
        .op("ShowRewardedInterstitialAdPrimary", &AdsController::ShowRewardedInterstitialAdPrimary)
        .op("ShowFallbackInterstitial", &AdsController::ShowFallbackInterstitial)
        .op("ShowFallbackRewarded", &AdsController::ShowFallbackRewarded)
        .op("ShowPriorityInterstitialAds", &AdsController::ShowPriorityInterstitialAds)
        .op("ShowPriorityRewardedAds", &AdsController::ShowPriorityRewardedAds)
        .op("ResetMinimizedByAd", &AdsController::ResetMinimizedByAd)
        .op("OncompleteRewarded", &AdsController::OncompleteRewarded);
}
ENGINE_COMPONENT(AdsController)
