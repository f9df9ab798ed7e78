#include "animator.h"

#include <algorithm>

#include "game_object.h"
#include "log.h"
#include "world.h"

namespace engine {

namespace {
// Frame times such as 1/60 do not add up exactly; this close to a time counts as reaching it.
constexpr double kSlack = 1e-6;
}  // namespace

void Animator::SetTrigger(const std::string& name) {
    auto it = std::find(clipNames.begin(), clipNames.end(), name);
    if (it == clipNames.end()) {
        DefaultLog().Error("animator " + object().Path() + ": no clip named \"" + name + "\"");
        return;
    }
    const size_t clip = static_cast<size_t>(it - clipNames.begin());
    if (clip >= clipLengths.size())
        DefaultLog().Error("animator " + object().Path() + ": clip \"" + name + "\" has no length; it ends at once");
    length_ = clip < clipLengths.size() ? std::max(0.0f, clipLengths[clip]) : 0.0;

    const size_t events = std::min({eventClips.size(), eventTimes.size(), eventCalls.size()});
    if (events != eventClips.size() || events != eventTimes.size() || events != eventCalls.size())
        DefaultLog().Error("animator " + object().Path() +
                           ": eventClips, eventTimes and eventCalls differ in length; the extra entries are ignored");
    pending_.clear();
    for (size_t k = 0; k < events; ++k)
        if (eventClips[k] == name && eventTimes[k] <= length_) pending_.push_back(k);
    // Latest first, so due events come off the back in time order (list order at equal times).
    std::sort(pending_.begin(), pending_.end(), [&](size_t a, size_t b) {
        return eventTimes[a] != eventTimes[b] ? eventTimes[a] > eventTimes[b] : a > b;
    });

    currentClip = name;
    elapsed_ = 0.0;
    clipTime = 0.0f;
    playing = true;
    ++play_;
    startFrame_ = world().frameCount();
}

// The event list is sized once, so starting a clip in play allocates nothing.
void Animator::OnCreate() { pending_.reserve(eventClips.size()); }

void Animator::OnFrame() {
    if (!playing || world().frameCount() == startFrame_) return;
    elapsed_ += world().deltaTime();
    const bool ended = elapsed_ + kSlack >= length_;
    if (ended) elapsed_ = length_;
    clipTime = static_cast<float>(elapsed_);
    const uint64_t play = play_;
    FireDueEvents();
    // An event may have started another clip; that play carries on.
    if (ended && play == play_) playing = false;
}

void Animator::FireDueEvents() {
    const uint64_t play = play_;
    while (!pending_.empty() && pending_.back() < eventCalls.size() && pending_.back() < eventTimes.size() &&
           eventTimes[pending_.back()] <= elapsed_ + kSlack) {
        const Binding call = eventCalls[pending_.back()];
        pending_.pop_back();
        std::string error;
        if (!call.Call(&error)) DefaultLog().Error("animator " + object().Path() + " event: " + error);
        if (play != play_) return;
    }
}

void Animator::Describe(TypeBuilder<Animator>& t) {
    t.field("clipNames", &Animator::clipNames)
        .field("clipLengths", &Animator::clipLengths)
        .field("eventClips", &Animator::eventClips)
        .field("eventTimes", &Animator::eventTimes)
        .field("eventCalls", &Animator::eventCalls)
        .field("currentClip", &Animator::currentClip)
        .field("clipTime", &Animator::clipTime)
        .field("playing", &Animator::playing)
        .op("SetTrigger", &Animator::SetTrigger);
}

ENGINE_COMPONENT(Animator)

}  // namespace engine
