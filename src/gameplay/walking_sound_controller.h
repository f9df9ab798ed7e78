// Footsteps: one random clip at a time while the player walks, twice as fast while sprinting. The
// character body sets the two flags at every physics step through MotorListener. Each step sounds
// of the floor under the player (the surface's material: boards, stone, earth, grass, metal, a
// rug); a floor without a material keeps the sources' own clips.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "audio_source.h"
#include "component.h"
#include "physics.h"

class WalkingSoundController : public engine::Component, public engine::MotorListener {
public:
    std::vector<engine::Ref<engine::AudioSource>> walkingSounds;  // one clip per source
    bool enableWalkingSound = false;
    bool enableSprintSound = false;
    std::string floor;  // the surface of the last step ("wood", "stone", ...); empty: the plain steps

    static constexpr float kWalkPitch = 1.0f;
    static constexpr float kSprintPitch = 2.0f;

    // The registered controller; callers test it before use.
    inline static engine::Ref<WalkingSoundController> instance;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnMotorStep(bool walking, bool sprinting) override;

    // The surface a floor material sounds like; empty for none or an unknown one.
    static std::string_view SurfaceOf(std::string_view material);
    // The step clip for a surface and source (0-based), e.g. "step_wood2"; empty surface: none.
    static const std::string* SurfaceClip(std::string_view surface, int source);

    static void Describe(engine::TypeBuilder<WalkingSoundController>& t);

private:
    std::string_view FloorUnderfoot() const;
    std::vector<std::string> ownClips_;  // each source's clip from the scene
    bool reportedMissingSource_ = false;
};
