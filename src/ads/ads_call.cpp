// The ad facade: the internet test in front of every show, the hand-over to the ad manager, and
// the pending coin reward with its payment.
#include "ads_call.h"

#include <string>

#include "ads/ads_controller.h"
#include "core/data_controller.h"
#include "ads/reward_dispatch.h"
#include "log.h"
#include "world.h"

namespace {
// Forwards ad requests to the current AdsController and keeps one pending coin reward. Shows pass
// through IfReachable and are dropped when offline; hides pass through Always, so a banner can
// still be taken down without a network. CoinsRewardClicked records the amount and requests a
// rewarded ad; the payment comes back through the filler registered for the coin slot, which calls
// CoinsReward to pay and clear the pending flag.
void PayCoinsReward() {
    if (auto* facade = AdsCall::Instance(); facade && facade->coinsReward) facade->CoinsReward();
}
// Registered during static initialisation, so the callback looks up the facade when it runs
// instead of holding a pointer to one.
const RewardPayments::Filler kPaysCoins{PendingRewardPayments(), RewardSlot::Coins, &PayCoinsReward};

// No current world counts as offline; the order matters, as Current() is only asked for once a
// world is known to exist.
bool Reachable() { return engine::World::HasCurrent() && engine::World::Current().networkReachable; }

// Runs a manager operation behind the internet test; nothing when the scene has no manager.
void IfReachable(void (AdsController::*op)()) {
    // A request made offline is dropped, not queued for later.
    if (!Reachable()) return;
    if (AdsController* manager = AdsController::Instance()) (manager->*op)();
}

void Always(void (AdsController::*op)()) {
    if (AdsController* manager = AdsController::Instance()) (manager->*op)();
}
}  // namespace

// Goes through Always, so the large banner is hidden at the start even when offline.
void AdsCall::OnFirstFrame() { HideLargeBanner(); }

void AdsCall::ShowBanner1() { IfReachable(&AdsController::ShowSmallBannerPrimary); }
void AdsCall::HideBanner1() { Always(&AdsController::HideSmallBannerPrimary); }
// The game shows no second small banner.
void AdsCall::ShowBanner2() {}
void AdsCall::HideBanner2() {}
void AdsCall::ShowLargeBanner() { IfReachable(&AdsController::ShowLargeBannerPrimary); }
void AdsCall::HideLargeBanner() { Always(&AdsController::HideLargeBannerPrimary); }

// One behaviour under the names its callers use; the manager picks the network.
void AdsCall::InterstitialAdMainmenu() { IfReachable(&AdsController::ShowPriorityInterstitialAds); }
void AdsCall::InterstitialAdGamePlay() { IfReachable(&AdsController::ShowPriorityInterstitialAds); }
void AdsCall::ShowShuffledInterstitial() { IfReachable(&AdsController::ShowPriorityInterstitialAds); }
// The rewarded variants leave the coin fields alone; only CoinsRewardClicked makes a coin payment
// pending.
void AdsCall::PrimaryRewardedAd() { IfReachable(&AdsController::ShowPriorityRewardedAds); }
void AdsCall::PrimaryRewardedInterstitialAd() { IfReachable(&AdsController::ShowPriorityRewardedAds); }
void AdsCall::FallbackRewardedAd() { IfReachable(&AdsController::ShowPriorityRewardedAds); }
void AdsCall::FallbackVideo() { IfReachable(&AdsController::ShowPriorityRewardedAds); }
void AdsCall::ShowAnyRewarded() { IfReachable(&AdsController::ShowPriorityRewardedAds); }

// Offline, the click changes nothing. A second click before payment replaces the amount: 50 and
// then 100 pays 100, once.
void AdsCall::CoinsRewardClicked(int amount) {
    if (!Reachable()) return;
    // The pending state is set before the ad is requested, so a reward reported during that call
    // already finds it.
    coinsReward = true;
    coinsToReward = amount;
    ShowAnyRewarded();
}

void AdsCall::CoinsReward() {
    if (!coinsReward) return;
    // Cleared before paying and announcing, so a nested call from a listener returns at the test
    // above instead of paying again.
    coinsReward = false;
    DataController::SetCoins(coinsToReward);
    CoinRewardShownSteps().Announce();
}

// The strings are the names by which data reaches these members, so renaming one breaks scenes
// that use it, even if the C++ still compiles.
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
