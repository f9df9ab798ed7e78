// Menu audio settings.
#include "sound_controller.h"

#include "core/data_controller.h"
#include "game_object.h"
#include "world.h"

void SoundController::OnCreate() {
    if (SoundController* old = instance.get(); old && old != this) world().Destroy(&old->object());
    instance = engine::Ref<SoundController>(this);
}

void SoundController::OnFrame() {
    if (auto* m = music.get(); m && musicSlider) {
        m->SetVolume(musicSlider->value);
        DataController::SetMusicVolume(m->volume);
    }
    if (auto* c = clickSound.get(); c && soundSlider) {
        c->SetVolume(soundSlider->value);
        DataController::SetSoundVolume(c->volume);
    }
}

void SoundController::ToggleMusic(bool turnOn) {
    if (!music) return;
    if (turnOn) music->Play();
    else music->Pause();
}

void SoundController::ToggleSound(bool turnOn) {
    if (clickSound) clickSound->SetVolume(turnOn ? 1.0f : 0.0f);
}

void SoundController::ClickSound() {
    if (clickSound) clickSound->Play();
}

void SoundController::Describe(engine::TypeBuilder<SoundController>& t) {
    t.field("music", &SoundController::music)
        .field("clickSound", &SoundController::clickSound)
        .field("musicSlider", &SoundController::musicSlider)
        .field("soundSlider", &SoundController::soundSlider)
        .op("ToggleMusic", &SoundController::ToggleMusic)
        .op("ToggleSound", &SoundController::ToggleSound)
        .op("ClickSound", &SoundController::ClickSound);
}
ENGINE_COMPONENT(SoundController)
