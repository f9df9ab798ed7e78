// Chapter two, level 5: a destination opens the question panel; the panel plays the closing
// cutscene.
#pragma once
#include "instance.h"
#include "levels/level_script.h"

class Level5Mode2Controller : public LevelScript {
public:
    engine::ObjectRef qAskPanel;

    static Level5Mode2Controller* Instance() { return engine::Singleton<Level5Mode2Controller>::Get(); }

    void OnFirstFrame() override;

    void DisplayQuestionPanel();  // any destination reached
    void EndCutScene();           // called by the question panel

    static void Describe(engine::TypeBuilder<Level5Mode2Controller>& t);

protected:
    LevelRows Rows() const override;
};
