// What a finished rewarded ad pays, in the order the game's rules fix: level selection's unlock,
// chapter selection's unlock, the gameplay manager's doubled reward, the facade's coins, the
// gameplay manager's extra time. The ad manager announces; each controller that offers a reward
// fills its slot (from a static initialiser in its own file) with a step that looks its controller
// up at that moment and pays its pending reward if one is set, clearing the flag.
#pragma once
#include "slot_announcement.h"

enum class RewardSlot { LevelUnlock, ChapterUnlock, DoubledLevelReward, Coins, ExtraTime, Count };
using RewardPayments = engine::SlotAnnouncement<RewardSlot, static_cast<size_t>(RewardSlot::Count)>;
RewardPayments& PendingRewardPayments();

// After the facade paid a coin reward: the places that show coins refresh, the menu's balance first,
// then the completion panel's reward.
enum class CoinsShownSlot { MenuBalance, CompletionPanel, Count };
using CoinRewardShown = engine::SlotAnnouncement<CoinsShownSlot, static_cast<size_t>(CoinsShownSlot::Count)>;
CoinRewardShown& CoinRewardShownSteps();
