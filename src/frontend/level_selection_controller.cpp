// Level selection: the level lists of both chapters, the next level's purchase for coins or a
// rewarded ad, the not-enough-coins warning and the held scroll arrows.
#include "level_selection_controller.h"

#include <algorithm>
#include <utility>

#include "ads/ads_call.h"
#include "ads/reward_dispatch.h"
#include "core/data_controller.h"
#include "frontend/frontend_util.h"
#include "required_refs.h"
#include "frontend/main_menu_controller_stack.h"
#include "frontend/playable.h"
#include "game_object.h"
#include "gameplay/gameplay_sound_controller.h"
#include "log.h"

namespace {
constexpr const char* kOwner = "LevelSelectionController";

// The laid-out count, cut to what the arrays hold so a short array logs instead of crashing.
template <class T>
int Laid(int total, const std::vector<T>& list, const char* what) {
    // With a total of 10 and 8 entries this logs one line and returns 8. A total of 0 or less
    // passes through unchanged, and the loops that use it then do nothing.
    if (total > static_cast<int>(list.size())) {
        engine::DefaultLog().Error(std::string(kOwner) + ": " + what + " holds " + std::to_string(list.size()) +
                                   " entries for " + std::to_string(total) + " levels");
        return static_cast<int>(list.size());
    }
    return total;
}

// Sprite and button change together, so a level drawn as locked cannot be pressed either. An image
// without a button still gets its sprite, and an unset reference costs one log line and is
// skipped.
void DrawLevel(const engine::Ref<engine::Image>& ref, bool unlocked, const std::string& simple,
               const std::string& locked) {
    engine::Image* image = ref.get();
    if (!image) {
        engine::ReportNotSet(kOwner, "a level image");
        return;
    }
    image->SetSprite(unlocked ? simple : locked);
    if (auto* button = image->object().Find<engine::Button>()) button->interactable = unlocked;
}

void PayLevelUnlock() {
    if (auto* levels = LevelSelectionController::Instance(); levels && levels->unlockLevelByAd) {
        // Cleared before paying, so a further announcement finds nothing pending and one request
        // pays once.
        levels->unlockLevelByAd = false;
        levels->UnlockLevelReward();
    }
}
// Constructing this object is what puts the step in its slot. Nothing else here refers to it, but
// without it a watched ad would no longer unlock a level.
const RewardPayments::Filler kPaysLevelUnlock{PendingRewardPayments(), RewardSlot::LevelUnlock, &PayLevelUnlock};
}  // namespace

// The first level of each chapter is stored as unlocked before LoadLevels reads the keys; in the
// other order a new player would see every level locked on the first draw. Repeating this on each
// start only writes the same 1 again.
void LevelSelectionController::OnFirstFrame() {
    DataController::Set_LevelUnlock(0, 0);
    DataController::Set_LevelUnlock(1, 0);
    LoadLevels();
    if (auto* warning = TARGET_OR_REPORT(kOwner, notEnoughCoins)) warning->object().SetOn(false);
}

void LevelSelectionController::OnFrame() {
    // With both arrows held, right wins, because left is tested only when right is not pressed.
    auto* scroll = levelsScrollRect.get();
    if (!scroll) return;
    // A step per frame, not per second, and not limited while held; the next press pulls it back.
    if (scrollRightPressed) scroll->horizontalPosition += buttonScrollSenstivity;
    else if (scrollLeftPressed) scroll->horizontalPosition -= buttonScrollSenstivity;
}

// Redraws everything from the stored unlocks: all levels are first drawn locked and all purchase
// buttons hidden, then UnlockChapter opens what is stored. It also refreshes each chapter's stored
// last unlocked level, so it has to run after an unlock and before anything asks for the next
// level.
void LevelSelectionController::LoadLevels() {
    const int m1 = Laid(M1TotalLevels, M1Levels, "M1Levels");
    const int m2 = Laid(M2TotalLevels, M2Levels, "M2Levels");
    for (int l = 0; l < m1; ++l) DrawLevel(M1Levels[l], false, simpleLevelSprite, lockedSprite);
    for (int l = 0; l < m2; ++l) DrawLevel(M2Levels[l], false, simpleLevelSprite, lockedSprite);

    // Measured apart from the level images, since the two arrays may differ in length. Hiding
    // every button first removes the previous offer, as UnlockChapter only ever turns one on.
    const int p1 = Laid(M1TotalLevels, purchaseLvlBtnsM1, "purchaseLvlBtnsM1");
    const int p2 = Laid(M2TotalLevels, purchaseLvlBtnsM2, "purchaseLvlBtnsM2");
    for (int l = 0; l < p1; ++l)
        if (auto* o = purchaseLvlBtnsM1[l].get()) o->SetOn(false);
    for (int l = 0; l < p2; ++l)
        if (auto* o = purchaseLvlBtnsM2[l].get()) o->SetOn(false);

    UnlockChapter(0, M1Levels, m1, purchaseLvlBtnsM1);
    UnlockChapter(1, M2Levels, m2, purchaseLvlBtnsM2);
}

void LevelSelectionController::UnlockChapter(int chapter, const std::vector<engine::Ref<engine::Image>>& levels,
                                             int total, const std::vector<engine::ObjectRef>& purchase) {
    // Ends as the highest unlocked index, not the number of unlocked levels: with levels 0, 1 and
    // 4 open it is 4, and the button at index 5 is offered. It stays 0 when none is open.
    int last = 0;
    for (int l = 0; l < total; ++l) {
        const bool unlocked = DataController::Get_CheckLevelUnlocked(chapter, l) == 1;
        DrawLevel(levels[l], unlocked, simpleLevelSprite, lockedSprite);
        if (unlocked) last = l;
    }
    if (chapter == 1) engine::DefaultLog().Info(std::to_string(last));
    // HasLevelToUnlock and UnlockLevelReward read this value back instead of searching the levels
    // again. It cannot exceed total - 1, so it also depends on how many images the scene lists.
    DataController::SetLastUnlockedLevel(chapter, last);
    // With every level unlocked there is no entry after the last one, and nothing to offer.
    if (last + 1 < static_cast<int>(purchase.size()))
        if (auto* o = purchase[last + 1].get()) o->SetOn(true);
    ApplyshineOnLevels(levels, last);
}

void LevelSelectionController::ApplyshineOnLevels(std::vector<engine::Ref<engine::Image>> levelArray,
                                                  int lastUnlockedLevel) {
    // Walks the whole array, not just the laid-out count, and sets every image's material, so the
    // shine moves on when the last unlocked level changes.
    for (size_t i = 0; i < levelArray.size(); ++i)
        if (auto* image = levelArray[i].get())
            image->SetMaterial(static_cast<int>(i) == lastUnlockedLevel ? shineMat : std::string());
}

void LevelSelectionController::SelectLevel(int levelIndex) {
    // The click sounds before the checks, so a refused press is heard too.
    if (auto* sound = GameplaySoundController::instance.get()) sound->ClickSound();
    if (levelIndex < 0 || levelIndex > 9) {
        engine::DefaultLog().Error(std::string(kOwner) + ": level index " + std::to_string(levelIndex) +
                                   " is outside 0..9");
        return;
    }
    // The index is judged against the stored chapter, so SetCurrentMode must have been called for
    // the chapter on screen before a level is pressed.
    if (!frontend::LevelOpen(DataController::GetCurrentMode(), levelIndex)) {
        engine::DefaultLog().Error(std::string(kOwner) + ": level " + std::to_string(levelIndex + 1) + " of chapter " +
                                   std::to_string(DataController::GetCurrentMode() + 1) + " is locked");
        return;
    }
    // Reached only after both checks, so a refused press leaves the earlier choice in place. It is
    // stored before the loading starts and stays stored even when there is no stack to load with.
    DataController::SetCurrentLevel(levelIndex);
    if (auto* stack = MainMenuControllerStack::Instance()) StartSequence(stack->StartLoading());
    else engine::DefaultLog().Error(std::string(kOwner) + ": no panel stack to load the level");
}

void LevelSelectionController::PurchaseByAd() {
    // Flag and chapter are set before the ad is requested, so a reward announced during that call
    // would already find them.
    unlockLevelByAd = true;
    unlockLevelChapter = DataController::GetCurrentMode();  // paid in this chapter, whichever is shown later
    if (auto* ads = AdsCall::Instance()) ads->ShowAnyRewarded();
}

void LevelSelectionController::PurchaseByCoins() {
    // Nothing left to unlock means nothing to pay for.
    if (!HasLevelToUnlock()) {
        engine::DefaultLog().Error(std::string(kOwner) + ": chapter " + std::to_string(DataController::GetCurrentMode() + 1) +
                                   " has no locked level left to buy; no coins taken");
        return;
    }
    // A balance equal to the price is enough. A new player's 300 counts as well: with a price of
    // 200, SetCoins stores 100.
    if (DataController::GetCoins() >= levelPrice) {
        DataController::SetCoins(-levelPrice);
        // The price is already taken, so 0 is passed just to redraw the total.
        if (auto* stack = MainMenuControllerStack::Instance()) stack->UpdateCoins(0);
        else engine::DefaultLog().Error(std::string(kOwner) + ": no panel stack to show the coins");
        UnlockLevelReward();
        return;
    }
    // A press while the warning is showing does nothing, so the running animation is not
    // restarted.
    if (!warning_.Running()) warning_ = StartSequence(CashWaring());
}

bool LevelSelectionController::HasLevelToUnlock() const {
    // Indexes run from 0 to 9: a last unlocked level of 8 gives 9 and there is one to sell, while
    // 9 gives 10 and there is none.
    return DataController::GetLastUnlockedLevel(DataController::GetCurrentMode()) + 1 <= 9;
}

void LevelSelectionController::UnlockLevelReward() {
    // Takes the chapter noted by PurchaseByAd and resets it to -1 in one step, so it serves one
    // payout and the next unlock without an ad goes to the stored chapter again.
    const int m = unlockLevelChapter >= 0 ? std::exchange(unlockLevelChapter, -1) : DataController::GetCurrentMode();
    const int next = DataController::GetLastUnlockedLevel(m) + 1;
    // Past the last level there is nothing to unlock; storing it would only leave a stray key.
    if (next > 9) {
        engine::DefaultLog().Error(std::string(kOwner) + ": chapter " + std::to_string(m + 1) +
                                   " has no locked level left to unlock");
    } else {
        DataController::Set_LevelUnlock(m, next);
    }
    // Besides redrawing, this moves the stored last unlocked level on: if it was 3, level index 4
    // was just opened, 4 is stored now and the button at index 5 is offered.
    LoadLevels();
}

// Shows the warning, holds it for a second after its animation, plays it backwards and hides it.
// With a duration of 0.5 the waits are 1.5 and 0.5, so it is gone about two seconds after the
// press.
engine::Sequence LevelSelectionController::CashWaring() {
    engine::Tween* tween = notEnoughCoins.get();
    if (!tween) {
        REPORT_NOT_SET(kOwner, notEnoughCoins);
        co_return;
    }
    // The tween can be freed during a wait, so this reference is tested after each one before the
    // plain pointer is used again.
    engine::Ref<engine::Tween> keep(tween);
    tween->object().SetOn(true);
    tween->Play();
    co_await engine::Wait{tween->Duration() + 1.0};
    if (!keep) co_return;
    tween->PlayBackwards();
    co_await engine::Wait{tween->Duration()};
    if (!keep) co_return;
    tween->object().SetOn(false);
    // Empties the handle PurchaseByCoins asks before it starts another warning.
    warning_ = {};
}

// A press pulls the list back from past either end, so an arrow held on long to one end does not
// leave the other arrow doing nothing for as long.
void LevelSelectionController::PressRightHold() {
    if (auto* scroll = levelsScrollRect.get())
        scroll->horizontalPosition = std::clamp(scroll->horizontalPosition, 0.0f, 1.0f);
    scrollRightPressed = true;
}

void LevelSelectionController::PressRightLeave() { scrollRightPressed = false; }

void LevelSelectionController::PressLeftHold() {
    if (auto* scroll = levelsScrollRect.get())
        scroll->horizontalPosition = std::clamp(scroll->horizontalPosition, 0.0f, 1.0f);
    scrollLeftPressed = true;
}

void LevelSelectionController::PressLeftLeave() { scrollLeftPressed = false; }

void LevelSelectionController::Describe(engine::TypeBuilder<LevelSelectionController>& t) {
    t.field("M1Levels", &LevelSelectionController::M1Levels)
        .field("M1TotalLevels", &LevelSelectionController::M1TotalLevels)
        .field("purchaseLvlBtnsM1", &LevelSelectionController::purchaseLvlBtnsM1)
        .field("M2Levels", &LevelSelectionController::M2Levels)
        .field("M2TotalLevels", &LevelSelectionController::M2TotalLevels)
        .field("purchaseLvlBtnsM2", &LevelSelectionController::purchaseLvlBtnsM2)
        .field("simpleLevelSprite", &LevelSelectionController::simpleLevelSprite)
        .field("lockedSprite", &LevelSelectionController::lockedSprite)
        .field("shineMat", &LevelSelectionController::shineMat)
        .field("unlockLevelByAd", &LevelSelectionController::unlockLevelByAd)
        .field("unlockLevelChapter", &LevelSelectionController::unlockLevelChapter)
        .field("levelPrice", &LevelSelectionController::levelPrice)
        .field("notEnoughCoins", &LevelSelectionController::notEnoughCoins)
        .field("levelsScrollRect", &LevelSelectionController::levelsScrollRect)
        .field("buttonScrollSenstivity", &LevelSelectionController::buttonScrollSenstivity)
        .field("scrollRightPressed", &LevelSelectionController::scrollRightPressed)
        .field("scrollLeftPressed", &LevelSelectionController::scrollLeftPressed)
        .op("LoadLevels", &LevelSelectionController::LoadLevels)
        .op("SelectLevel", &LevelSelectionController::SelectLevel)
        .op("PurchaseByAd", &LevelSelectionController::PurchaseByAd)
        .op("PurchaseByCoins", &LevelSelectionController::PurchaseByCoins)
        .op("UnlockLevelReward", &LevelSelectionController::UnlockLevelReward)
        .op("ApplyshineOnLevels", &LevelSelectionController::ApplyshineOnLevels)
        .op("PressRightHold", &LevelSelectionController::PressRightHold)
        .op("PressRightLeave", &LevelSelectionController::PressRightLeave)
        .op("PressLeftHold", &LevelSelectionController::PressLeftHold)
        .op("PressLeftLeave", &LevelSelectionController::PressLeftLeave);
}
ENGINE_COMPONENT(LevelSelectionController)
