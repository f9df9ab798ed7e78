// The gameplay scene's sounds.
#include "gameplay_sound_controller.h"

#include <algorithm>

#include "core/data_controller.h"
#include "game_object.h"
#include "gameplay/player_controllers.h"
#include "log.h"
#include "required_refs.h"
#include "sound_space.h"
#include "widgets.h"
#include "world.h"

// Runs the scene's sounds around one shared reference, `instance`, which OnCreate moves to the
// newest controller after destroying the object of an older one. The first frame starts the music
// and hands the stored volumes to the sources and sound spaces. From then on each frame reads the
// player's health bar, lets BeatAt turn it into a heartbeat, and applies the result to the
// heartbeat source. The click and door methods play their sources when other code asks.
void GameplaySoundController::OnCreate() {
    // The newest scene's controller wins; an older one still around goes with its object.
    if (GameplaySoundController* old = instance.get(); old && old != this) world().Destroy(&old->object());
    instance = engine::Ref<GameplaySoundController>(this);
}

void GameplaySoundController::OnFirstFrame() { EnableGameplaySound(); }

// Takes the stored volumes as they are at the time of the call and reaches only the objects that
// exist then. A later change of settings, or a source created later, needs another call.
void GameplaySoundController::EnableGameplaySound() {
    if (engine::AudioSource* music = bgMusic.get()) {
        music->Play();
        music->SetVolume(DataController::GetMusicVolume());
    } else {
        REPORT_NOT_SET("GameplaySoundController", bgMusic);
    }
    if (engine::AudioSource* click = clickSound.get()) click->SetVolume(DataController::GetSoundVolume());
    // Everything else the scene plays is a sound, not music: the player's sound volume mixes it.
    const float soundVolume = DataController::GetSoundVolume();
    // Kept so that the walk below can leave the music out; otherwise the sound volume would scale
    // it on top of its own music volume.
    const engine::AudioSource* music = bgMusic.get();
    for (const auto& o : world().objects())
        for (const auto& c : o->components()) {
            if (auto* source = dynamic_cast<engine::AudioSource*>(c.get()); source && source != music) source->mix = soundVolume;
            else if (auto* space = dynamic_cast<engine::SoundSpace*>(c.get())) space->volume = soundVolume;
        }
}

void GameplaySoundController::OnFrame() { UpdateHeartbeat(); }

// A pure function of its arguments. At health 0.2 the danger is (0.4 - 0.2) / 0.4 = 0.5, which
// gives volume 0.775 and pitch 1.3.
GameplaySoundController::Beat GameplaySoundController::BeatAt(float health, bool shown) {
    Beat beat;
    // Written as a negated comparison so that a NaN health is silent too, like zero. Exactly
    // kLowHealth is also silent, and the returned beat keeps volume 0 and pitch 1.
    if (!shown || !(health > 0.0f) || health >= kLowHealth) return beat;
    const float danger = std::clamp((kLowHealth - health) / kLowHealth, 0.0f, 1.0f);  // 0 .. 1
    beat.heard = true;
    // Starts at 0.55 rather than zero, so the heart is clearly heard as soon as health drops below
    // the limit, and nears 1.0 as health runs out.
    beat.volume = 0.55f + 0.45f * danger;
    beat.pitch = 1.0f + 0.6f * danger;  // 60 to 96 beats a minute
    return beat;
}

void GameplaySoundController::UpdateHeartbeat() {
    engine::AudioSource* heart = heartbeat.get();
    // The heartbeat is optional: a scene without one gets no report, which would otherwise repeat
    // every frame.
    if (!heart) return;
    PlayerControllers* player = PlayerControllers::Instance();
    const engine::Image* bar = player ? player->playerHealth.get() : nullptr;
    const engine::GameObject* shownPart = player ? player->playerHealthParent.get() : nullptr;
    const bool shown = bar && shownPart && shownPart->IsOnInTree();
    // With no bar to read, health counts as full.
    const Beat beat = BeatAt(bar ? static_cast<float>(bar->fill) : 1.0f, shown);
    // Play and Stop are called only when the state changes, so the loop is not started afresh on
    // every frame.
    if (beat.heard && !heart->IsPlaying()) heart->Play();
    else if (!beat.heard && heart->IsPlaying()) heart->Stop();
    heart->volume = beat.volume;
    heart->pitch = beat.pitch;
}

void GameplaySoundController::ClickSound() {
    // An unset click sound is ignored, while the door sounds below report theirs.
    if (engine::AudioSource* click = clickSound.get()) click->Play();
}

void GameplaySoundController::OpenDoorSound() {
    if (engine::AudioSource* s = TARGET_OR_REPORT("GameplaySoundController", openDoor)) s->Play();
}

void GameplaySoundController::CloseDoorSound() {
    if (engine::AudioSource* s = TARGET_OR_REPORT("GameplaySoundController", closeDoor)) s->Play();
}

void GameplaySoundController::DoorSoundFrom(bool opening, engine::GameObject& door) {
    engine::AudioSource* s = opening ? TARGET_OR_REPORT("GameplaySoundController", openDoor)
                                     : TARGET_OR_REPORT("GameplaySoundController", closeDoor);
    if (s) s->PlayFrom(door);
}

void GameplaySoundController::Describe(engine::TypeBuilder<GameplaySoundController>& t) {
    t.field("bgMusic", &GameplaySoundController::bgMusic)
        .field("clickSound", &GameplaySoundController::clickSound)
        .field("openDoor", &GameplaySoundController::openDoor)
        .field("closeDoor", &GameplaySoundController::closeDoor)
        .field("doorBreak", &GameplaySoundController::doorBreak)
        .field("horrorLaugh", &GameplaySoundController::horrorLaugh)
        .field("horrorLaugh2", &GameplaySoundController::horrorLaugh2)
        .field("batDeath", &GameplaySoundController::batDeath)
        .field("heartbeat", &GameplaySoundController::heartbeat)
        .op("EnableGameplaySound", &GameplaySoundController::EnableGameplaySound)
        .op("ClickSound", &GameplaySoundController::ClickSound)
        .op("OpenDoorSound", &GameplaySoundController::OpenDoorSound)
        .op("CloseDoorSound", &GameplaySoundController::CloseDoorSound);
}
ENGINE_COMPONENT(GameplaySoundController)
