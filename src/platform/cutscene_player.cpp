#include "cutscene_player.h"

#include <algorithm>

#include "game_object.h"
#include "log.h"
#include "world.h"

namespace engine {

namespace {
// Frame times such as 1/60 do not add up exactly; this close to a time counts as reaching it.
constexpr double kSlack = 1e-6;
}  // namespace

void CutscenePlayer::Play() {
    playing = true;
    elapsed_ = 0.0;
    time = 0.0f;
    // Each flag list is as long as the shorter of its two lists, so an entry without its partner
    // is ignored: three times with two sounds give two entries.
    soundPlayed_.assign(std::min(soundTimes.size(), sounds.size()), false);
    called_.assign(std::min(callTimes.size(), calls.size()), false);
    shown_.assign(std::min(showTimes.size(), showObjects.size()), false);
    hidden_.assign(std::min(hideTimes.size(), hideObjects.size()), false);
    for (size_t i = 0; i < shown_.size(); ++i)
        if (GameObject* o = showObjects[i].get()) o->SetOn(false);
    // Runs after the loop above, so an object in both lists starts the cutscene on.
    for (size_t i = 0; i < hidden_.size(); ++i)
        if (GameObject* o = hideObjects[i].get()) o->SetOn(true);
    // OnFrame() skips this frame, whose delta time passed before the play began. Entries at time 0
    // therefore fire on the next frame.
    startFrame_ = world().frameCount();
}

void CutscenePlayer::Stop() { playing = false; }

void CutscenePlayer::OnFirstFrame() {
    if (playOnStart) Play();
}

void CutscenePlayer::OnFrame() {
    if (!playing || world().frameCount() == startFrame_) return;
    elapsed_ += world().deltaTime();
    const bool ended = elapsed_ + kSlack >= length;
    // Pulled back to `length` so that a long last frame does not overshoot: at length 10, a step
    // from 9.9 to 10.3 ends at 10. A negative length gives 0.
    if (ended) elapsed_ = std::max(0.0f, length);
    time = static_cast<float>(elapsed_);

    for (size_t i = 0; i < soundPlayed_.size() && i < soundTimes.size() && i < sounds.size(); ++i) {
        // An entry exactly at `length` still fires on the last frame, before the end call; one
        // timed later does not fire at all.
        if (soundPlayed_[i] || soundTimes[i] > elapsed_ + kSlack || soundTimes[i] > length) continue;
        soundPlayed_[i] = true;
        if (AudioSource* s = sounds[i].get()) s->Play();
        else DefaultLog().Error("cutscene " + object().Path() + ": sound " + std::to_string(i) + " is gone");
    }
    for (size_t i = 0; i < called_.size(); ++i) {
        if (called_[i] || callTimes[i] > elapsed_ + kSlack || callTimes[i] > length) continue;
        // Marked before the call, so a call that fails is logged once and not tried again each
        // frame.
        called_[i] = true;
        std::string error;
        if (!calls[i].Call(&error)) DefaultLog().Error("cutscene " + object().Path() + ": call " + std::to_string(i) + ": " + error);
    }
    auto switchDue = [&](std::vector<bool>& done, const std::vector<float>& times, const std::vector<ObjectRef>& objects, bool on) {
        for (size_t i = 0; i < done.size(); ++i) {
            if (done[i] || times[i] > elapsed_ + kSlack || times[i] > length) continue;
            done[i] = true;
            if (GameObject* o = objects[i].get()) o->SetOn(on);
            else DefaultLog().Error("cutscene " + object().Path() + ": object " + std::to_string(i) + " to switch is gone");
        }
    };
    // On before off: an object due in both lists in the same frame ends up off.
    switchDue(shown_, showTimes, showObjects, true);
    switchDue(hidden_, hideTimes, hideObjects, false);
    // A call made above may have used Stop(), and then the end call must not run.
    if (!ended || !playing) return;
    // Cleared before the call, so the end may start this cutscene (or another) again.
    playing = false;
    // An end call that was left unset is normal and is not reported as an error.
    if (onEnd.op.empty() && !onEnd.target) return;
    std::string error;
    if (!onEnd.Call(&error)) DefaultLog().Error("cutscene " + object().Path() + " end: " + error);
}

std::string_view CutscenePlayer::ShownCaption() const {
    if (!playing) return {};
    const size_t n = std::min(captionTimes.size(), captionTexts.size());
    const std::string* shown = nullptr;
    float shownFrom = 0.0f;
    // The latest caption that has begun, whatever order the lists are written in.
    for (size_t i = 0; i < n; ++i)
        if (captionTimes[i] <= elapsed_ + kSlack && (!shown || captionTimes[i] >= shownFrom)) {
            shown = &captionTexts[i];
            shownFrom = captionTimes[i];
        }
    return shown ? std::string_view(*shown) : std::string_view();
}

// Expects pathTimes in rising order. With times 0, 2, 6 at second 3, the first later point is the
// one at 6, and a = (3 - 2) / 4 = 0.25 of the way from the point at 2. Two points at the same time
// make a cut: from that time on, the path goes on from the second one.
glm::vec3 CutscenePlayer::AlongPath(const std::vector<glm::vec3>& points, const glm::vec3& fallback) const {
    const size_t n = std::min(pathTimes.size(), points.size());
    if (n == 0) return fallback;
    const float t = static_cast<float>(elapsed_);
    if (t <= pathTimes[0]) return points[0];
    for (size_t i = 1; i < n; ++i) {
        if (t >= pathTimes[i]) continue;
        const float span = pathTimes[i] - pathTimes[i - 1];
        const float a = span > 0.0f ? (t - pathTimes[i - 1]) / span : 1.0f;
        return glm::mix(points[i - 1], points[i], a);
    }
    return points[n - 1];
}

// elapsed_ is kept after the end or a Stop(), so the camera holds its last pose until the next
// Play().
glm::vec3 CutscenePlayer::CameraPosition() { return AlongPath(pathPositions, object().Position()); }

glm::vec3 CutscenePlayer::CameraLookAt() {
    return AlongPath(pathLookAts, object().Position() + object().Forward());
}

// `time` is only written by the timeline, so setting it by name does not seek. Setting `playing`
// by name does not replace Play(), which rewinds and sizes the flags.
void CutscenePlayer::Describe(TypeBuilder<CutscenePlayer>& t) {
    t.field("length", &CutscenePlayer::length)
        .field("onEnd", &CutscenePlayer::onEnd)
        .field("playOnStart", &CutscenePlayer::playOnStart)
        .field("pathTimes", &CutscenePlayer::pathTimes)
        .field("pathPositions", &CutscenePlayer::pathPositions)
        .field("pathLookAts", &CutscenePlayer::pathLookAts)
        .field("captionTimes", &CutscenePlayer::captionTimes)
        .field("captionTexts", &CutscenePlayer::captionTexts)
        .field("soundTimes", &CutscenePlayer::soundTimes)
        .field("sounds", &CutscenePlayer::sounds)
        .field("callTimes", &CutscenePlayer::callTimes)
        .field("calls", &CutscenePlayer::calls)
        .field("showTimes", &CutscenePlayer::showTimes)
        .field("showObjects", &CutscenePlayer::showObjects)
        .field("hideTimes", &CutscenePlayer::hideTimes)
        .field("hideObjects", &CutscenePlayer::hideObjects)
        .field("playing", &CutscenePlayer::playing)
        .field("time", &CutscenePlayer::time)
        .op("Play", &CutscenePlayer::Play)
        .op("Stop", &CutscenePlayer::Stop)
        .op("CurrentCaption", &CutscenePlayer::CurrentCaption)
        .op("CameraPosition", &CutscenePlayer::CameraPosition)
        .op("CameraLookAt", &CutscenePlayer::CameraLookAt);
}

ENGINE_COMPONENT(CutscenePlayer)

}  // namespace engine
