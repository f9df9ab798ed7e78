// Chapter one, level 8: an opening cutscene, then one destination that plays the closing cutscene.
#pragma once
#include "instance.h"
#include "levels/level_script.h"

class Level8Controller : public LevelScript {
public:
    static Level8Controller* Instance() { return engine::Singleton<Level8Controller>::Get(); }

    void OnFirstFrame() override;

    void StartLevel();   // end of the opening cutscene
    void EndCutScene();  // the destination reached

    static void Describe(engine::TypeBuilder<Level8Controller>& t);

protected:
    LevelRows Rows() const override;
};
