// Menu audio: the music and click sources, their switches, and the two volume sliders. The sliders
// start from the stored volumes; they are copied into the sources every frame and into the
// progress store only when the player changes a volume (a slider moved, the sound switched).
#pragma once
#include "audio_source.h"
#include "component.h"
#include "widgets.h"

class SoundController : public engine::Component {
public:
    engine::Ref<engine::AudioSource> music;
    engine::Ref<engine::AudioSource> clickSound;
    engine::Ref<engine::Slider> musicSlider;
    engine::Ref<engine::Slider> soundSlider;

    // The newest controller; an older one that still exists is destroyed when a new one registers.
    inline static engine::Ref<SoundController> instance;

    void OnCreate() override;
    void OnFrame() override;
    void ToggleMusic(bool turnOn);
    // Off keeps the click silent whatever the slider says; on lets the slider rule again.
    void ToggleSound(bool turnOn);
    void ClickSound();

    bool soundOn() const { return soundOn_; }

    static void Describe(engine::TypeBuilder<SoundController>& t);

private:
    bool soundOn_ = true;
    bool reportedMissing_ = false;
    float lastMusic_ = -1, lastSound_ = -1;  // the volumes of the previous frame; -1 before the first
};
