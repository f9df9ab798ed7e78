// The shop: asks for a rewarded ad in return for free coins.
#pragma once
#include "component.h"

class ShopController : public engine::Component {
public:
    int freeCoinsonRewarded = 0;  // scene setting; the free-coins ad pays what other pending rewards hold
    // When true, EarnFreeCoins does nothing; nothing in the game sets it.
    inline static bool giveReward = false;

    void EarnFreeCoins();

    static void Describe(engine::TypeBuilder<ShopController>& t);
};
