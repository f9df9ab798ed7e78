// Chapter selection: drawing the chapter buttons, the current chapter's marker and shine, opening
// an unlocked chapter, and the unlock by rewarded ad.
#include "mode_selection.h"

#include <utility>

#include "ads/ads_call.h"
#include "ads/reward_dispatch.h"
#include "core/data_controller.h"
#include "frontend/frontend_util.h"
#include "required_refs.h"
#include "frontend/main_menu_controller_stack.h"
#include "frontend/playable.h"
#include "frontend/sound_controller.h"
#include "game_object.h"
#include "log.h"
#include "services/game_analytics_controller.h"

namespace {
// Used as the prefix of what this component logs and as the owner name handed to the report
// helpers, so a missing scene reference can be traced to chapter selection.
constexpr const char* kOwner = "ModeSelection";

// Runs when a rewarded ad pays the chapter slot. Without a living ModeSelection, or without a
// request raised by PurchaseByAd, it does nothing. The request is lowered before the unlock, so
// one request pays at most once.
void PayChapterUnlock() {
    if (auto* modes = ModeSelection::Instance(); modes && modes->unlockModeByAd) {
        modes->unlockModeByAd = false;
        modes->UnlockModeReward();
    }
}
// Built during static initialisation, it ties PayChapterUnlock to the ChapterUnlock slot;
// PurchaseByAd never calls that function itself.
const RewardPayments::Filler kPaysChapterUnlock{PendingRewardPayments(), RewardSlot::ChapterUnlock, &PayChapterUnlock};
}  // namespace

// Chapter 0 is stored as unlocked before anything is drawn, because DisplayModes reads the lock
// state back from the store.
void ModeSelection::OnFirstFrame() {
    DataController::SetModeUnlock(0);
    DisplayModes();
}

// Redraws everything from the store, so it can be repeated after an unlock. It also hides the ad
// offer, which SelectMode shows again when a locked chapter is pressed.
void ModeSelection::DisplayModes() {
    for (size_t i = 0; i < modesButtons.size(); ++i) {
        const int unlocked = DataController::GetIfModeUnlocked(static_cast<int>(i));
        if (unlocked != 0 && unlocked != 1) continue;  // never stored; leave the button as drawn
        if (auto* button = engine::TargetOrReport(modesButtons[i], kOwner, "modesButtons[" + std::to_string(i) + "]"))
            button->SetSprite(unlocked == 1 ? unlockedSprite : lockedSprite);
        // The texts are a separate list that may be shorter than the buttons; a missing entry is
        // logged and the remaining chapters are still drawn.
        if (i < modesTexts.size()) engine::SetOnOrReport(modesTexts[i], unlocked == 1, kOwner, "modesTexts entry");
        else engine::DefaultLog().Error(std::string(kOwner) + ": no modesTexts entry for chapter " + std::to_string(i));
    }
    SET_ON_OR_REPORT(kOwner, unlockByAdBtn, false);
    HighlightCurrentMode();
}

// The shine is only ever added: a chapter highlighted earlier in this visit keeps it.
void ModeSelection::HighlightCurrentMode() {
    // All markers go off first, since the current chapter may have changed; an index outside
    // either list then leaves none showing.
    for (auto& marker : modesSelectedSprites)
        if (auto* o = marker.get()) o->SetOn(false);
    const int m = DataController::GetCurrentMode();
    if (!frontend::InRange(modesSelectedSprites, m, kOwner, "selection marker")) return;
    if (!frontend::InRange(modesButtons, m, kOwner, "chapter button")) return;
    engine::GameObject* marker = modesSelectedSprites[m].get();
    if (marker) {
        if (auto* image = marker->Find<engine::Image>()) image->SetMaterial(shineMat);
    }
    if (auto* button = modesButtons[m].get()) button->SetMaterial(shineMat);
    // Until a chapter has been pressed for the first time, the current one gets its shine but no
    // marker.
    if (DataController::GetModeClickedFirstTime() != 0 && marker) marker->SetOn(true);
}

void ModeSelection::SelectMode(int modeIndex) {
    // Recorded before HighlightCurrentMode runs, so the very first press on an unlocked chapter
    // already shows its marker. A press on a locked chapter counts too.
    if (DataController::GetModeClickedFirstTime() == 0) DataController::SetModeClickedFirstTime();
    if (auto* sound = SoundController::instance.get()) sound->ClickSound();
    // Event names count chapters from 1: index 0 is sent as "Chapter_1_Selected".
    if (auto* analytics = GameAnalyticsController::instance.get())
        analytics->CustomAnalyticEvent("Chapter_" + std::to_string(modeIndex + 1) + "_Selected");
    if (!frontend::InRange(modesButtons, modeIndex, kOwner, "chapter")) return;
    if (DataController::GetIfModeUnlocked(modeIndex) != 1) {
        // A locked chapter is offered for a rewarded ad; it is not stored as the chapter played,
        // so none of its levels can be reached by another way round the menu.
        offeredMode = modeIndex;
        if (auto* offer = unlockByAdBtn.get()) offer->SetOn(true);
        return;
    }
    // Opening an unlocked chapter withdraws an earlier offer, so UnlockModeReward has no chapter
    // left to unlock until a locked one is pressed again.
    offeredMode = -1;
    // Must come before KeepStoredLevelOpen, which reads the stored chapter to judge the level.
    // With level 7 stored and chapter 1 open only up to level 2, the stored level becomes 2.
    DataController::SetCurrentMode(modeIndex);
    frontend::KeepStoredLevelOpen();  // a level of the other chapter may be locked in this one
    if (auto* offer = unlockByAdBtn.get()) offer->SetOn(false);
    HighlightCurrentMode();

    // Maps a chapter to its panel index: 0 opens panel 3 and 1 opens panel 9. Another chapter
    // keeps -1 and opens nothing.
    int panel = -1;
    if (modeIndex == 0) panel = 3;
    else if (modeIndex == 1) panel = 9;
    if (panel < 0) return;
    if (auto* stack = MainMenuControllerStack::Instance()) StartSequence(stack->StartLoadingInMainMenu(panel));
    else engine::DefaultLog().Error(std::string(kOwner) + ": no panel stack to open chapter " + std::to_string(modeIndex + 1));
}

void ModeSelection::PurchaseByAd() {
    unlockModeByAd = true;
    if (auto* ads = AdsCall::Instance()) ads->ShowAnyRewarded();
}

// Unlocks the chapter remembered in offeredMode, not the one stored as current. It neither selects
// nor opens that chapter; the player presses it again for that.
void ModeSelection::UnlockModeReward() {
    if (offeredMode < 0) {
        engine::DefaultLog().Error(std::string(kOwner) + ": a chapter reward with no locked chapter pressed");
        return;
    }
    // Reads the offer and clears it in one step: with 1 offered, chapter 1 is unlocked and the
    // field returns to -1, so a repeated reward stops at the check above.
    DataController::SetModeUnlock(std::exchange(offeredMode, -1));
    DisplayModes();
}

void ModeSelection::Describe(engine::TypeBuilder<ModeSelection>& t) {
    t.field("modesButtons", &ModeSelection::modesButtons)
        .field("modesSelectedSprites", &ModeSelection::modesSelectedSprites)
        .field("modesTexts", &ModeSelection::modesTexts)
        .field("lockedSprite", &ModeSelection::lockedSprite)
        .field("unlockedSprite", &ModeSelection::unlockedSprite)
        .field("shineMat", &ModeSelection::shineMat)
        .field("unlockByAdBtn", &ModeSelection::unlockByAdBtn)
        .field("unlockModeByAd", &ModeSelection::unlockModeByAd)
        .field("offeredMode", &ModeSelection::offeredMode)
        .op("DisplayModes", &ModeSelection::DisplayModes)
        .op("SelectMode", &ModeSelection::SelectMode)
        .op("PurchaseByAd", &ModeSelection::PurchaseByAd)
        .op("UnlockModeReward", &ModeSelection::UnlockModeReward);
}
ENGINE_COMPONENT(ModeSelection)
