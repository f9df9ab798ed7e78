// On the player: entering a destination volume plays the destination sound and hands the entry to
// the active level's script; entering an interaction volume (layer 9) remembers it
// for the vehicle interaction.
#pragma once
#include "audio_source.h"
#include "component.h"
#include "gameplay/game_manager.h"
#include "instance.h"
#include "physics.h"

class TriggerEventsController : public engine::Component {
public:
    static constexpr int kInteractionLayer = 9;

    engine::ObjectRef interactionObject;  // the last layer-9 volume entered; never cleared
    engine::Ref<engine::AudioSource> destinationSoundEffect;
    int currentLevel = 0;
    engine::Ref<GameManager> gameManager;

    static TriggerEventsController* Instance() { return engine::Singleton<TriggerEventsController>::Get(); }

    void OnFirstFrame() override;
    void OnVolumeEntered(engine::Collider& other) override;

    void PlayerInteractionTrigger();

    static void Describe(engine::TypeBuilder<TriggerEventsController>& t);

private:
    void DestinationEntered(GameManager& manager);
};
