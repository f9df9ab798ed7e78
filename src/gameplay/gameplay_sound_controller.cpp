// The gameplay scene's sounds.
#include "gameplay_sound_controller.h"

#include "core/data_controller.h"
#include "game_object.h"
#include "log.h"
#include "required_refs.h"
#include "world.h"

void GameplaySoundController::OnCreate() {
    // The newest scene's controller wins; an older one still around goes with its object.
    if (GameplaySoundController* old = instance.get(); old && old != this) world().Destroy(&old->object());
    instance = engine::Ref<GameplaySoundController>(this);
}

void GameplaySoundController::OnFirstFrame() { EnableGameplaySound(); }

void GameplaySoundController::EnableGameplaySound() {
    if (engine::AudioSource* music = bgMusic.get()) {
        music->Play();
        music->SetVolume(DataController::GetMusicVolume());
    } else {
        REPORT_NOT_SET("GameplaySoundController", bgMusic);
    }
    if (engine::AudioSource* click = clickSound.get()) click->SetVolume(DataController::GetSoundVolume());
}

void GameplaySoundController::ClickSound() {
    if (engine::AudioSource* click = clickSound.get()) click->Play();
}

void GameplaySoundController::OpenDoorSound() {
    if (engine::AudioSource* s = TARGET_OR_REPORT("GameplaySoundController", openDoor)) s->Play();
}

void GameplaySoundController::CloseDoorSound() {
    if (engine::AudioSource* s = TARGET_OR_REPORT("GameplaySoundController", closeDoor)) s->Play();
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
        .op("EnableGameplaySound", &GameplaySoundController::EnableGameplaySound)
        .op("ClickSound", &GameplaySoundController::ClickSound)
        .op("OpenDoorSound", &GameplaySoundController::OpenDoorSound)
        .op("CloseDoorSound", &GameplaySoundController::CloseDoorSound);
}
ENGINE_COMPONENT(GameplaySoundController)
