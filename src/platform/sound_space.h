// How a place sounds, as plain state on a level's root: the reverb of its rooms or cave, and the
// ambient bed that plays under everything while the place is on. The desktop reads the first
// active one each frame; nothing here touches an audio device.
#pragma once
#include <string>

#include "component.h"
#include "fraction.h"

namespace engine {

class SoundSpace : public Component {
public:
    std::string reverb = "room";  // "room", "cave" or "outdoors"; world sounds take it on
    std::string ambient;          // "house", "cave" or "night" (clip "ambient_NAME"); empty: none
    Fraction ambientVolume = 0.5f;
    // The player's sound volume, handed over by the game; the bed plays at ambientVolume x volume.
    Fraction volume = 1.0f;

    static bool KnownReverb(const std::string& name);
    static bool KnownAmbient(const std::string& name);

    // An unknown name logs one line naming the object and falls back (a room, no bed).
    void OnCreate() override;

    static void Describe(TypeBuilder<SoundSpace>& t);
};

}  // namespace engine
