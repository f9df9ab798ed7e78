// Chapter two, level 6: locked doors, a wall to push, and a door trigger that ends the level after a
// two-second warning.
#pragma once
#include <vector>

#include "instance.h"
#include "levels/door_controller.h"
#include "levels/level_script.h"
#include "sequence.h"
#include "tween.h"

class Level6Mode2Controller : public LevelScript {
public:
    std::vector<engine::Ref<DoorController>> disabledDoors;  // locked for the whole level
    engine::ObjectRef warning;                               // shown before the level ends
    engine::Ref<engine::Tween> wall;                         // the wall the player pushes
    bool avoidRep = false;                                   // set by the first run of LevelEnd

    static constexpr float kWarningSeconds = 2.0f;

    static Level6Mode2Controller* Instance() { return engine::Singleton<Level6Mode2Controller>::Get(); }

    void OnFirstFrame() override;

    // The door trigger was used; run by whoever calls it (the look-at interaction).
    engine::Sequence LevelEnd();
    void PushWall();

    static void Describe(engine::TypeBuilder<Level6Mode2Controller>& t);

private:
    void DisableDoors();

protected:
    LevelRows Rows() const override;
};
