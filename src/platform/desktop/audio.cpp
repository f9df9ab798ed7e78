// OpenAL voices that mirror the engine's audio sources, the listener at the camera, the place's
// reverb through the effects extension, and the place's ambient bed.
#include "desktop/audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx-presets.h>
#include <AL/efx.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "desktop/sound_scene.h"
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
    size_t othersAsked = 0;  // the source's other clips asked for
    enum class State { Idle, Playing, Held } state = State::Idle;  // Held: waiting to be heard
    bool seen = false;
    int send = -1;  // the effect slot its reverb send feeds (0: none); -1 not set yet
};

// The effects extension's entry points, looked up once; absent, every sound stays dry.
struct AudioOutput::Effects {
    LPALGENEFFECTS genEffects = nullptr;
    LPALDELETEEFFECTS deleteEffects = nullptr;
    LPALEFFECTI effecti = nullptr;
    LPALEFFECTF effectf = nullptr;
    LPALEFFECTFV effectfv = nullptr;
    LPALGENAUXILIARYEFFECTSLOTS genSlots = nullptr;
    LPALDELETEAUXILIARYEFFECTSLOTS deleteSlots = nullptr;
    LPALAUXILIARYEFFECTSLOTI sloti = nullptr;
    ALuint effect = 0, slot = 0;
    bool eax = false;     // the full reverb; else the standard one
    std::string reverb;   // what the slot holds now; empty: nothing
};

namespace {

// The places' reverbs: a small wooden room for the house, a cave, a back yard for outdoors.
EFXEAXREVERBPROPERTIES ReverbPreset(const std::string& name) {
    // A name without a preset of its own gets the wooden room. The empty name does not come here;
    // SetReverb() handles it before.
    if (name == "cave") return EFX_REVERB_PRESET_CAVE;
    if (name == "outdoors") return EFX_REVERB_PRESET_OUTDOORS_BACKYARD;
    return EFX_REVERB_PRESET_WOODEN_SMALLROOM;
}

// Null when the library lacks the function. The lookup needs a current context, so it comes after
// Open() has made one.
template <typename F>
F Entry(const char* name) {
    return reinterpret_cast<F>(alGetProcAddress(name));
}

}  // namespace

AudioOutput::AudioOutput()
    : upload_([this](const ClipMaker::Order& o, SynthClip&& made) { Upload(o.clip, std::move(made), *o.into); }) {}
AudioOutput::~AudioOutput() { Close(); }

// A false result leaves context_ null, and Sync(), SetSuspended() and Close() then return at once,
// so the game runs on without sound and its callers need no checks.
bool AudioOutput::Open() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        engine::DefaultLog().Info("desktop: no audio device, the game plays without sound");
        return false;
    }
    const bool efx = alcIsExtensionPresent(device, "ALC_EXT_EFX") == ALC_TRUE;
    // One effect send per source, the one Place() feeds. It is a creation attribute, so the
    // extension is looked for on the device before there is a context. The 0 ends the list.
    const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 1, 0};
    ALCcontext* context = alcCreateContext(device, efx ? attributes : nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        engine::DefaultLog().Info("desktop: the audio device cannot be used, the game plays without sound");
        return false;
    }
    device_ = device;
    context_ = context;
    // Sets how the distances given in Place() act: with a reference distance of 1 and a maximum of
    // 10, the gain is 1 up to distance 1, 0.5 at 2, and stays at 0.1 from 10 on.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alListener3f(AL_POSITION, 0, 0, 0);
    alListenerf(AL_GAIN, 1.0f);
    if (efx) OpenEffects();
    else engine::DefaultLog().Info("desktop: no effects extension, rooms and caves sound dry");
    alGenSources(1, &bed_);
    // Relative to the listener and left at the origin, the bed sounds the same wherever the camera
    // goes.
    alSourcei(bed_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcei(bed_, AL_LOOPING, AL_TRUE);
    return true;
}

// Works on a local object and hands it to effects_ only at the very end, so a non-null effects_
// means that all entry points, the effect and the slot are there.
void AudioOutput::OpenEffects() {
    auto fx = std::make_unique<Effects>();
    fx->genEffects = Entry<LPALGENEFFECTS>("alGenEffects");
    fx->deleteEffects = Entry<LPALDELETEEFFECTS>("alDeleteEffects");
    fx->effecti = Entry<LPALEFFECTI>("alEffecti");
    fx->effectf = Entry<LPALEFFECTF>("alEffectf");
    fx->effectfv = Entry<LPALEFFECTFV>("alEffectfv");
    fx->genSlots = Entry<LPALGENAUXILIARYEFFECTSLOTS>("alGenAuxiliaryEffectSlots");
    fx->deleteSlots = Entry<LPALDELETEAUXILIARYEFFECTSLOTS>("alDeleteAuxiliaryEffectSlots");
    fx->sloti = Entry<LPALAUXILIARYEFFECTSLOTI>("alAuxiliaryEffectSloti");
    if (!fx->genEffects || !fx->deleteEffects || !fx->effecti || !fx->effectf || !fx->effectfv || !fx->genSlots ||
        !fx->deleteSlots || !fx->sloti) {
        engine::DefaultLog().Info("desktop: the effects extension is incomplete, rooms and caves sound dry");
        return;
    }
    // Clears an older error, which would otherwise be taken for a refusal of the full reverb
    // below.
    alGetError();
    fx->genEffects(1, &fx->effect);
    fx->genSlots(1, &fx->slot);
    fx->effecti(fx->effect, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
    // A refused type is no failure yet: the standard reverb is tried next. The flag must be kept
    // because the two types take different parameter names in SetReverb().
    fx->eax = alGetError() == AL_NO_ERROR;
    if (!fx->eax) fx->effecti(fx->effect, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
    if (alGetError() != AL_NO_ERROR) {
        engine::DefaultLog().Info("desktop: no reverb effect, rooms and caves sound dry");
        fx->deleteSlots(1, &fx->slot);
        fx->deleteEffects(1, &fx->effect);
        return;
    }
    effects_ = std::move(fx);
}

void AudioOutput::SetReverb(const std::string& name) {
    Effects* fx = effects_.get();
    // Called every frame, but the parameters are sent only when the name changes. The slot starts
    // out empty, as the stored name does, so a dry first place needs no call.
    if (!fx || fx->reverb == name) return;
    fx->reverb = name;
    if (name.empty()) {
        // Emptying the slot silences the reverb for all sources at once; their sends can stay
        // connected.
        fx->sloti(fx->slot, AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
        return;
    }
    const EFXEAXREVERBPROPERTIES r = ReverbPreset(name);
    const ALuint e = fx->effect;
    if (fx->eax) {
        fx->effectf(e, AL_EAXREVERB_DENSITY, r.flDensity);
        fx->effectf(e, AL_EAXREVERB_DIFFUSION, r.flDiffusion);
        fx->effectf(e, AL_EAXREVERB_GAIN, r.flGain);
        fx->effectf(e, AL_EAXREVERB_GAINHF, r.flGainHF);
        fx->effectf(e, AL_EAXREVERB_GAINLF, r.flGainLF);
        fx->effectf(e, AL_EAXREVERB_DECAY_TIME, r.flDecayTime);
        fx->effectf(e, AL_EAXREVERB_DECAY_HFRATIO, r.flDecayHFRatio);
        fx->effectf(e, AL_EAXREVERB_DECAY_LFRATIO, r.flDecayLFRatio);
        fx->effectf(e, AL_EAXREVERB_REFLECTIONS_GAIN, r.flReflectionsGain);
        fx->effectf(e, AL_EAXREVERB_REFLECTIONS_DELAY, r.flReflectionsDelay);
        fx->effectfv(e, AL_EAXREVERB_REFLECTIONS_PAN, r.flReflectionsPan);
        fx->effectf(e, AL_EAXREVERB_LATE_REVERB_GAIN, r.flLateReverbGain);
        fx->effectf(e, AL_EAXREVERB_LATE_REVERB_DELAY, r.flLateReverbDelay);
        fx->effectfv(e, AL_EAXREVERB_LATE_REVERB_PAN, r.flLateReverbPan);
        fx->effectf(e, AL_EAXREVERB_ECHO_TIME, r.flEchoTime);
        fx->effectf(e, AL_EAXREVERB_ECHO_DEPTH, r.flEchoDepth);
        fx->effectf(e, AL_EAXREVERB_MODULATION_TIME, r.flModulationTime);
        fx->effectf(e, AL_EAXREVERB_MODULATION_DEPTH, r.flModulationDepth);
        fx->effectf(e, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, r.flAirAbsorptionGainHF);
        fx->effectf(e, AL_EAXREVERB_HFREFERENCE, r.flHFReference);
        fx->effectf(e, AL_EAXREVERB_LFREFERENCE, r.flLFReference);
        fx->effectf(e, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, r.flRoomRolloffFactor);
        fx->effecti(e, AL_EAXREVERB_DECAY_HFLIMIT, r.iDecayHFLimit);
    } else {
        // The standard reverb has no low-frequency, pan, echo or modulation parameters, so those
        // parts of the preset are dropped.
        fx->effectf(e, AL_REVERB_DENSITY, r.flDensity);
        fx->effectf(e, AL_REVERB_DIFFUSION, r.flDiffusion);
        fx->effectf(e, AL_REVERB_GAIN, r.flGain);
        fx->effectf(e, AL_REVERB_GAINHF, r.flGainHF);
        fx->effectf(e, AL_REVERB_DECAY_TIME, r.flDecayTime);
        fx->effectf(e, AL_REVERB_DECAY_HFRATIO, r.flDecayHFRatio);
        fx->effectf(e, AL_REVERB_REFLECTIONS_GAIN, r.flReflectionsGain);
        fx->effectf(e, AL_REVERB_REFLECTIONS_DELAY, r.flReflectionsDelay);
        fx->effectf(e, AL_REVERB_LATE_REVERB_GAIN, r.flLateReverbGain);
        fx->effectf(e, AL_REVERB_LATE_REVERB_DELAY, r.flLateReverbDelay);
        fx->effectf(e, AL_REVERB_AIR_ABSORPTION_GAINHF, r.flAirAbsorptionGainHF);
        fx->effectf(e, AL_REVERB_ROOM_ROLLOFF_FACTOR, r.flRoomRolloffFactor);
        fx->effecti(e, AL_REVERB_DECAY_HFLIMIT, r.iDecayHFLimit);
    }
    // The slot takes a copy of the effect as it is now.
    fx->sloti(fx->slot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(e));
}

void AudioOutput::Close() {
    if (!context_) return;
    for (auto& [key, v] : voices_) {
        alSourceStop(v->al);
        alDeleteSources(1, &v->al);
    }
    voices_.clear();
    alSourceStop(bed_);
    alDeleteSources(1, &bed_);
    bed_ = 0;
    if (Effects* fx = effects_.get()) {
        fx->deleteSlots(1, &fx->slot);
        fx->deleteEffects(1, &fx->effect);
        effects_.reset();
    }
    maker_.Drop();  // what is still being made is not wanted
    for (auto& [key, made] : buffers_)
        if (made.buffer) alDeleteBuffers(1, &made.buffer);
    buffers_.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
    context_ = device_ = nullptr;
}

namespace {

int Tenths(float seconds) { return std::clamp(static_cast<int>(std::lround(seconds * 10)), 1, static_cast<int>(kMaxClipSeconds * 10)); }

}  // namespace

// A new scene's clips are asked for as it loads, so that the frames that first play them find them
// made (the frame that loads Gameplay would otherwise pay about 150 ms).
void AudioOutput::OrderClips(engine::World& world) {
    clipsOrderedFor_ = world.sceneLoads();
    for (const auto& [clip, seconds] : ClipsOf(world, kAmbientSeconds)) Ask(clip, seconds);
}

void AudioOutput::Ask(const std::string& clip, float seconds) {
    const int tenths = Tenths(seconds);
    auto [it, added] = buffers_.try_emplace(std::make_pair(clip, tenths));
    it->second.wantedIn = clipsOrderedFor_;
    if (added) maker_.Ask({clip, tenths, &it->second.buffer});
}

unsigned AudioOutput::BufferFor(const std::string& clip, float length) {
    const int tenths = Tenths(length);
    Made& made = buffers_.try_emplace(std::make_pair(clip, tenths)).first->second;
    made.wantedIn = clipsOrderedFor_;
    unsigned& buffer = made.buffer;
    if (!buffer) maker_.Await(clip, tenths, upload_);  // still being made, and wanted now
    if (!buffer) Upload(clip, SynthesizeClip(clip, static_cast<float>(tenths) / 10.0f), buffer);  // not in the scene: made here
    return buffer;
}

void AudioOutput::Upload(const std::string& clip, SynthClip&& made, unsigned& into) {
    static std::unordered_set<std::string> warned;
    if (!KnownClip(clip) && warned.insert(clip).second)
        engine::DefaultLog().Error("desktop: no sound is made for clip \"" + clip + "\", a soft swell plays instead");
    ALuint b = 0;
    alGenBuffers(1, &b);
    alBufferData(b, AL_FORMAT_MONO16, made.samples.data(), static_cast<ALsizei>(made.samples.size() * sizeof(int16_t)), made.sampleRate);
    into = b;
    made = {};  // the driver keeps its own copy
}

void AudioOutput::SetSuspended(bool suspended) {
    // An unchanged state is dropped here, so this can be called every frame.
    if (!context_ || suspended == suspended_) return;
    suspended_ = suspended;
    if (suspended) alcSuspendContext(static_cast<ALCcontext*>(context_));
    else alcProcessContext(static_cast<ALCcontext*>(context_));
    alListenerf(AL_GAIN, suspended ? 0.0f : 1.0f);
}

void AudioOutput::SyncPlace(engine::World& world) {
    const ListenerPose ear = ListenerOf(world);
    alListener3f(AL_POSITION, ear.position.x, ear.position.y, ear.position.z);
    // OpenAL takes the forward vector first and the up vector after it.
    const ALfloat orientation[6] = {ear.forward.x, ear.forward.y, ear.forward.z, ear.up.x, ear.up.y, ear.up.z};
    alListenerfv(AL_ORIENTATION, orientation);

    const HeardPlace place = PlaceOf(world);
    SetReverb(place.reverb);
    if (place.ambientClip != bedClip_) {
        // A playing source cannot change its buffer, so the bed is stopped and emptied first. An
        // empty clip name leaves it that way, silent.
        alSourceStop(bed_);
        alSourcei(bed_, AL_BUFFER, 0);
        bedClip_ = place.ambientClip;
        if (!bedClip_.empty()) {
            alSourcei(bed_, AL_BUFFER, static_cast<ALint>(BufferFor(bedClip_, kAmbientSeconds)));
            alSourcePlay(bed_);
        }
    }
    // Set every frame, apart from the clip, so the bed can get louder or softer without starting
    // again.
    alSourcef(bed_, AL_GAIN, place.ambientGain);
}

void AudioOutput::Sync(engine::World& world) {
    if (!context_) return;
    const bool loaded = world.sceneLoads() != clipsOrderedFor_;
    // Another scene, not the same one again: a level's restart keeps the steps its player has not
    // yet asked for in the frame that loads it.
    const bool otherScene = loaded && world.sceneName() != clipsScene_;
    if (loaded) {
        clipsScene_ = world.sceneName();
        OrderClips(world);
    } else {
        maker_.Collect(upload_);
    }
    SyncPlace(world);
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
            }
            Voice& v = *slot;
            v.seen = true;
            // Clips a script gives the source later, known since the scene loaded.
            for (; v.othersAsked < s->otherClips.size(); ++v.othersAsked) Ask(s->otherClips[v.othersAsked], s->clipLength);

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

            const float gain = static_cast<float>(s->volume) * static_cast<float>(s->mix);
            alSourcef(v.al, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
            alSourcef(v.al, AL_PITCH, std::clamp(s->pitch, 0.05f, 4.0f));
            alSourcei(v.al, AL_LOOPING, s->loop ? AL_TRUE : AL_FALSE);
            Place(v, *s);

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
    if (otherScene) FreeUnwanted();
}

// The clips of the scene left behind that this one does not play (the menu's music in play) go,
// once its voices have let go of them. What a script gives later is asked for again.
void AudioOutput::FreeUnwanted() {
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        Made& made = it->second;
        if (!made.buffer || made.wantedIn == clipsOrderedFor_) {
            ++it;
            continue;
        }
        alGetError();
        alDeleteBuffers(1, &made.buffer);
        it = alGetError() == AL_NO_ERROR ? buffers_.erase(it) : std::next(it);  // still held: kept
    }
}

// A positional source sounds from its place in the world, fading with distance; any other plays
// at the listener. The place's reverb is fed only by sources that ask for it.
void AudioOutput::Place(Voice& v, const engine::AudioSource& s) {
    if (s.positional) {
        alSourcei(v.al, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(v.al, AL_POSITION, s.position.x, s.position.y, s.position.z);
        // Kept above zero because the fading divides by it. The maximum is raised to at least
        // this: distances of 2 and 1 become 2 and 2, which gives no fading.
        const float near = std::max(0.1f, s.minDistance);
        alSourcef(v.al, AL_REFERENCE_DISTANCE, near);
        alSourcef(v.al, AL_MAX_DISTANCE, std::max(near, s.maxDistance));
        alSourcef(v.al, AL_ROLLOFF_FACTOR, 1.0f);
    } else {
        // At the listener's own position there is neither fading nor direction, so distances left
        // from a positional play do no harm.
        alSourcei(v.al, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(v.al, AL_POSITION, 0, 0, 0);
    }
    const Effects* fx = effects_.get();
    // Slot 0 means no effect, which disconnects the send. The slot's number stays the same when
    // the place's reverb changes, so voices are touched only when their own wish changes.
    const int send = fx && s.reverb ? static_cast<int>(fx->slot) : 0;
    if (fx && send != v.send) {
        alSource3i(v.al, AL_AUXILIARY_SEND_FILTER, send, 0, AL_FILTER_NULL);
        v.send = send;
    }
}

}  // namespace desktop
