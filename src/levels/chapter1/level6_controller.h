// Chapter one, level 6: taking up the axe starts the fight with the ghost girl.
#pragma once
#include "instance.h"
#include "levels/level_script.h"

class Level6Controller : public LevelScript {
public:
    engine::ObjectRef ghostGirl;
    engine::ObjectRef axe;  // lying in the level before the fight

    static Level6Controller* Instance() { return engine::Singleton<Level6Controller>::Get(); }

    void OnFirstFrame() override;

    void StartLevel();  // the axe was taken up

    static void Describe(engine::TypeBuilder<Level6Controller>& t);

protected:
    LevelRows Rows() const override;
};
