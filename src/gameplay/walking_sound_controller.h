// Footsteps: one random clip at a time while the player walks, twice as fast while sprinting. The
// character body sets the two flags at every physics step through MotorListener.
#pragma once
#include <vector>

#include "audio_source.h"
#include "component.h"
#include "physics.h"

class WalkingSoundController : public engine::Component, public engine::MotorListener {
public:
    std::vector<engine::Ref<engine::AudioSource>> walkingSounds;  // one clip per source
    bool enableWalkingSound = false;
    bool enableSprintSound = false;

    static constexpr float kWalkPitch = 1.0f;
    static constexpr float kSprintPitch = 2.0f;

    // The registered controller; callers test it before use.
    inline static engine::Ref<WalkingSoundController> instance;

    void OnCreate() override;
    void OnFrame() override;
    void OnMotorStep(bool walking, bool sprinting) override;

    static void Describe(engine::TypeBuilder<WalkingSoundController>& t);

private:
    bool reportedMissingSource_ = false;
};
