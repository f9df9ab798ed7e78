// How a run stands, for the expect lines that close a recording of play: where the level is,
// the player's health, the coins, and how the level ended.
#include "recording.h"

namespace gameplay {
namespace {
const engine::RecordingEndQuery kQueries[] = {
    engine::RecordingEndQuery("prefs get CurrentMode"),
    engine::RecordingEndQuery("prefs get CurrentLevel"),
    engine::RecordingEndQuery("prefs get TotalCoins"),
    engine::RecordingEndQuery("get GameManager.levelStage"),
    engine::RecordingEndQuery("get GameManager.missionEnded"),
    engine::RecordingEndQuery("fill /MainCanvas/PlayerHealth/Fill"),
    engine::RecordingEndQuery("shown /EndScreens/LevelCompletePanel"),
    engine::RecordingEndQuery("shown /EndScreens/LevelFailPanel"),
};
}  // namespace
}  // namespace gameplay
