// Chapter two, level 8: one destination that plays the closing cutscene.
#pragma once
#include "instance.h"
#include "levels/level_script.h"

class Level8Mode2Controller : public LevelScript {
public:
    static Level8Mode2Controller* Instance() { return engine::Singleton<Level8Mode2Controller>::Get(); }

    void OnFirstFrame() override;

    void StartCutScene();  // any destination reached

    static void Describe(engine::TypeBuilder<Level8Mode2Controller>& t);

protected:
    LevelRows Rows() const override;
};
