// Chapter two, level 4: one destination that plays the closing cutscene.
#pragma once
#include "instance.h"
#include "levels/level_script.h"

class Level4Mode2Controller : public LevelScript {
public:
    static Level4Mode2Controller* Instance() { return engine::Singleton<Level4Mode2Controller>::Get(); }

    void OnFirstFrame() override;

    void StartCutScene();  // any destination reached

    static void Describe(engine::TypeBuilder<Level4Mode2Controller>& t);

protected:
    LevelRows Rows() const override;
};
