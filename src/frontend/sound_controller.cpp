// Menu audio settings: registration of the newest controller, the switches, and the per-frame copy
// of the sliders into the sources and the progress store.
#include "sound_controller.h"

#include "core/data_controller.h"
#include "settings_store.h"
#include "game_object.h"
#include "gameplay/menu_music_cues.h"
#include "log.h"
#include "required_refs.h"
#include "world.h"

namespace {
// The gameplay's cues for the menu music, which plays on through the gameplay scene.
void FollowCue(MenuMusicCue cue) {
    SoundController* s = SoundController::instance.get();
    engine::AudioSource* m = s ? s->music.get() : nullptr;
    if (!m) return;
    switch (cue) {
        case MenuMusicCue::Stop: m->Stop(); break;
        case MenuMusicCue::Pause: m->Pause(); break;
        case MenuMusicCue::Resume:  // where the pause left it rather than from its start
            if (m->paused) m->UnPause();
            else m->Play();
            break;
    }
}
const MenuMusicCues::Filler kFollowCues{MenuMusic(), MenuMusicListener::MenuAudio, &FollowCue};
}  // namespace

void SoundController::OnCreate() {
    if (SoundController* old = instance.get(); old && old != this) world().Destroy(&old->object());
    instance = engine::Ref<SoundController>(this);
    // The sliders show what the player chose in an earlier scene or run, not the scene's default.
    auto& store = world().settings();
    if (auto* s = musicSlider.get(); s && store.HasKey("MusicVolume")) s->SetValue(DataController::GetMusicVolume());
    if (auto* s = soundSlider.get(); s && store.HasKey("SoundVolume")) s->SetValue(DataController::GetSoundVolume());
}

void SoundController::OnFrame() {
    auto* m = music.get();
    auto* c = clickSound.get();
    if ((!m || !musicSlider || !c || !soundSlider) && !reportedMissing_) {
        // Once, not every frame: the scene is missing a source or a slider.
        reportedMissing_ = true;
        engine::DefaultLog().Error("SoundController: music, clickSound, musicSlider and soundSlider must all be set");
    }
    if (m && musicSlider) {
        m->SetVolume(musicSlider->value);
        if (lastMusic_ >= 0 && m->volume != lastMusic_) DataController::SetMusicVolume(m->volume);
        lastMusic_ = m->volume;
    }
    if (c && soundSlider) {
        // The sound switch wins over the slider, so switching sound off lasts; the slider keeps
        // its position for when sound is switched on again.
        c->SetVolume(soundOn_ ? soundSlider->value.get() : 0.0f);
        if (lastSound_ >= 0 && c->volume != lastSound_) DataController::SetSoundVolume(c->volume);
        lastSound_ = c->volume;
    }
}

void SoundController::ToggleMusic(bool turnOn) {
    auto* m = music.get();
    if (!m) {
        REPORT_NOT_SET("SoundController", music);
        return;
    }
    // Switching on resumes where the music was paused and never restarts music that plays.
    if (!turnOn) m->Pause();
    else if (m->paused) m->UnPause();
    else if (!m->IsPlaying()) m->Play();
}

void SoundController::ToggleSound(bool turnOn) {
    soundOn_ = turnOn;
    if (auto* c = TARGET_OR_REPORT("SoundController", clickSound)) c->SetVolume(turnOn ? 1.0f : 0.0f);
}

void SoundController::ClickSound() {
    if (auto* c = clickSound.get()) c->Play();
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
