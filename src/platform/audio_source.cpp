/*
 * Moves a playback position through a clip once per frame and keeps the place the sound comes from
 * up to date. Play, Stop, Pause and UnPause only change flags and the position; OnFrame does the
 * counting and ends or wraps the clip. Starting and resuming note the current frame in
 * startFrame_, which OnFrame skips, so a sound does not gain a frame it was not playing for.
 */
#include "audio_source.h"

#include <algorithm>
#include <cmath>

#include "game_object.h"
#include "world.h"

namespace engine {

namespace {
// Frame times such as 1/60 do not add up exactly; a clip within this of its end has ended.
constexpr float kEndSlack = 1e-5f;
}  // namespace

void AudioSource::Play() {
    time = 0.0f;
    playing = true;
    paused = false;
    ++playCount;
    startFrame_ = world().frameCount();
}

void AudioSource::PlayFrom(GameObject& where) {
    positional = true;
    emitter = ObjectRef(&where);
    emitterGiven_ = true;
    position = where.Position();
    Play();
}

void AudioSource::FollowEmitter() {
    if (const GameObject* e = emitter.get()) position = e->Position();
    else if (!emitterGiven_) position = object().Position();
}

void AudioSource::Stop() {
    playing = false;
    paused = false;
    time = 0.0f;
}

void AudioSource::Pause() {
    // A stopped source is not marked paused, so a later UnPause cannot start it.
    if (!playing) return;
    playing = false;
    paused = true;
}

void AudioSource::UnPause() {
    if (!paused) return;
    paused = false;
    playing = true;
    startFrame_ = world().frameCount();
}

void AudioSource::OnFirstFrame() {
    // The position is set first, so a sound played on start begins in the right place.
    FollowEmitter();
    if (playOnStart) Play();
}

void AudioSource::OnFrame() {
    FollowEmitter();
    if (!playing || world().frameCount() == startFrame_) return;
    time += world().unscaledDeltaTime() * std::max(0.0f, pitch);
    if (time + kEndSlack < clipLength) return;
    if (!loop) {
        playing = false;
        time = 0.0f;
        return;
    }
    // The overshoot carries into the next round: a 1 second clip at 1.02 goes on from 0.02. A clip
    // without length would make fmod return NaN, so it stays at 0.
    time = clipLength > 0.0f ? std::fmod(time, clipLength) : 0.0f;
    // A time just short of the end, such as 0.999995 of 1, passes the end test but is left
    // unchanged by fmod.
    if (clipLength - time <= kEndSlack) time = 0.0f;
}

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("clipLength", &AudioSource::clipLength)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnStart", &AudioSource::playOnStart)
        .field("mix", &AudioSource::mix)
        .field("positional", &AudioSource::positional)
        .field("emitter", &AudioSource::emitter)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .field("reverb", &AudioSource::reverb)
        .field("position", &AudioSource::position)
        .field("playing", &AudioSource::playing)
        .field("paused", &AudioSource::paused)
        .field("time", &AudioSource::time)
        .field("playCount", &AudioSource::playCount)
        .op("Play", &AudioSource::Play)
        .op("Stop", &AudioSource::Stop)
        .op("Pause", &AudioSource::Pause)
        .op("UnPause", &AudioSource::UnPause)
        .op("IsPlaying", &AudioSource::IsPlaying)
        .op("SetVolume", &AudioSource::SetVolume);
}

ENGINE_COMPONENT(AudioSource)

}  // namespace engine
