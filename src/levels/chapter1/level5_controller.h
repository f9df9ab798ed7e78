// Chapter one, level 5: an opening cutscene, then in the dark to the box, whose use plays the
// closing cutscene.
#pragma once
#include "instance.h"
#include "levels/level_script.h"

class Level5Controller : public LevelScript {
public:
    static Level5Controller* Instance() { return engine::Singleton<Level5Controller>::Get(); }

    void OnFirstFrame() override;

    void StartLevel();        // end of the opening cutscene
    void StartEndCutscene();  // the box was used

    static void Describe(engine::TypeBuilder<Level5Controller>& t);

protected:
    LevelRows Rows() const override;
};
