// Footsteps that never overlap: a new random step starts only once the previous one has finished.
// Sounds run in real time, so steps go on while game time is frozen (the flags keep their values).
#include "walking_sound_controller.h"

#include "game_object.h"
#include "log.h"
#include "required_refs.h"
#include "world.h"

void WalkingSoundController::OnCreate() { instance = engine::Ref<WalkingSoundController>(this); }

void WalkingSoundController::OnMotorStep(bool walking, bool sprinting) {
    enableWalkingSound = walking;
    enableSprintSound = sprinting;
}

void WalkingSoundController::OnFrame() {
    if (walkingSounds.empty()) {
        if (!reportedMissingSource_) engine::DefaultLog().Error("WalkingSoundController: no footstep sources");
        reportedMissingSource_ = true;
        return;
    }
    if (enableWalkingSound) {
        const int pick = world().RandomRange(0, static_cast<int>(walkingSounds.size()));
        for (auto& s : walkingSounds)
            if (s && s->IsPlaying()) return;  // the step under way finishes first; its speed stays too
        if (engine::AudioSource* step = walkingSounds[pick].get()) {
            step->Play();
        } else if (!reportedMissingSource_) {
            engine::ReportNotSet("WalkingSoundController", "footstep source " + std::to_string(pick));
            reportedMissingSource_ = true;
        }
    }
    const float pitch = enableSprintSound ? kSprintPitch : kWalkPitch;
    for (auto& s : walkingSounds)
        if (s) s->pitch = pitch;
}

void WalkingSoundController::Describe(engine::TypeBuilder<WalkingSoundController>& t) {
    t.field("walkingSounds", &WalkingSoundController::walkingSounds)
        .field("enableWalkingSound", &WalkingSoundController::enableWalkingSound)
        .field("enableSprintSound", &WalkingSoundController::enableSprintSound);
}
ENGINE_COMPONENT(WalkingSoundController)
