// What a frame sounds like, read from the engine state: where the listener stands and faces (a
// playing cutscene's camera path, else the main camera, else the first camera), which place is
// heard (the first active SoundSpace: its reverb and ambient bed). AudioOutput hands this to OpenAL, so these choices are tested without a device.
#pragma once
#include <string>

#include <glm/glm.hpp>

namespace engine {
class World;
}

namespace desktop {

struct ListenerPose {
    glm::vec3 position{0.0f};
    glm::vec3 forward{0, 0, 1};
    glm::vec3 up{0, 1, 0};
};

struct HeardPlace {
    std::string reverb;       // "room", "cave", "outdoors"; empty: no place, everything dry
    std::string ambientClip;  // "ambient_house" ...; empty: no bed
    float ambientGain = 0.0f;
};

ListenerPose ListenerOf(engine::World& world);
HeardPlace PlaceOf(engine::World& world);

}  // namespace desktop
