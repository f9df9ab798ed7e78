// Chapter one, level 1: an opening cutscene, two destinations one after the other, and a closing
// cutscene that completes the level.
#pragma once
#include "instance.h"
#include "levels/level_script.h"

class Level1Controller : public LevelScript {
public:
    static Level1Controller* Instance() { return engine::Singleton<Level1Controller>::Get(); }

    void OnFirstFrame() override;

    void StartLevel();             // end of the opening cutscene
    void ShowSecondDestination();  // the first destination reached
    void PlayEndCutscene();        // the second destination reached

    static void Describe(engine::TypeBuilder<Level1Controller>& t);

protected:
    LevelRows Rows() const override;
};
