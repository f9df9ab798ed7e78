// Input that used to hang the game or grow without end: FIFOs where the game opens files, a
// console stream without line ends, frame times too small to move anything, an empty data folder
// name. Each gives an error line (or a refusal at start) and the game goes on or ends promptly.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../platform/test_support.h"
#include "game_process.h"
#include "scene_loader.h"
#include "world.h"

namespace hardening {
namespace {

using namespace std::chrono_literals;
using testing_support::LogCapture;
using testing_support::SceneDir;

// A hang shows up as a run still going after this; every run here ends in well under a second.
constexpr auto kHang = 60s;

TEST(HostileFiles, AFifoNamedLikeASceneIsRefusedAndTheCurrentSceneGoesOn) {
    SceneDir dir;
    dir.Write("Good.json", R"({"objects": [{"name": "Here"}]})");
    ASSERT_EQ(::mkfifo((dir.path() / "Pipe.json").c_str(), 0644), 0);
    engine::World w(engine::WorldOptions{.sceneDir = dir.path()});
    w.LoadScene("Good");
    w.RunFrame(1.0f / 60);

    LogCapture log;
    w.LoadScene("Pipe");  // opening it for reading would wait for a writer for ever
    w.RunFrame(1.0f / 60);
    EXPECT_EQ(w.sceneName(), "Good");
    EXPECT_TRUE(log.HasError("Pipe.json (not a regular file)")) << (log.errors.empty() ? "" : log.errors[0]);

    auto background = w.LoadSceneInBackground("Pipe");
    w.RunFrame(1.0f / 60);
    EXPECT_TRUE(background->failed);
    EXPECT_EQ(w.sceneName(), "Good");
}

TEST(HostileFiles, AFifoNamedLikeAPartFileIsLeftOut) {
    SceneDir dir;
    ASSERT_EQ(::mkfifo((dir.path() / "Part.json").c_str(), 0644), 0);
    dir.Write("House.json", R"({"objects": [{"name": "House"}, {"include": "Part.json"}]})");
    engine::World w(engine::WorldOptions{.sceneDir = dir.path()});
    LogCapture log;
    w.LoadScene("House");
    w.RunFrame(1.0f / 60);
    EXPECT_EQ(w.sceneName(), "House");
    EXPECT_TRUE(log.HasError("include Part.json cannot be read (not a regular file)"));
}

// The log and the events file: a FIFO at either name gives one error line and the game plays on
// without that file; the game's events still reach the console.
TEST(HostileFiles, FifosAtTheLogAndTheEventsFileAreSkipped) {
    for (const char* name : {"gloomhold.log", "analytics_events.jsonl"}) {
        SCOPED_TRACE(name);
        TempFolder data("fifo");
        ASSERT_EQ(::mkfifo((data.path() / name).c_str(), 0644), 0);
        GameProcess game({"--data-dir", data.path().string(), "--scene", "MainMenu"});
        game.Send("frames 30\nexpect scene == MainMenu\nprefs set TotalCoins int 420\nquit\n");
        game.CloseInput();
        ASSERT_TRUE(game.WaitAtMost(kHang)) << "the game hung on the FIFO:\n" << game.output();
        EXPECT_TRUE(WIFEXITED(game.status()) && WEXITSTATUS(game.status()) == 0) << game.output();
        EXPECT_EQ(CountLines(game.output(), (data.path() / name).string() + ": not a regular file"), 1) << game.output();
        EXPECT_EQ(CountLines(game.output(), "expect failed"), 0);
        EXPECT_NE(ReadFile(data.path() / "settings.dat").find("TotalCoins\t420"), std::string::npos);
        struct stat st {};
        ASSERT_EQ(::lstat((data.path() / name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was left as it was";
    }
}

// Zeros without a line end, from a device and from the game's own input: the line limit is kept
// while reading, the rest of the input is given up after a while, and the game quits on its own.
TEST(EndlessConsoleLine, IsCutAtTheLimitAndTheGameEndsWithItsProgressSaved) {
    TempFolder data("zeros");
    {
        GameProcess game({"--data-dir", data.path().string(), "--scene", "MainMenu", "--script", "/dev/zero"});
        ASSERT_TRUE(game.WaitAtMost(kHang)) << "still reading /dev/zero";
        EXPECT_TRUE(WIFEXITED(game.status()) && WEXITSTATUS(game.status()) == 0) << game.output();
        EXPECT_EQ(CountLines(game.output(), "console error: line 1: line too long"), 1) << game.output();
        EXPECT_EQ(CountLines(game.output(), "no line end in 16 MiB; the rest of the input is not read"), 1);
    }
    {   // a few good lines first, then a line of zeros that does not end
        GameProcess game({"--data-dir", data.path().string(), "--scene", "MainMenu", "--strict"});
        game.Send("frames 1\nprefs set TotalCoins int 777\n");
        game.Send(std::string(20u << 20, '\0'));
        ASSERT_TRUE(game.WaitAtMost(kHang)) << "still reading zeros";
        EXPECT_TRUE(WIFEXITED(game.status()) && WEXITSTATUS(game.status()) == 1) << "strict: the line is an error";
        EXPECT_EQ(CountLines(game.output(), "console error: line 3: line too long"), 1) << game.output();
        EXPECT_NE(ReadFile(data.path() / "settings.dat").find("TotalCoins\t777"), std::string::npos);
    }
}

// The bounds on what one scene may expand to leave the real scenes a hundredfold room.
TEST(SceneBounds, AreAtLeastAHundredTimesTheLargestShippedScene) {
    const fs::path scenes = fs::path(GLOOMHOLD_TEST_DIR) / ".." / "assets" / "scenes";
    std::size_t mostObjects = 0;
    int deepest = 0;
    for (const auto& entry : fs::directory_iterator(scenes)) {
        if (entry.path().extension() != ".json") continue;
        engine::World w(engine::WorldOptions{.sceneDir = scenes});
        auto build = engine::SceneLoader::Build(w, ReadFile(entry.path()), entry.path().filename().string(), scenes);
        ASSERT_TRUE(build) << entry.path();
        mostObjects = std::max(mostObjects, build->objects.size());
        deepest = std::max(deepest, build->maxDepth);
    }
    ASSERT_GT(mostObjects, 500u) << "the Gameplay scene with its levels was not among them";
    EXPECT_GE(engine::SceneLoader::kMaxObjects, 100 * mostObjects);
    EXPECT_GE(engine::SceneLoader::kMaxDepth, 100 * deepest);
    std::cout << "[ figures  ] largest shipped scene: " << mostObjects << " objects, " << deepest << " levels deep\n";
}

struct RefusedStart {
    std::vector<std::string> args;
    std::string error;
};

TEST(RefusedStart, OptionsThatWouldHangOrLoseEverythingAreRefusedWithAClearError) {
    const std::vector<RefusedStart> cases = {
        {{"--frame-time", "1e-50"}, "--frame-time wants seconds from 0.0001 to 1"},  // 0 as a float
        {{"--frame-time", "0.00001"}, "--frame-time wants seconds from 0.0001 to 1"},
        {{"--frame-time", "0"}, "--frame-time wants seconds from 0.0001 to 1"},
        {{"--data-dir", ""}, "--data-dir wants a folder name (it was empty)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " \"" + c.args[1] + "\"");
        GameProcess game(c.args);
        game.Send("player goto /Nowhere\nquit\n");
        game.CloseInput();
        ASSERT_TRUE(game.WaitAtMost(kHang));
        EXPECT_TRUE(WIFEXITED(game.status()) && WEXITSTATUS(game.status()) == 2) << game.output();
        EXPECT_EQ(CountLines(game.output(), "gloomhold: " + c.error), 1) << game.output();
    }
    // The floor itself is a frame time the game runs with.
    TempFolder data("floor");
    const GameRun run = RunGame({"--data-dir", data.path().string(), "--frame-time", "0.0001", "--scene", "MainMenu"},
                                "frames 3\nexpect scene == MainMenu\nquit\n");
    EXPECT_TRUE(run.exitedCleanly()) << run.output;
}

}  // namespace
}  // namespace hardening
