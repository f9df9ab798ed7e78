// Chapter one, level 4: an opening cutscene, then two minutes to find the hiding place, whose use
// plays the closing cutscene.
#pragma once
#include "instance.h"
#include "levels/level_script.h"

class Level4Controller : public LevelScript {
public:
    static constexpr float kCountdownSeconds = 120.0f;

    static Level4Controller* Instance() { return engine::Singleton<Level4Controller>::Get(); }

    void OnFirstFrame() override;

    void StartLevel();     // end of the opening cutscene
    void StartCutScene();  // the hiding place was used

    static void Describe(engine::TypeBuilder<Level4Controller>& t);

protected:
    LevelRows Rows() const override;
};
