// The ad facade. The ad manager behind it comes with the advertising work; until then every show
// asks nothing of anybody, which is what a scene without an ad manager does anyway.
#include "ads_call.h"

void AdsCall::OnFirstFrame() { HideLargeBanner(); }

void AdsCall::ShowBanner1() {}
void AdsCall::HideBanner1() {}
void AdsCall::ShowBanner2() {}
void AdsCall::HideBanner2() {}
void AdsCall::ShowLargeBanner() {}
void AdsCall::HideLargeBanner() {}
void AdsCall::InterstitialAdMainmenu() {}
void AdsCall::InterstitialAdGamePlay() {}
void AdsCall::ShowShuffledInterstitial() {}
void AdsCall::PrimaryRewardedAd() {}
void AdsCall::PrimaryRewardedInterstitialAd() {}
void AdsCall::FallbackRewardedAd() {}
void AdsCall::FallbackVideo() {}
void AdsCall::ShowAnyRewarded() {}
void AdsCall::CoinsRewardClicked(int) {}
void AdsCall::CoinsReward() {}

void AdsCall::Describe(engine::TypeBuilder<AdsCall>& t) {
    t.field("coinsReward", &AdsCall::coinsReward)
        .field("coinsToReward", &AdsCall::coinsToReward)
        .field("allowNativeAdInScene", &AdsCall::allowNativeAdInScene)
        .field("nativeAdContainer", &AdsCall::nativeAdContainer)
        .field("nativeIconImg", &AdsCall::nativeIconImg)
        .field("nativeIconAdChoices", &AdsCall::nativeIconAdChoices)
        .field("nativeMainImg", &AdsCall::nativeMainImg)
        .field("nativeHeadlineText", &AdsCall::nativeHeadlineText)
        .field("nativeRatingsText", &AdsCall::nativeRatingsText)
        .field("nativePriceText", &AdsCall::nativePriceText)
        .field("nativeCTAText", &AdsCall::nativeCTAText)
        .op("ShowBanner1", &AdsCall::ShowBanner1)
        .op("HideBanner1", &AdsCall::HideBanner1)
        .op("ShowBanner2", &AdsCall::ShowBanner2)
        .op("HideBanner2", &AdsCall::HideBanner2)
        .op("ShowLargeBanner", &AdsCall::ShowLargeBanner)
        .op("HideLargeBanner", &AdsCall::HideLargeBanner)
        .op("InterstitialAdMainmenu", &AdsCall::InterstitialAdMainmenu)
        .op("InterstitialAdGamePlay", &AdsCall::InterstitialAdGamePlay)
        .op("ShowShuffledInterstitial", &AdsCall::ShowShuffledInterstitial)
        .op("PrimaryRewardedAd", &AdsCall::PrimaryRewardedAd)
        .op("PrimaryRewardedInterstitialAd", &AdsCall::PrimaryRewardedInterstitialAd)
        .op("FallbackRewardedAd", &AdsCall::FallbackRewardedAd)
        .op("FallbackVideo", &AdsCall::FallbackVideo)
        .op("ShowAnyRewarded", &AdsCall::ShowAnyRewarded)
        .op("CoinsRewardClicked", &AdsCall::CoinsRewardClicked)
        .op("CoinsReward", &AdsCall::CoinsReward);
}
ENGINE_COMPONENT(AdsCall)
