// The axe's hit volume. Contact is reported at every physics step, so the swing's `attack` window
// is closed by the first hit: one swing, one hit.
#include "axe_trigger.h"

#include "game_object.h"
#include "ghost_girl_controller.h"
#include "log.h"
#include "physics.h"
#include "player_controllers.h"

void AxeTrigger::OnVolumeStay(engine::Collider& other) {
    if (other.object().tag != "GhostGirl") return;
    PlayerControllers* player = PlayerControllers::Instance();
    if (!player) {
        engine::DefaultLog().Error("AxeTrigger: no PlayerControllers in the scene");
        return;
    }
    if (!player->attack) return;
    if (GhostGirlController* ghost = GhostGirlController::Instance()) ghost->DecreaseHealth();
    else engine::DefaultLog().Error("AxeTrigger: no GhostGirlController in the scene");
    player->attack = false;
}

void AxeTrigger::Describe(engine::TypeBuilder<AxeTrigger>&) {}
ENGINE_COMPONENT(AxeTrigger)
