// Bat targeting from the player's camera and the attack button it offers.
#include "kill_bats_controller.h"

#include "game_object.h"
#include "log.h"
#include "required_refs.h"
#include "world.h"

void KillBatsController::OnFrame() {
    engine::GameObject* camera = fpsCamera.get();
    if (!camera) {
        if (!reportedMissingCamera_) REPORT_NOT_SET("KillBatsController", fpsCamera);
        reportedMissingCamera_ = true;
        return;
    }
    hit = world().physics().Raycast(camera->Position(), camera->Forward(), kTargetDistance);
    if (!hit) {
        if (auto* b = attackBtn.get()) b->SetOn(false);
        batsObject.reset();
        return;
    }
    if (hit->object && hit->object->tag == "Bat") {
        if (auto* b = attackBtn.get()) b->SetOn(true);
        batsObject = engine::ObjectRef(hit->object);
    }
    // Anything else in the way keeps the button and the remembered bat as they were.
}

void KillBatsController::Kill() {
    if (batsObject) engine::DefaultLog().Info("Killed ");
}

void KillBatsController::Describe(engine::TypeBuilder<KillBatsController>& t) {
    t.field("fpsCamera", &KillBatsController::fpsCamera)
        .field("batsObject", &KillBatsController::batsObject)
        .field("attackBtn", &KillBatsController::attackBtn)
        .op("Kill", &KillBatsController::Kill);
}
ENGINE_COMPONENT(KillBatsController)
