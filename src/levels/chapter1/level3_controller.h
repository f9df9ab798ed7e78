// Chapter one, level 3: the axe, the door it breaks and the one-minute countdown whose last second
// plays the losing cutscene.
#pragma once
#include "instance.h"
#include "levels/level_script.h"

class Level3Controller : public LevelScript {
public:
    engine::ObjectRef axeBtn;       // the on-screen axe button; it calls BreakDoor
    engine::ObjectRef door;         // the door the axe breaks; it carries a mesh burst
    engine::ObjectRef doorTrigger;  // what the player looks at to use the axe on the door

    static constexpr float kCountdownSeconds = 60.0f;

    static Level3Controller* Instance() { return engine::Singleton<Level3Controller>::Get(); }

    void OnFirstFrame() override;

    void StartCutScene();   // the axe was picked up
    void EndCutScene();     // the axe cutscene ended: the countdown starts
    void BreakDoor();       // the axe button
    void StartCutScene2();  // the countdown's last second
    bool OnCountdownLastSecond() override;  // the losing cutscene instead of more time

    static void Describe(engine::TypeBuilder<Level3Controller>& t);

protected:
    LevelRows Rows() const override;
};
