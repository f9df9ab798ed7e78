// The per-scene ad facade through which menus and gameplay ask for ads, with the pending coin
// reward. Every show is behind the internet test; with no ad manager in the run nothing happens.
#pragma once
#include "component.h"
#include "instance.h"
#include "widgets.h"

class AdsCall : public engine::Component {
public:
    bool coinsReward = false;
    int coinsToReward = 0;
    bool allowNativeAdInScene = false;
    engine::ObjectRef nativeAdContainer;
    engine::Ref<engine::Image> nativeIconImg;
    engine::Ref<engine::Image> nativeIconAdChoices;
    engine::Ref<engine::Image> nativeMainImg;
    engine::Ref<engine::Label> nativeHeadlineText;
    engine::Ref<engine::Label> nativeRatingsText;
    engine::Ref<engine::Label> nativePriceText;
    engine::Ref<engine::Label> nativeCTAText;

    // The facade of the loaded scene (found on first use and kept while its scene lives).
    static AdsCall* Instance() { return engine::Singleton<AdsCall>::Get(); }

    void OnFirstFrame() override;

    void ShowBanner1();
    void HideBanner1();
    void ShowBanner2();
    void HideBanner2();
    void ShowLargeBanner();
    void HideLargeBanner();
    void InterstitialAdMainmenu();
    void InterstitialAdGamePlay();
    void ShowShuffledInterstitial();
    void PrimaryRewardedAd();
    void PrimaryRewardedInterstitialAd();
    void FallbackRewardedAd();
    void FallbackVideo();
    void ShowAnyRewarded();
    // Sets the pending coin reward and asks for a rewarded ad.
    void CoinsRewardClicked(int coinsToReward);
    // Pays the pending coin reward (called by the ad manager's reward dispatch).
    void CoinsReward();

    static void Describe(engine::TypeBuilder<AdsCall>& t);
};
