// Things that are not regular files at the names the game saves and logs under: a folder with
// something in it, a FIFO, a link to a file elsewhere, a dangling link. None blocks saving for ever,
// none is followed (the file a link points to is never written), and the next start loads what
// the game saved last.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "coin_player.h"
#include "game_process.h"

namespace hardening {
namespace {

using namespace std::chrono_literals;

constexpr auto kHang = 60s;

struct Planted {
    const char* kind;
    std::function<void(const fs::path& at, const fs::path& outside)> plant;
};

std::vector<Planted> Kinds() {
    return {
        {"Folder", [](const fs::path& at, const fs::path&) {
             fs::create_directories(at / "inside");
             WriteFile(at / "inside" / "file", "x");
         }},
        {"Fifo", [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }},
        {"LinkToAFileElsewhere", [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside, at); }},
        {"DanglingLink", [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside.string() + ".none", at); }},
    };
}

bool IsRegular(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

TEST(HostileNames, NothingAtTheSaveNamesBlocksSavingOrIsFollowed) {
    for (const char* name : {"settings.dat", "settings.dat.bak", "settings.dat.tmp", "settings.dat.bak.tmp"}) {
        for (const Planted& kind : Kinds()) {
            SCOPED_TRACE(std::string(name) + " as " + kind.kind);
            TempFolder data("names");
            TempFolder elsewhere("elsewhere");
            const std::vector<std::string> args{"--data-dir", data.path().string(), "--scene", "MainMenu"};
            // Two saves: settings.dat and a backup.
            ASSERT_TRUE(RunGame(args, "frames 1\nprefs set TotalCoins int 449\nquit\n").exitedCleanly());
            ASSERT_TRUE(RunGame(args, "frames 1\nprefs set TotalCoins int 450\nquit\n").exitedCleanly());
            const fs::path outside = elsewhere.path() / "precious";
            const std::string precious = ReadFile(data.path() / "settings.dat");  // loadable if followed
            WriteFile(outside, precious);
            fs::remove(data.path() / name);
            kind.plant(data.path() / name, outside);
            if (::testing::Test::HasFatalFailure()) return;

            GameProcess game(args);
            game.Send("frames 1\nprefs set TotalCoins int 451\nframes 90\nprefs set TotalCoins int 452\nquit\n");
            game.CloseInput();
            ASSERT_TRUE(game.WaitAtMost(kHang)) << "hung";
            EXPECT_TRUE(WIFEXITED(game.status()) && WEXITSTATUS(game.status()) == 0) << game.output();
            EXPECT_EQ(ReadFile(outside), precious) << "a link was followed";
            EXPECT_TRUE(IsRegular(data.path() / "settings.dat"));
            if (std::string(name) != "settings.dat.tmp" && std::string(name) != "settings.dat.bak.tmp") {
                EXPECT_TRUE(IsRegular(data.path() / "settings.dat.bak")) << "the backup is kept again";
            }
            const SavedState saved = ReadSaved(data.path());
            EXPECT_TRUE(saved.loadedCleanly) << saved.log;
            EXPECT_EQ(saved.coins, 452);
            const std::string log = ReadFile(data.path() / "gloomhold.log");
            EXPECT_LE(CountLines(log, " error "), 1) << log;
            EXPECT_EQ(CountLines(log, "cannot save"), 0) << log;
        }
    }
}

// A link planted at the game's own temporary name while it runs (the name carries its process id),
// and at the one older builds used, is not written through: the save makes a file of its own.
TEST(HostileNames, ALinkPlantedAtTheTemporaryNameWhileTheGameRunsIsNotWrittenThrough) {
    TempFolder data("planted");
    TempFolder elsewhere("elsewhere");
    const fs::path outside = elsewhere.path() / "precious";
    WriteFile(outside, "keep me");
    GameProcess game({"--data-dir", data.path().string(), "--scene", "MainMenu"});
    game.Send("frames 1\n");
    game.Pump(200ms);
    fs::create_symlink(outside, data.path() / "settings.dat.tmp");  // the name older builds used
    fs::create_symlink(outside, data.path() / ("settings.dat." + std::to_string(game.pid()) + ".tmp"));
    game.Send("prefs set TotalCoins int 555\nframes 90\nquit\n");
    game.CloseInput();
    ASSERT_TRUE(game.WaitAtMost(kHang));
    EXPECT_EQ(ReadFile(outside), "keep me");
    EXPECT_EQ(PeekCoins(data.path()), 555);
}

// The log and the events file: a link at either name is replaced by a file of the game's own, and
// its target keeps what it had.
TEST(HostileNames, LinksAtTheLogAndTheEventsFileAreReplacedNotFollowed) {
    for (const char* name : {"gloomhold.log", "analytics_events.jsonl"}) {
        SCOPED_TRACE(name);
        TempFolder data("log-link");
        TempFolder elsewhere("elsewhere");
        const fs::path outside = elsewhere.path() / "precious";
        WriteFile(outside, "keep me");
        fs::create_symlink(outside, data.path() / name);
        const GameRun run = RunGame({"--data-dir", data.path().string(), "--scene", "MainMenu"}, "frames 30\nquit\n");
        EXPECT_TRUE(run.exitedCleanly()) << run.output;
        EXPECT_EQ(ReadFile(outside), "keep me");
        EXPECT_TRUE(IsRegular(data.path() / name));
        EXPECT_FALSE(ReadFile(data.path() / name).empty()) << "the game wrote its own file there";
        EXPECT_EQ(CountLines(run.output, "was a link; replaced it with a file"), 1) << run.output;
    }
}

}  // namespace
}  // namespace hardening
