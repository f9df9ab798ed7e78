// The place's reverb and ambient bed, checked once when the place is created.
#include "sound_space.h"

#include "game_object.h"
#include "log.h"

namespace engine {

bool SoundSpace::KnownReverb(const std::string& name) { return name == "room" || name == "cave" || name == "outdoors"; }

// The empty name passes because it stands for no bed. The two lists differ: "outdoors" is only a
// reverb and "night" only an ambient. Matching is exact, so "Cave" is unknown.
bool SoundSpace::KnownAmbient(const std::string& name) {
    return name.empty() || name == "house" || name == "cave" || name == "night";
}

// Repairs the fields in place, so code that reads them after this step finds known names. A name
// assigned later is not checked again here. Each message is built before its field is overwritten,
// so it can quote the bad name.
void SoundSpace::OnCreate() {
    if (!KnownReverb(reverb)) {
        DefaultLog().Error("SoundSpace on " + object().Path() + ": unknown reverb \"" + reverb + "\", a room is used");
        reverb = "room";
    }
    if (!KnownAmbient(ambient)) {
        DefaultLog().Error("SoundSpace on " + object().Path() + ": unknown ambient \"" + ambient + "\", none plays");
        ambient.clear();
    }
}

void SoundSpace::Describe(TypeBuilder<SoundSpace>& t) {
    t.field("reverb", &SoundSpace::reverb)
        .field("ambient", &SoundSpace::ambient)
        .field("ambientVolume", &SoundSpace::ambientVolume)
        .field("volume", &SoundSpace::volume);
}

ENGINE_COMPONENT(SoundSpace)

}  // namespace engine
