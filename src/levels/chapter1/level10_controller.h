// Chapter one, level 10: find every object, with a counter on screen; the last one unlocks the doors
// and shows the way out.
#pragma once
#include <vector>

#include "instance.h"
#include "levels/door_controller.h"
#include "levels/level_script.h"
#include "widgets.h"

class Level10Controller : public LevelScript {
public:
    std::vector<engine::Ref<DoorController>> disableDoors;  // locked until every object is found
    engine::Ref<engine::Label> ObjectsRemainingText;        // its parent object is the counter panel
    int totalObjects = 0;
    int objectsCounter = 0;

    static Level10Controller* Instance() { return engine::Singleton<Level10Controller>::Get(); }

    void OnFirstFrame() override;

    void ObjectsPickup();  // one object found
    void EnableDoors();

    static void Describe(engine::TypeBuilder<Level10Controller>& t);

private:
    void DisableDoors();

protected:
    LevelRows Rows() const override;
};
