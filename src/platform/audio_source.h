// A sound source as plain state: which clip, how loud, where playback is. The desktop plays (or
// synthesises) the named clip from this state; nothing here touches an audio device.
//
// Playback position advances with real frame time x pitch, so sounds carry on while game time is
// frozen (pause menus, hit-stops). A sound started during a frame starts counting at the end of that
// frame. Play() always starts from the beginning; UnPause() resumes after Pause(). A source on an
// inactive object holds its position and is not heard.
//
// Where it is heard: a positional source sounds from `position` (fading with distance, panned
// between the ears), which follows its emitter while that lives, or its own object when it has
// none; any other source plays at the listener (music, the interface, the player's heart).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "component.h"
#include "fraction.h"
#include "handles.h"

namespace engine {

class AudioSource : public Component {
public:
    std::string clip;
    float clipLength = 1.0f;  // seconds at pitch 1
    Fraction volume = 1.0f;
    float pitch = 1.0f;       // below 0 counts as 0
    bool loop = false;
    bool playOnStart = false;
    // The player's volume for this kind of sound, handed over by the game: heard at volume x mix.
    Fraction mix = 1.0f;
    bool positional = false;
    ObjectRef emitter;          // what it sounds from; empty: its own object
    float minDistance = 2.0f;   // metres: full volume within, then it fades
    float maxDistance = 40.0f;  // no quieter beyond
    bool reverb = false;        // the place's reverb colours it (sounds in the world, not music)
    glm::vec3 position{0.0f};   // where it sounds from, kept up by the source every frame
    // Clips a script may give it later (a step of each kind of floor), made ready with its own.
    std::vector<std::string> otherClips;

    // State, read by the desktop and the console.
    bool playing = false;
    bool paused = false;
    float time = 0.0f;   // position in the clip, seconds
    int playCount = 0;   // calls of Play()

    void Play();
    // Play() from where that object is now, following it while it lives and staying where it
    // was last when it goes (a door that breaks, a bat struck down); positional from now on.
    void PlayFrom(GameObject& where);
    void Stop();
    void Pause();
    void UnPause();
    bool IsPlaying() { return playing; }
    void SetVolume(float v) { volume = v; }

    void OnFirstFrame() override;
    void OnFrame() override;

    static void Describe(TypeBuilder<AudioSource>& t);

private:
    void FollowEmitter();
    uint64_t startFrame_ = 0;
    bool emitterGiven_ = false;  // PlayFrom set the emitter, so its death leaves the position be
};

}  // namespace engine
