// Chapter two, level 3: a destination plays a cutscene that ends on the question panel; the panel
// plays the closing cutscene.
#pragma once
#include "instance.h"
#include "levels/level_script.h"

class Level3Mode2Controller : public LevelScript {
public:
    engine::ObjectRef askQPanel;

    static Level3Mode2Controller* Instance() { return engine::Singleton<Level3Mode2Controller>::Get(); }

    void OnFirstFrame() override;

    void FirstCutScene();         // any destination reached
    void DisplayQuestionPanel();  // end of the first cutscene
    void EndLevelCutScene();      // called by the question panel

    static void Describe(engine::TypeBuilder<Level3Mode2Controller>& t);

protected:
    LevelRows Rows() const override;
};
