// The ghost girl's health bar and her strike on the player.
#include "ghost_girl_controller.h"

#include <algorithm>

#include "animator.h"
#include "game_manager.h"
#include "game_object.h"
#include "log.h"
#include "player_controllers.h"
#include "required_refs.h"


namespace {
// Handles the ghost girl's side of the axe fight. Her bar is hidden at creation and shown by
// EnableHealth. AxeTrigger calls DecreaseHealth for a hit, which drains the bar, lets ShowHit play
// the reaction, and completes the level through GameManager once the bar is empty. EnableAttack
// works the other way and takes health from the player.
constexpr const char* kOwner = "GhostGirlController";
}  // namespace

void GhostGirlController::OnCreate() { SET_ON_OR_REPORT(kOwner, ghostHealthParent, false); }

void GhostGirlController::EnableHealth() { SET_ON_OR_REPORT(kOwner, ghostHealthParent, true); }
void GhostGirlController::DisableHealth() { SET_ON_OR_REPORT(kOwner, ghostHealthParent, false); }

void GhostGirlController::DecreaseHealth() {
    engine::Image* bar = ghostHealth.get();
    if (!bar) {
        REPORT_NOT_SET(kOwner, ghostHealth);
        return;
    }
    // The bar's fill is the health itself; no other count is kept. From a full bar of 1.0 the hits
    // leave 0.75, 0.5, 0.25 and 0, so the fourth defeats her. These steps are exact in floating
    // point, which lets the tests below compare with zero.
    bar->SetFill(bar->fill - kAxeHitDamage);
    ShowHit(bar->fill == 0.0f);
    if (bar->fill == 0.0f) {
        // LevelCompleted returns at once when the mission has already ended, so another hit on an
        // empty bar does not complete the level twice.
        if (GameManager* manager = GameManager::Instance()) manager->LevelCompleted();
        else engine::DefaultLog().Error("GhostGirlController: no GameManager to complete the level");
    }
}

// She recoils from a blow (not while she strikes: the strike goes on) and falls at the last one,
// when her animator has those clips.
void GhostGirlController::ShowHit(bool defeated) {
    engine::Animator* a = object().Find<engine::Animator>();
    if (!a) return;
    const char* clip = defeated ? "Defeat" : "Hit";
    // The last blow skips this test, so a defeat is shown even in the middle of a strike.
    if (!defeated && a->playing && a->currentClip == "Attack") return;
    if (std::find(a->clipNames.begin(), a->clipNames.end(), clip) != a->clipNames.end()) a->SetTrigger(clip);
}

void GhostGirlController::EnableAttack() {
    if (PlayerControllers* player = PlayerControllers::Instance()) player->DecreaseHealth(kStrikeDamage);
    else engine::DefaultLog().Error("GhostGirlController: no PlayerControllers to strike");
}

void GhostGirlController::Describe(engine::TypeBuilder<GhostGirlController>& t) {
    t.field("ghostHealthParent", &GhostGirlController::ghostHealthParent)
        .field("ghostHealth", &GhostGirlController::ghostHealth)
        .op("EnableHealth", &GhostGirlController::EnableHealth)
        .op("DisableHealth", &GhostGirlController::DisableHealth)
        .op("DecreaseHealth", &GhostGirlController::DecreaseHealth)
        .op("EnableAttack", &GhostGirlController::EnableAttack);
}
ENGINE_COMPONENT(GhostGirlController)
