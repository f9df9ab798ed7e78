// The player's health bar, damage indication, axe items, control buttons and the axe's hit window.
#include "player_controllers.h"

#include "game_manager.h"
#include "game_object.h"
#include "log.h"
#include "required_refs.h"


namespace {
// Keeps the player's health in the fill of a bar image, so there is no separate number to hold in
// step. DecreaseHealth is the centre: one call lowers the fill, flashes the damage image, updates
// the low-health image and, at an empty bar, fails the level through GameManager. OnCreate hides
// the axe items and the health display, so they stay out of sight until the matching Enable
// operations are called.
constexpr const char* kOwner = "PlayerControllers";

// Entries that no longer resolve to an object are skipped without an error line, and the rest are
// still switched.
void SetAll(const std::vector<engine::ObjectRef>& objects, bool active) {
    for (const auto& o : objects)
        if (auto* p = o.get()) p->SetOn(active);
}
}  // namespace

void PlayerControllers::OnCreate() {
    // Stays active so its operations and sequences keep working; only its look goes.
    object().drawn = false;
    // The control buttons are not touched here; they start as the scene left them.
    SetAll(axeControllerItems, false);
    SET_ON_OR_REPORT(kOwner, playerHealthParent, false);
    SET_ON_OR_REPORT(kOwner, damageImg, false);
    // Tested by hand because this image is optional, and a scene without it must not log an error.
    if (auto* low = lowHealthImg.get()) low->SetOn(false);
}

// The amount is a fraction of the whole bar, not points: from a full 1.0, three hits of 0.25 leave
// 0.25, which is under kLowHealth and brings up the low-health image.
void PlayerControllers::DecreaseHealth(float damageAmount) {
    engine::Image* bar = playerHealth.get();
    if (!bar) {
        REPORT_NOT_SET(kOwner, playerHealth);
        return;
    }
    bar->SetFill(bar->fill - damageAmount);  // the image keeps it within 0..1
    ShowDamage();
    if (auto* low = lowHealthImg.get()) low->SetOn(bar->fill <= kLowHealth);
    // Because the fill stops at 0, a hit larger than what is left, such as 0.4 on a bar at 0.25,
    // lands on exactly 0 and still fails the level.
    if (bar->fill <= 0.0f) {
        if (GameManager* manager = GameManager::Instance()) manager->LevelFailed();
        else engine::DefaultLog().Error("PlayerControllers: no GameManager to fail the level");
    }
}

void PlayerControllers::ShowDamage() {
    SET_ON_OR_REPORT(kOwner, damageImg, true);
    // The indication is a flash: each hit keeps it up for a moment from that hit.
    hideDamage_.Stop();
    // Without stopping the earlier wait, a second hit 0.3 seconds after the first would lose its
    // flash after 0.2 seconds; restarted, it gets the full 0.5.
    hideDamage_ = StartSequence(HideDamageLater());
}

// The image is looked up again after the wait, since it may have gone meanwhile.
engine::Sequence PlayerControllers::HideDamageLater() {
    co_await engine::Wait{kDamageShowSeconds};
    if (auto* d = damageImg.get()) d->SetOn(false);
}

void PlayerControllers::EnableHealth() { SET_ON_OR_REPORT(kOwner, playerHealthParent, true); }
void PlayerControllers::DisableHealth() { SET_ON_OR_REPORT(kOwner, playerHealthParent, false); }
void PlayerControllers::EnableAxeController() { SetAll(axeControllerItems, true); }
void PlayerControllers::DisableAxeController() { SetAll(axeControllerItems, false); }
// Nothing shows them again within the level; the next scene load does.
void PlayerControllers::DisableControlButtons() { SetAll(playerControlButtons, false); }
void PlayerControllers::EnableAttack() { attack = true; }
void PlayerControllers::DisableAttack() { attack = false; }

void PlayerControllers::Describe(engine::TypeBuilder<PlayerControllers>& t) {
    t.field("playerControlButtons", &PlayerControllers::playerControlButtons)
        .field("axeControllerItems", &PlayerControllers::axeControllerItems)
        .field("playerHealthParent", &PlayerControllers::playerHealthParent)
        .field("playerHealth", &PlayerControllers::playerHealth)
        .field("damageImg", &PlayerControllers::damageImg)
        .field("lowHealthImg", &PlayerControllers::lowHealthImg)
        .field("attack", &PlayerControllers::attack)
        .op("DecreaseHealth", &PlayerControllers::DecreaseHealth)
        .op("ShowDamage", &PlayerControllers::ShowDamage)
        .op("EnableHealth", &PlayerControllers::EnableHealth)
        .op("DisableHealth", &PlayerControllers::DisableHealth)
        .op("EnableAxeController", &PlayerControllers::EnableAxeController)
        .op("DisableAxeController", &PlayerControllers::DisableAxeController)
        .op("DisableControlButtons", &PlayerControllers::DisableControlButtons)
        .op("EnableAttack", &PlayerControllers::EnableAttack)
        .op("DisableAttack", &PlayerControllers::DisableAttack);
}
ENGINE_COMPONENT(PlayerControllers)
