// The ad manager: one controller for the whole run that initialises both ad networks, loads every
// ad unit into its slot and reloads it on fixed events, shows ads by the priority rule (primary
// network first, fallback second), loads and shows an app-open ad when the game returns to the
// foreground, and pays every pending reward when a rewarded ad has been watched to its end.
// It is also the fallback network's initialisation, load and show listener.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ads/ad_ids.h"
#include "component.h"
#include "platform/ads/fallback_network.h"
#include "platform/ads/primary_network.h"

class AdsController : public engine::Component,
                      public engine::ads::FallbackInitializationListener,
                      public engine::ads::FallbackLoadListener,
                      public engine::ads::FallbackShowListener {
public:
    // The configuration asset, by name in the assets folder; read when the manager registers.
    std::string adIdsAsset = "config/ad_ids.json";
    Ad_Ids adIds;

    // The registered manager.
    inline static engine::Ref<AdsController> _instance;

    // Slots: the manager owns the ads in them and destroys an ad before it replaces it.
    std::shared_ptr<engine::ads::AppOpenAd> appOpenAd;
    std::shared_ptr<engine::ads::BannerView> _smallBannerView;
    std::shared_ptr<engine::ads::BannerView> _largeBannerView;
    std::shared_ptr<engine::ads::BannerView> _largeBannerView2;
    std::shared_ptr<engine::ads::InterstitialAd> interstitialMainAd;
    std::shared_ptr<engine::ads::InterstitialAd> interstitialGameAd;
    std::shared_ptr<engine::ads::RewardedAd> rewardedAd;
    std::shared_ptr<engine::ads::RewardedInterstitialAd> rewardedInterstitialAd;

    // A full-screen ad shown by the manager is on screen or ended less than 3 s (game time) ago:
    // the return to the foreground it causes shows no app-open ad.
    bool minimizedByAdShow = false;

    // The registered manager, else the first one in the loaded scene (kept, and kept across
    // scene loads); nothing when the scene holds none.
    static AdsController* Instance();

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnAppPause(bool paused) override;

    void InitializeAllAds();

    // Fallback network: initialisation listener.
    void OnInitializationComplete() override;
    void OnInitializationFailed(engine::ads::FallbackInitializationError error, const std::string& message) override;

    // Requests, one per ad unit.
    void RequestAppOpenAd();
    void RequestSmallBanner();
    void RequestLargeBanner();
    void RequestLargeBanner2();
    void RequestInterstitialMainAd();
    void RequestInterstitialGameAd();
    void RequestRewardedAd();
    void RequestRewardedInterstitialAd();
    void RequestFallbackInterstitial();
    void RequestFallbackRewarded();

    // Handlers of new primary ads and of load results.
    void AppOpenCallbacks(const std::shared_ptr<engine::ads::AppOpenAd>& ad);
    void SmallBannerCallbacks(const std::shared_ptr<engine::ads::BannerView>& view);
    void LargeBannerCallbacks(const std::shared_ptr<engine::ads::BannerView>& view);
    void LargeBanner2Callbacks(const std::shared_ptr<engine::ads::BannerView>& view);
    void InterstitialMainCallbacks(std::shared_ptr<engine::ads::InterstitialAd> ad,
                                   const std::optional<engine::ads::LoadAdError>& loadError);
    void InterstitialGameCallbacks(std::shared_ptr<engine::ads::InterstitialAd> ad,
                                   const std::optional<engine::ads::LoadAdError>& loadError);
    void RewardedAdsCallbacks(std::shared_ptr<engine::ads::RewardedAd> ad,
                              const std::optional<engine::ads::LoadAdError>& error);
    void RewardedInterstitialAdsCallbacks(std::shared_ptr<engine::ads::RewardedInterstitialAd> ad,
                                          const std::optional<engine::ads::LoadAdError>& error);

    engine::ads::AdRequest CreateAdRequest() const { return engine::ads::AdRequest{}; }

    // Fallback network: load and show listener.
    void OnFallbackAdLoaded(const std::string& placementId) override;
    void OnFallbackAdFailedToLoad(const std::string& placementId, engine::ads::FallbackLoadError error,
                                  const std::string& message) override;
    void OnFallbackShowFailure(const std::string& placementId, engine::ads::FallbackShowError error,
                               const std::string& message) override;
    void OnFallbackShowStart(const std::string& placementId) override;
    void OnFallbackShowClick(const std::string& placementId) override;
    void OnFallbackShowComplete(const std::string& placementId,
                                engine::ads::FallbackShowCompletionState completionState) override;

    // Showing.
    void ShowAppOpenAdPrimary();
    void ShowSmallBannerPrimary();
    void HideSmallBannerPrimary();
    void ShowLargeBannerPrimary();
    void HideLargeBannerPrimary();
    void ShowLargeBanner2Primary();
    void HideLargeBanner2Primary();
    void ShowInterstitialMainPrimary();
    void ShowInterstitialGamePrimary();
    void ShowRewardedAdPrimary();
    void ShowRewardedInterstitialAdPrimary();
    void ShowFallbackInterstitial();
    void ShowFallbackRewarded();
    void ShowPriorityInterstitialAds();
    void ShowPriorityRewardedAds();
    void ResetMinimizedByAd();
    // The reward dispatch: pays every pending reward whose controller can be found.
    void OncompleteRewarded();

    static void Describe(engine::TypeBuilder<AdsController>& t);

private:
    bool Reachable() const;
    void ScheduleResetFlag();
    void FullScreenShowStarts();
    std::function<void(const engine::ads::AdError&)> ResetOnFailure();
    std::function<void(const engine::ads::Reward&)> RewardCallback();
    std::weak_ptr<FallbackInitializationListener> AsInitListener();
    std::weak_ptr<FallbackLoadListener> AsLoadListener();
    std::weak_ptr<FallbackShowListener> AsShowListener();

    bool removed_ = false;  // a later copy that removed itself
};
