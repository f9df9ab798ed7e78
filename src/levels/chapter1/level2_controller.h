// Chapter one, level 2: picking up the torch puts the lights out; the torch button switches the
// player's torch on and moves the marker on; any destination plays the closing cutscene.
#pragma once
#include <vector>

#include "instance.h"
#include "levels/level_script.h"

class Level2Controller : public LevelScript {
public:
    engine::ObjectRef torchBtn;              // the on-screen torch button; it calls TurnOnTorch
    std::vector<engine::ObjectRef> lights;  // go out when the torch is picked up

    static Level2Controller* Instance() { return engine::Singleton<Level2Controller>::Get(); }

    void OnFirstFrame() override;

    void TurnOffLights();  // the torch was picked up
    void TurnOnTorch();    // the torch button
    void PlayCutScene();   // any destination reached

    static void Describe(engine::TypeBuilder<Level2Controller>& t);

protected:
    LevelRows Rows() const override;
};
