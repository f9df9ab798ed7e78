// What a frame sounds like, read from the engine state: where the listener stands and faces (a
// playing cutscene's camera path, else the main camera, else the first camera), which place is
// heard (the first active SoundSpace: its reverb and ambient bed). AudioOutput hands this to OpenAL, so these choices are tested without a device.
#pragma once
#include <string>
#include <utility>
#include <vector>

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
// Every clip the scene's sources (on or off) and places can play, with the length each is made for,
// so that they are made while the scene loads rather than in the frame that first plays them.
std::vector<std::pair<std::string, float>> ClipsOf(engine::World& world, float ambientSeconds);

}  // namespace desktop
