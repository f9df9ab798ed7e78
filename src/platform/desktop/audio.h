// Sound output through OpenAL: one OpenAL source per engine AudioSource, following its state
// every frame (play from the start, stop, pause and resume, volume x mix, pitch, loop, its place
// in the world when positional, the reverb send; silent while its object is inactive), with the
// clips synthesised by name. The listener is where the picture is seen from; the place heard
// (a SoundSpace) sets the effects extension's reverb and plays its ambient bed. Without an audio
// device the game plays on silently after one log line; without the extension, dry.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "audio_source.h"
#include "desktop/clip_maker.h"

namespace engine {
class World;
}

namespace desktop {

class AudioOutput {
public:
    AudioOutput();
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // False (after one log line) when there is no device; every later call then does nothing.
    bool Open();
    bool open() const { return context_ != nullptr; }
    void Sync(engine::World& world);
    // The window is minimised: everything falls silent and picks up where it was on return.
    void SetSuspended(bool suspended);

    static constexpr float kAmbientSeconds = 12.0f;  // one loop of a place's bed

private:
    struct Voice;
    struct Effects;
    unsigned BufferFor(const std::string& clip, float length);
    void Upload(const std::string& clip, SynthClip&& made, unsigned& into);
    void OrderClips(engine::World& world);
    void FreeUnwanted();
    void Ask(const std::string& clip, float seconds);
    void Close();
    void OpenEffects();
    void SetReverb(const std::string& name);
    void SyncPlace(engine::World& world);
    void Place(Voice& v, const engine::AudioSource& s);

    void* device_ = nullptr;   // ALCdevice
    void* context_ = nullptr;  // ALCcontext
    std::unordered_map<const engine::AudioSource*, std::unique_ptr<Voice>> voices_;
    struct Made {
        unsigned buffer = 0;    // 0: still being made
        uint64_t wantedIn = 0;  // the last scene load whose sources play it
    };
    std::map<std::pair<std::string, int>, Made> buffers_;  // clip, length in tenths of a second
    bool suspended_ = false;
    std::unique_ptr<Effects> effects_;  // null: no reverb
    unsigned bed_ = 0;                  // the ambient bed's OpenAL source
    std::string bedClip_;
    ClipMaker maker_;  // a scene's clips, made while it loads
    ClipMaker::Receive upload_;
    uint64_t clipsOrderedFor_ = UINT64_MAX;  // the scene load whose clips are ordered
    std::string clipsScene_;                 // and its scene's name
};

}  // namespace desktop
