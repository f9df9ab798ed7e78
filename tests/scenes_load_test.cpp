// Every scene the game ships loads without a single error line: a broken reference or a misnamed
// field in content is caught here rather than by a player; and what the shipped content puts on
// screen where a fault was once found.
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "console.h"
#include "game_object.h"
#include "platform/test_support.h"
#include "widgets.h"
#include "world.h"

namespace fs = std::filesystem;

namespace {
std::vector<std::string> SceneNames() {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(fs::path(GLOOMHOLD_TEST_DIR) / ".." / "assets" / "scenes", ec))
        if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}
class ShippedScene : public ::testing::TestWithParam<std::string> {};
}  // namespace

TEST_P(ShippedScene, LoadsWithoutErrors) {
    engine::World w(engine::WorldOptions{.sceneDir = fs::path(GLOOMHOLD_TEST_DIR) / ".." / "assets" / "scenes"});
    testing_support::LogCapture log;
    w.LoadScene(GetParam());
    ASSERT_TRUE(w.ApplyPendingLoad());
    w.RunFrame(1.0f / 60);
    EXPECT_TRUE(log.errors.empty()) << log.errors.size() << " error line(s), the first: " << log.errors.front();
}

INSTANTIATE_TEST_SUITE_P(Assets, ShippedScene, ::testing::ValuesIn(SceneNames()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

// Chapter two, level 1, a bat in front of the player: the action button (with the attack picture)
// is the one strike control on screen, and pressing it strikes.
TEST(ShippedGameplay, TheBatLevelShowsOneStrikeControlAndItStrikes) {
    engine::World w(engine::WorldOptions{.sceneDir = fs::path(GLOOMHOLD_TEST_DIR) / ".." / "assets" / "scenes"});
    std::ostringstream out;
    engine::Console console(w, out);
    for (const char* line : {"prefs set CurrentMode int 1", "prefs set CurrentLevel int 0", "load Gameplay", "run 6.5",
                             "player look /Chapter2/Mode2Level1/Bats/Bat1", "frames 1"})
        ASSERT_TRUE(console.RunLine(line)) << line << ": " << out.str();
    std::vector<engine::Button*> strikes;
    for (const auto& o : w.objects())
        if (auto* b = o->Find<engine::Button>(); b && b->answersTo == "action" && b->CanBePressed()) strikes.push_back(b);
    ASSERT_EQ(strikes.size(), 1u);
    EXPECT_EQ(strikes[0]->object().name, "ActionButton");
    ASSERT_TRUE(console.RunLine("press /MainCanvas/ActionButton"));
    ASSERT_TRUE(console.RunLine("frames 1"));
    out.str("");
    ASSERT_TRUE(console.RunLine("get Level1Mode2Controller.batsKillCount"));
    EXPECT_EQ(out.str(), "1\n");
}

// Chapter one, level 6: a player who walks straight at the ghost girl is held off far enough that
// her lunging strike stays in front of the eye (not through it), and the axe still reaches her.
TEST(ShippedGameplay, TheGhostGirlHoldsTheWalkingPlayerOffAndTheAxeStillReachesHer) {
    engine::World w(engine::WorldOptions{.sceneDir = fs::path(GLOOMHOLD_TEST_DIR) / ".." / "assets" / "scenes"});
    std::ostringstream out;
    engine::Console console(w, out);
    for (const char* line : {"prefs set CurrentMode int 0", "prefs set CurrentLevel int 5", "load Gameplay", "frames 1",
                             "player look /Chapter1/Level6/Axe", "frames 1", "press /MainCanvas/ActionButton",
                             "frames 1", "player look /Chapter1/Level6/GhostGirl", "player move 1 0 4"})
        ASSERT_TRUE(console.RunLine(line)) << line << ": " << out.str();
    const engine::GameObject* player = w.FindByPath("/Player");
    const engine::GameObject* ghost = w.FindByPath("/Chapter1/Level6/GhostGirl");
    ASSERT_TRUE(player && ghost);
    glm::vec3 gap = player->Position() - ghost->Position();
    gap.y = 0.0f;
    // Her strike carries her head about 0.7 m ahead of where she stands.
    EXPECT_GE(glm::length(gap), 1.0f);
    EXPECT_LT(glm::length(gap), 1.3f);  // stopped by her body, not by her halting at her striking distance (1.5 m)
    for (const char* line : {"player look /Chapter1/Level6/GhostGirl", "press /ControlButtons/AxeAttackButton", "run 0.6"})
        ASSERT_TRUE(console.RunLine(line)) << line << ": " << out.str();
    const engine::GameObject* bar = w.FindByPath("/MainCanvas/GhostHealth/Fill");
    ASSERT_TRUE(bar && bar->Find<engine::Image>());
    EXPECT_FLOAT_EQ(bar->Find<engine::Image>()->fill, 0.75f);
}
