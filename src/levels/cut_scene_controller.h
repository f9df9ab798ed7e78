// The cutscene director: plays a cutscene by number with the player and the in-play interface
// hidden, and at its end restores them and hands the end to the active level's script.
#pragma once
#include <vector>

#include "component.h"
#include "cutscene_player.h"
#include "gameplay/game_manager.h"
#include "instance.h"

class CutSceneController : public engine::Component {
public:
    engine::ObjectRef cutSceneObject;  // the cutscene rig, active only while a cutscene plays
    std::vector<engine::Ref<engine::CutscenePlayer>> cutScenes;  // index = cutscene number
    engine::Ref<GameManager> gameManager;
    int currentLevel = 0;
    int currentMode = 0;

    static CutSceneController* Instance() { return engine::Singleton<CutSceneController>::Get(); }

    void OnCreate() override;

    void StartCutScene(int cutSceneIndex);
    // Each cutscene calls this once when it reaches its end.
    void EndCutScene();

    static void Describe(engine::TypeBuilder<CutSceneController>& t);

private:
    void DispatchEnd(GameManager& manager);
};
