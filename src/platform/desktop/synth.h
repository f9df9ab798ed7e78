// The game's sounds, synthesised by clip name: noise bursts, tones and drones made on the spot, so
// the game ships no sound files. Pure and repeatable: the same name and length give the same
// samples.
//
// Names: "music" and "menu_music" (slow dark drones that loop), "wind_howl" (loops), "click",
// "footstep1".."footstep4", "door_open", "door_close", "laugh", "laugh2", "door_break",
// "bat_death", "phone" (a ring pattern that loops), "chime", "cutscene_heartbeat",
// "cutscene_whisper", "cutscene_scream", "cutscene_wind", and any other "cutscene_*" (a tension
// drone seeded by the rest of the name); footsteps on a floor "step_SURFACE1".."step_SURFACE4"
// (SURFACE wood, stone, earth, grass, metal or fabric), "heartbeat" (one beat, loops),
// "bat_flutter" (wings and squeaks, loops), and the places' beds "ambient_house",
// "ambient_cave" and "ambient_night" (12-second loops). Names match without regard to letter case; any other
// name gives a soft low swell, and KnownClip() says false.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

struct SynthClip {
    int sampleRate = 22050;
    std::vector<int16_t> samples;  // mono
    bool loops = false;            // made to loop seamlessly (music, phone)
};

inline constexpr int kSynthSampleRate = 22050;
inline constexpr float kMaxClipSeconds = 30.0f;

bool KnownClip(std::string_view name);
// `lengthSeconds` is the source's clip length; sounds with a natural length of their own (a click,
// a footstep) keep it, drones fill the length (clamped to 0.05 .. kMaxClipSeconds).
SynthClip SynthesizeClip(std::string_view name, float lengthSeconds, int sampleRate = kSynthSampleRate);

}  // namespace desktop
