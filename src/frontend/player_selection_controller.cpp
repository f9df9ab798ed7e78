// Character selection: ownership drawn from "PlayerUnlocked<i>", buying with the stored balance,
// choosing an owned character, and the selected character's animation.
#include "player_selection_controller.h"

#include "core/data_controller.h"
#include "frontend/frontend_util.h"
#include "required_refs.h"
#include "frontend/main_menu_controller_stack.h"
#include "frontend/playable.h"
#include "game_object.h"
#include "log.h"
#include "world.h"

namespace {
constexpr const char* kOwner = "PlayerSelectionController";
constexpr int kNotEnoughCoinsPanel = 5;

// Checks the index before touching the list, so a list shorter than buyButtons is logged by name
// instead of being read past its end.
void Show(const std::vector<engine::ObjectRef>& list, size_t i, bool on, const char* what) {
    if (i < list.size()) engine::SetOnOrReport(list[i], on, kOwner, what);
    else engine::DefaultLog().Error(std::string(kOwner) + ": no " + what + " entry for character " + std::to_string(i));
}
}  // namespace

// Character 0 is stored as owned before LoadPlayers draws, so there is always one character to
// choose.
void PlayerSelectionController::OnFirstFrame() {
    DataController::SetPlayerOwned(0);
    AnimateSelectedPlayer(DataController::GetCurrentPlayer());
    LoadPlayers();
}

// Each character shows either its select text or the buy button, locked text and lock icon, never
// both groups. Ownership is read from the store each time, so call this after changing it.
void PlayerSelectionController::LoadPlayers() {
    for (size_t i = 0; i < buyButtons.size(); ++i) {
        const bool owned = DataController::IsPlayerOwned(static_cast<int>(i));
        Show(buyButtons, i, !owned, "buyButtons");
        Show(selectText, i, owned, "selectText");
        Show(lockedText, i, !owned, "lockedText");
        Show(lockIcons, i, !owned, "lockIcons");
    }
}

void PlayerSelectionController::AnimateSelectedPlayer(int playerIndex) {
    // An index outside the array simply stops them all.
    for (size_t j = 0; j < playersAnimations.size(); ++j) {
        engine::LoopTween* anim = playersAnimations[j].get();
        // An empty entry is skipped but keeps its place, so later animations still match their
        // character index.
        if (!anim) continue;
        if (static_cast<int>(j) == playerIndex) anim->Play();
        else anim->Stop();
    }
}

// Refuses a character that isn't owned without changing anything. Otherwise the choice is stored
// before LoadGameplay asks for the next scene.
void PlayerSelectionController::SelectPlayer(int playerIndex) {
    if (!DataController::IsPlayerOwned(playerIndex)) {
        engine::DefaultLog().Info("Locked");
        return;
    }
    AnimateSelectedPlayer(playerIndex);
    DataController::SetCurrentPlayer(playerIndex);
    LoadGameplay();
}

// Both index checks and the balance check come before the first write, so a refused purchase
// leaves coins and ownership as they were. A balance equal to the price is enough: 500 coins buy a
// character costing 500 and leave 0.
void PlayerSelectionController::BuyPlayer(int playerIndex) {
    if (!frontend::InRange(playerPrices, playerIndex, kOwner, "character price")) return;
    if (!frontend::InRange(buyButtons, playerIndex, kOwner, "character")) return;
    const int price = playerPrices[playerIndex];
    // With no balance stored this screen counts 0, not the 300 the balance shows.
    if (DataController::StoredCoins() < price) {
        engine::DefaultLog().Info("no money ");
        // The shortfall is shown as a panel on the menu's stack, above whatever is open.
        if (auto* stack = MainMenuControllerStack::Instance()) stack->AddPanelToStackAndLoad(kNotEnoughCoinsPanel);
        else engine::DefaultLog().Error(std::string(kOwner) + ": no panel stack for the not-enough-coins panel");
        return;
    }
    DataController::SetPlayerOwned(playerIndex);
    // The price is widened before it is negated, so the negation cannot overflow an int; a price
    // of 500 is added as -500.
    DataController::AddToStoredCoins(-static_cast<long long>(price));
    // Passes 0 because the price has already been taken from the stored balance; a nonzero amount
    // here would count as further coins.
    if (auto* stack = MainMenuControllerStack::Instance()) stack->UpdateCoins(0);
    else engine::DefaultLog().Error(std::string(kOwner) + ": no panel stack to show the coins");
    // Redrawn last, once ownership is stored, so the bought character changes from its buy button
    // to its select text.
    LoadPlayers();
}

// Also registered as an operation of its own, so it can run without SelectPlayer; the stored
// chapter and level are therefore put right here, before the scene is requested.
void PlayerSelectionController::LoadGameplay() {
    frontend::KeepStoredLevelOpen();  // an older save may hold a locked chapter or level
    world().LoadScene("Gameplay");
}

void PlayerSelectionController::Describe(engine::TypeBuilder<PlayerSelectionController>& t) {
    t.field("playersAnimations", &PlayerSelectionController::playersAnimations)
        .field("buyButtons", &PlayerSelectionController::buyButtons)
        .field("playerPrices", &PlayerSelectionController::playerPrices)
        .field("selectText", &PlayerSelectionController::selectText)
        .field("lockedText", &PlayerSelectionController::lockedText)
        .field("lockIcons", &PlayerSelectionController::lockIcons)
        .op("LoadPlayers", &PlayerSelectionController::LoadPlayers)
        .op("SelectPlayer", &PlayerSelectionController::SelectPlayer)
        .op("BuyPlayer", &PlayerSelectionController::BuyPlayer)
        .op("AnimateSelectedPlayer", &PlayerSelectionController::AnimateSelectedPlayer)
        .op("LoadGameplay", &PlayerSelectionController::LoadGameplay);
}
ENGINE_COMPONENT(PlayerSelectionController)
