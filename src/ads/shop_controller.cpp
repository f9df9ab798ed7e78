// The shop's free-coins button.
#include "ads/shop_controller.h"

#include "ads/ads_call.h"

// Only asks for the ad: freeCoinsonRewarded is not read here, and without a facade the press does
// nothing and logs nothing.
void ShopController::EarnFreeCoins() {
    if (giveReward) return;
    if (AdsCall* facade = AdsCall::Instance()) facade->ShowAnyRewarded();
}

void ShopController::Describe(engine::TypeBuilder<ShopController>& t) {
    t.field("freeCoinsonRewarded", &ShopController::freeCoinsonRewarded).op("EarnFreeCoins", &ShopController::EarnFreeCoins);
}
ENGINE_COMPONENT(ShopController)
