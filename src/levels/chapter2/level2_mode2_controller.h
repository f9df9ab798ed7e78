// Chapter two, level 2: an opening cutscene, then the question panel, whose own controls end the
// level.
#pragma once
#include "instance.h"
#include "levels/level_script.h"

class Level2Mode2Controller : public LevelScript {
public:
    engine::ObjectRef cutSceneCharacter;  // shown while the opening cutscene plays
    engine::ObjectRef gameCharacter;      // shown during play
    engine::ObjectRef askQPanel;

    static Level2Mode2Controller* Instance() { return engine::Singleton<Level2Mode2Controller>::Get(); }

    void OnFirstFrame() override;

    void StartLevel();  // end of the opening cutscene

    static void Describe(engine::TypeBuilder<Level2Mode2Controller>& t);

protected:
    LevelRows Rows() const override;
};
