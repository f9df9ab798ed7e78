// OpenAL voices that mirror the engine's audio sources.
#include "desktop/audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "desktop/synth.h"
#include "game_object.h"
#include "log.h"
#include "world.h"

namespace desktop {

struct AudioOutput::Voice {
    engine::Ref<engine::AudioSource> source;
    ALuint al = 0;
    int playCount = -1;
    std::string clip;
    float length = -1;
    enum class State { Idle, Playing, Held } state = State::Idle;  // Held: waiting to be heard
    bool seen = false;
};

AudioOutput::AudioOutput() = default;
AudioOutput::~AudioOutput() { Close(); }

bool AudioOutput::Open() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        engine::DefaultLog().Info("desktop: no audio device, the game plays without sound");
        return false;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        engine::DefaultLog().Info("desktop: the audio device cannot be used, the game plays without sound");
        return false;
    }
    device_ = device;
    context_ = context;
    alListener3f(AL_POSITION, 0, 0, 0);
    alListenerf(AL_GAIN, 1.0f);
    return true;
}

void AudioOutput::Close() {
    if (!context_) return;
    for (auto& [key, v] : voices_) {
        alSourceStop(v->al);
        alDeleteSources(1, &v->al);
    }
    voices_.clear();
    for (auto& [key, b] : buffers_) alDeleteBuffers(1, &b);
    buffers_.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
    context_ = device_ = nullptr;
}

unsigned AudioOutput::BufferFor(const std::string& clip, float length) {
    const int tenths = std::clamp(static_cast<int>(std::lround(length * 10)), 1, static_cast<int>(kMaxClipSeconds * 10));
    const auto key = std::make_pair(clip, tenths);
    if (auto it = buffers_.find(key); it != buffers_.end()) return it->second;
    static std::unordered_set<std::string> warned;
    if (!KnownClip(clip) && warned.insert(clip).second)
        engine::DefaultLog().Error("desktop: no sound is made for clip \"" + clip + "\", a soft swell plays instead");
    SynthClip s = SynthesizeClip(clip, tenths / 10.0f);
    ALuint b = 0;
    alGenBuffers(1, &b);
    alBufferData(b, AL_FORMAT_MONO16, s.samples.data(), static_cast<ALsizei>(s.samples.size() * sizeof(int16_t)), s.sampleRate);
    buffers_[key] = b;
    return b;
}

void AudioOutput::SetSuspended(bool suspended) {
    if (!context_ || suspended == suspended_) return;
    suspended_ = suspended;
    if (suspended) alcSuspendContext(static_cast<ALCcontext*>(context_));
    else alcProcessContext(static_cast<ALCcontext*>(context_));
    alListenerf(AL_GAIN, suspended ? 0.0f : 1.0f);
}

void AudioOutput::Sync(engine::World& world) {
    if (!context_) return;
    for (auto& [key, v] : voices_) v->seen = false;

    for (const auto& holder : world.objects()) {
        engine::GameObject& o = *holder;
        if (o.destroyed()) continue;
        for (const auto& c : o.components()) {
            auto* s = dynamic_cast<engine::AudioSource*>(c.get());
            if (!s) continue;
            auto& slot = voices_[s];
            if (slot && slot->source.get() != s) {  // a new source where a freed one was
                alDeleteSources(1, &slot->al);
                slot.reset();
            }
            if (!slot) {
                slot = std::make_unique<Voice>();
                slot->source = engine::Ref<engine::AudioSource>(s);
                alGenSources(1, &slot->al);
                alSourcei(slot->al, AL_SOURCE_RELATIVE, AL_TRUE);
                alSource3f(slot->al, AL_POSITION, 0, 0, 0);
            }
            Voice& v = *slot;
            v.seen = true;

            if (s->playCount != v.playCount) {  // Play() since the last frame: from the start
                alSourceStop(v.al);
                if (s->clip != v.clip || s->clipLength != v.length) {
                    alSourcei(v.al, AL_BUFFER, 0);
                    v.clip = s->clip;
                    v.length = s->clipLength;
                    if (!v.clip.empty()) alSourcei(v.al, AL_BUFFER, static_cast<ALint>(BufferFor(v.clip, v.length)));
                }
                alSourceRewind(v.al);
                v.playCount = s->playCount;
                v.state = s->playing ? Voice::State::Held : Voice::State::Idle;
                // A source that starts "playing" at load (playCount 0) has not been asked to play.
                if (s->playCount == 0 && !s->playing) v.state = Voice::State::Idle;
            }

            alSourcef(v.al, AL_GAIN, std::clamp(static_cast<float>(s->volume), 0.0f, 1.0f));
            alSourcef(v.al, AL_PITCH, std::clamp(s->pitch, 0.05f, 4.0f));
            alSourcei(v.al, AL_LOOPING, s->loop ? AL_TRUE : AL_FALSE);

            const bool heard = s->playing && s->pitch > 0 && o.IsOnInTree() && !v.clip.empty();
            if (heard && v.state == Voice::State::Held) {
                alSourcePlay(v.al);
                v.state = Voice::State::Playing;
            } else if (!heard && v.state == Voice::State::Playing) {
                if (s->playing || s->paused) {
                    alSourcePause(v.al);
                    v.state = Voice::State::Held;
                } else {
                    alSourceStop(v.al);
                    v.state = Voice::State::Idle;
                }
            } else if (!heard && v.state == Voice::State::Held && !s->playing && !s->paused) {
                alSourceStop(v.al);
                v.state = Voice::State::Idle;
            }
        }
    }

    for (auto it = voices_.begin(); it != voices_.end();) {
        if (it->second->seen) {
            ++it;
            continue;
        }
        alSourceStop(it->second->al);
        alDeleteSources(1, &it->second->al);
        it = voices_.erase(it);
    }
}

}  // namespace desktop
