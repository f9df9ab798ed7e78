// A sound source as plain state: which clip, how loud, where playback is. The desktop plays (or
// synthesises) the named clip from this state; nothing here touches an audio device.
//
// Playback position advances with real frame time x pitch, so sounds carry on while game time is
// frozen (pause menus, hit-stops). A sound started during a frame starts counting at the end of that
// frame. Play() always starts from the beginning; UnPause() resumes after Pause(). A source on an
// inactive object holds its position and is not heard.
#pragma once
#include <cstdint>
#include <string>

#include "component.h"
#include "fraction.h"

namespace engine {

class AudioSource : public Component {
public:
    std::string clip;
    float clipLength = 1.0f;  // seconds at pitch 1
    Fraction volume = 1.0f;
    float pitch = 1.0f;       // below 0 counts as 0
    bool loop = false;
    bool playOnStart = false;

    // State, read by the desktop and the console.
    bool playing = false;
    bool paused = false;
    float time = 0.0f;   // position in the clip, seconds
    int playCount = 0;   // calls of Play()

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool IsPlaying() { return playing; }
    void SetVolume(float v) { volume = v; }

    void OnFirstFrame() override;
    void OnFrame() override;

    static void Describe(TypeBuilder<AudioSource>& t);

private:
    uint64_t startFrame_ = 0;
};

}  // namespace engine
