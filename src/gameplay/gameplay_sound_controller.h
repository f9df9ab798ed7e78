// The gameplay scene's sounds: the background music at the player's chosen volume, the click and
// the door sounds for other controllers, sources the level scripts play directly, the heartbeat
// under low health, and the player's sound volume handed to every other sound of the scene (its
// sources and its places' ambient beds).
#pragma once
#include "audio_source.h"
#include "component.h"
#include "game_object.h"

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
    engine::Ref<engine::AudioSource> heartbeat;  // a loop; its pitch sets the pace

    // Below this share of health the heart is heard, louder and faster as health falls.
    static constexpr float kLowHealth = 0.4f;

    // The newest controller; callers test it before use.
    inline static engine::Ref<GameplaySoundController> instance;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

    void EnableGameplaySound();
    void ClickSound();
    void OpenDoorSound();
    void CloseDoorSound();
    // The door sound from where the door is.
    void DoorSoundFrom(bool opening, engine::GameObject& door);
    // How the heartbeat goes at a share of health (shown: the health bar is up): heard below
    // kLowHealth, louder and faster as it falls.
    struct Beat {
        bool heard = false;
        float volume = 0.0f;  // before the sound volume
        float pitch = 1.0f;
    };
    static Beat BeatAt(float health, bool shown);

    static void Describe(engine::TypeBuilder<GameplaySoundController>& t);

private:
    void UpdateHeartbeat();
    float soundVolume_ = 1.0f;
};
