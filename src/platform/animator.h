// Named animation clips started by triggers, with timed events, in game time. The desktop poses
// the model from currentClip/clipTime; the game reacts to the events.
//
// Clips and events are parallel lists (the field tables hold no records): clip i is
// clipNames[i] lasting clipLengths[i] seconds; event k calls eventCalls[k] when clip eventClips[k]
// has played eventTimes[k] seconds. Each event fires once per play, in the frame its time is
// reached; events timed after the clip's end never fire. A clip that ends stays as currentClip
// (holding its last pose) with playing cleared.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "component.h"

namespace engine {

class Animator : public Component {
public:
    std::vector<std::string> clipNames;
    std::vector<float> clipLengths;
    std::vector<std::string> eventClips;
    std::vector<float> eventTimes;
    std::vector<Binding> eventCalls;

    // State for the renderer.
    std::string currentClip;
    float clipTime = 0.0f;
    bool playing = false;

    // Starts the named clip from 0, also when it is the one playing. Unknown: one error line.
    void SetTrigger(const std::string& name);

    void OnCreate() override;
    void OnFrame() override;

    static void Describe(TypeBuilder<Animator>& t);

private:
    void FireDueEvents();

    double elapsed_ = 0.0;  // clipTime, without float drift over long clips
    double length_ = 0.0;
    std::vector<size_t> pending_;  // events of the current play not fired yet, in time order
    uint64_t play_ = 0;            // counts plays, so an event that re-triggers stops the old round
    uint64_t startFrame_ = 0;
};

}  // namespace engine
