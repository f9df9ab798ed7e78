// The gameplay scene's sounds: the background music at the player's chosen volume, the click and
// the door sounds for other controllers, and sources the level scripts play directly.
#pragma once
#include "audio_source.h"
#include "component.h"

class GameplaySoundController : public engine::Component {
public:
    engine::Ref<engine::AudioSource> bgMusic;
    engine::Ref<engine::AudioSource> clickSound;
    engine::Ref<engine::AudioSource> openDoor;
    engine::Ref<engine::AudioSource> closeDoor;
    engine::Ref<engine::AudioSource> doorBreak;
    engine::Ref<engine::AudioSource> horrorLaugh;
    engine::Ref<engine::AudioSource> horrorLaugh2;
    engine::Ref<engine::AudioSource> batDeath;

    // The newest controller; callers test it before use.
    inline static engine::Ref<GameplaySoundController> instance;

    void OnCreate() override;
    void OnFirstFrame() override;

    void EnableGameplaySound();
    void ClickSound();
    void OpenDoorSound();
    void CloseDoorSound();

    static void Describe(engine::TypeBuilder<GameplaySoundController>& t);
};
