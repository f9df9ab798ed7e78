// A timeline cutscene in game time: a camera path, captions and sounds at set times, and one call
// when it is over. The desktop shows the camera and caption from this state.
//
// Timelines are parallel lists: path point i is (pathTimes[i], pathPositions[i], pathLookAts[i]),
// caption i is captionTexts[i] from captionTimes[i] until the next caption's time (or the end),
// sound i plays sounds[i] at soundTimes[i], call i runs calls[i] at callTimes[i] (a door's tween, a
// figure's clip), showObjects[i] comes on at showTimes[i] and hideObjects[i] goes off at hideTimes[i]
// (a lamp dies, the girl is gone); each play starts with the shown ones off and the hidden ones on,
// so a cutscene played again shows the same thing. Like every per-frame step, the timeline only advances
// while the player's own object is active, so keep that object active during the cutscene.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "audio_source.h"
#include "component.h"

namespace engine {

class CutscenePlayer : public Component {
public:
    float length = 0.0f;  // seconds; 0 or less ends at the first frame after Play()
    Binding onEnd;        // called once per play, when `length` of game time has passed
    bool playOnStart = false;

    std::vector<float> pathTimes;
    std::vector<glm::vec3> pathPositions;
    std::vector<glm::vec3> pathLookAts;
    std::vector<float> captionTimes;
    std::vector<std::string> captionTexts;
    std::vector<float> soundTimes;
    std::vector<Ref<AudioSource>> sounds;
    std::vector<float> callTimes;
    std::vector<Binding> calls;
    std::vector<float> showTimes;
    std::vector<ObjectRef> showObjects;
    std::vector<float> hideTimes;
    std::vector<ObjectRef> hideObjects;

    // State.
    bool playing = false;
    float time = 0.0f;

    void Play();  // from the start, also while playing (the interrupted play never ends)
    void Stop();  // without the end call
    // Empty while not playing or before the first caption.
    std::string CurrentCaption() { return std::string(ShownCaption()); }
    // The same without a copy: valid until the captions change.
    std::string_view ShownCaption() const;
    // Along the path at the current time, held at its ends; the object's own pose without a path.
    glm::vec3 CameraPosition();
    glm::vec3 CameraLookAt();

    void OnFirstFrame() override;
    void OnFrame() override;

    static void Describe(TypeBuilder<CutscenePlayer>& t);

private:
    glm::vec3 AlongPath(const std::vector<glm::vec3>& points, const glm::vec3& fallback) const;

    double elapsed_ = 0.0;  // `time`, without float drift over long cutscenes
    std::vector<bool> soundPlayed_, called_, shown_, hidden_;
    uint64_t startFrame_ = 0;
};

}  // namespace engine
