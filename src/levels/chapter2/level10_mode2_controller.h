// Chapter two, level 10: a minute to find the key, which moves the marker to the way out; the way
// out plays the closing cutscene.
#pragma once
#include "instance.h"
#include "levels/level_script.h"

class Level10Mode2Controller : public LevelScript {
public:
    static constexpr float kCountdownSeconds = 60.0f;

    static Level10Mode2Controller* Instance() { return engine::Singleton<Level10Mode2Controller>::Get(); }

    void OnFirstFrame() override;

    void EnableSecondDestination();  // the key was picked up
    void StartCutScene();            // any destination reached

    static void Describe(engine::TypeBuilder<Level10Mode2Controller>& t);

protected:
    LevelRows Rows() const override;
};
