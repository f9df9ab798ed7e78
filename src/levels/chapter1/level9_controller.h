// Chapter one, level 9: every door locked, a ringing phone whose answer plays the closing cutscene.
#pragma once
#include <vector>

#include "audio_source.h"
#include "instance.h"
#include "levels/door_controller.h"
#include "levels/level_script.h"

class Level9Controller : public LevelScript {
public:
    engine::Ref<engine::AudioSource> phoneRinging;
    engine::ObjectRef deadText;  // kept hidden by the script
    std::vector<engine::Ref<DoorController>> disableDoors;  // locked for the whole level

    static Level9Controller* Instance() { return engine::Singleton<Level9Controller>::Get(); }

    void OnFirstFrame() override;

    void StartCutScene();  // the phone was answered

    static void Describe(engine::TypeBuilder<Level9Controller>& t);

private:
    void DisableDoors();

protected:
    LevelRows Rows() const override;
};
