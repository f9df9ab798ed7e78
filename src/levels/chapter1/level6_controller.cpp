// Chapter one, level 6: the axe fight. No cutscene; the level stage is not used.
#include "level6_controller.h"

#include "levels/raycast_controller.h"
#include "gameplay/ghost_girl_controller.h"
#include "gameplay/player_controllers.h"
#include "levels/script_calls.h"

// The level opens with the axe lying out and the ghost girl hidden. The "Axe" item row calls
// StartLevel, which swaps the two, moves the player to place 1 and switches the player over to the
// fight. There are no cutscene or destination rows, and this script itself never completes the
// level.
void Level6Controller::OnFirstFrame() {
    TakeGameManager();
    SET_ON_OR_REPORT(typeName(), ghostGirl, false);
    SET_ON_OR_REPORT(typeName(), axe, true);
    PlacePlayer(0);
    WriteObjective();
}

void Level6Controller::StartLevel() {
    PlacePlayer(1);
    SET_ON_OR_REPORT(typeName(), ghostGirl, true);
    SET_ON_OR_REPORT(typeName(), axe, false);
    // A missing PlayerControllers skips only these three calls; the ghost girl is already shown
    // and still gets her health.
    if (PlayerControllers* p = levels::FindScript<PlayerControllers>(typeName())) {
        p->EnableAxeController();
        p->DisableControlButtons();
        p->EnableHealth();
    }
    // Looked up after she is shown: the search only finds active controllers.
    if (GhostGirlController* g = levels::FindScript<GhostGirlController>(typeName())) g->EnableHealth();
}

LevelRows Level6Controller::Rows() const {
    static const ItemRow kItems[] = {
        {"Axe",
         [](LevelScript& level, GameManager&, RaycastController& lookAt, engine::GameObject&) {
             // StartLevel hides the very axe the player is looking at, so the look-at system is
             // reset right after it.
             static_cast<Level6Controller&>(level).StartLevel();
             lookAt.ResetRayCastSystem();
         }},
    };
    return {{}, {}, kItems};
}

void Level6Controller::Describe(engine::TypeBuilder<Level6Controller>& t) {
    DescribeCommon(t);
    t.field("ghostGirl", &Level6Controller::ghostGirl)
        .field("axe", &Level6Controller::axe)
        .op("StartLevel", &Level6Controller::StartLevel);
}
ENGINE_COMPONENT(Level6Controller)
