// The reward announcements of the ads folder.
#include "reward_dispatch.h"

RewardPayments& PendingRewardPayments() {
    static RewardPayments payments;
    return payments;
}

CoinRewardShown& CoinRewardShownSteps() {
    static CoinRewardShown steps;
    return steps;
}
