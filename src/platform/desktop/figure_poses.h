// The motions of the figures, as poses worked out from what the world says about a figure this
// frame (its animator's clip and time, how fast it moves, a running clock), and the swing and bob
// of what the player holds. Functions of their inputs only: no window, no state.
//
// Clips a figure's animator may play: the girl "Attack" (wind up, strike, recover), "Hit" (recoils)
// and "Defeat" (recoils, falls back and fades away, and stays gone once the clip is over); anyone
// "Vanish" (fades away). Without a clip the girl floats (and reaches out as she moves), people
// stand breathing or walk, bats flap (and dive, wings swept, when flying fast).
#pragma once
#include <string_view>

#include <glm/glm.hpp>

#include "desktop/figure_rig.h"

namespace desktop {

struct FigureMotion {
    std::string_view clip;  // the animator's current clip; empty without one
    float clipTime = 0;     // seconds into it
    float clipLength = 0;   // its length; 0 or less: a second
    bool clipPlaying = false;
    float speed = 0;    // over the ground, metres a second
    float stride = 0;   // metres walked so far, for the step's phase
    float seconds = 0;  // a running clock for breathing, floating and flapping
};

FigurePose PoseFor(std::string_view figure, const FigureMotion& motion);

// The lengths the clips have when the scene gives none.
inline constexpr float kDefeatSeconds = 2.4f;

// What the player holds, swung by its animator's "Attack": the turn and push to put after the held
// thing's own matrix (about its grip, 0.3 m behind its centre). Identity at rest.
glm::mat4 HeldSwing(std::string_view clip, float clipTime, float clipLength, bool playing);

// The torch's bob while walking, in the eye's space (x right, y up, z forward), metres; `pace` 0
// standing, 1 walking, more sprinting; `seconds` the walking clock.
glm::vec3 TorchBob(float seconds, float pace);

}  // namespace desktop
