// The per-scene ad facade through which menus and gameplay ask for ads, with the pending coin
// reward.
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
    void CoinsRewardClicked(int coinsToReward);
    void CoinsReward();

    static void Describe(engine::TypeBuilder<AdsCall>& t);
};
