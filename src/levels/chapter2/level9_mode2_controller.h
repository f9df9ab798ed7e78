// Chapter two, level 9: a wall to push in the dark, and a destination that plays the closing
// cutscene with the cutscene cameras' occlusion culling off.
#pragma once
#include <vector>

#include "instance.h"
#include "levels/level_script.h"
#include "render_parts.h"
#include "tween.h"

class Level9Mode2Controller : public LevelScript {
public:
    engine::Ref<engine::Tween> wall;  // the wall the player pushes
    std::vector<engine::Ref<engine::Camera>> cameras;

    static Level9Mode2Controller* Instance() { return engine::Singleton<Level9Mode2Controller>::Get(); }

    void OnFirstFrame() override;

    void StartCutScene();  // any destination reached
    void PushWall();

    static void Describe(engine::TypeBuilder<Level9Mode2Controller>& t);

protected:
    LevelRows Rows() const override;
};
