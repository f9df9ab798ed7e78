// Two copies of the game on one data folder, and a game stopped by a signal: the copy that came
// second never saves (and says so), a copy held in the middle of its save is not hurt by the other,
// a killed copy never blocks the next start, and SIGINT, SIGTERM and SIGHUP save before quitting.
// Everything runs the real executable in child processes.
#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "coin_player.h"
#include "game_process.h"
#include "log.h"
#include "settings_store.h"

namespace hardening {
namespace {

using namespace std::chrono_literals;

constexpr auto kHang = 60s;
constexpr const char* kSecondCopyNotice =
    "notice: Another copy of the game is using this data folder: progress made here is not saved.";

bool ExitedWith(const GameProcess& g, int code) { return WIFEXITED(g.status()) && WEXITSTATUS(g.status()) == code; }

// The process's state letter from /proc ('T' once stopped).
char ProcessState(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = all.rfind(')');
    return close == std::string::npos || close + 2 >= all.size() ? '?' : all[close + 2];
}

// Sends lines and waits until the game has printed `marker` (an echo through "prefs get").
bool SendAndWait(GameProcess& game, const std::string& lines, const std::string& marker) {
    game.Send(lines);
    const auto until = Clock::now() + kHang;
    while (Clock::now() < until && game.outputOpen()) {
        game.Pump(20ms);
        for (const auto& l : game.lines())
            if (l.text == marker) return true;
    }
    return false;
}

// What the next start would load from one of the two files, checked as the store checks it.
std::optional<int> CoinsIn(const fs::path& file) {
    const fs::path dir = fs::temp_directory_path() / ("gloomhold-peek-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(file, dir / "settings.dat");
    engine::Log log;
    log.SetEchoToStderr(false);
    std::optional<int> coins;
    {
        engine::SettingsStore store(log);
        store.Open(dir);
        if (log.Recent().empty()) coins = store.GetInt("TotalCoins", -1);
    }
    fs::remove_all(dir);
    return coins;
}

TEST(SecondCopy, IdleOnTheMenuItNeitherSavesOverTheFirstNorStopsItSaving) {
    TempFolder data("two-copies");
    const std::vector<std::string> args{"--data-dir", data.path().string(), "--scene", "MainMenu"};
    GameProcess first(args);
    ASSERT_TRUE(SendAndWait(first, "frames 1\nprefs set TotalCoins int 650\nprefs set Mode0Level4 int 1\nframes 90\n"
                                   "prefs get TotalCoins\n", "650"));

    GameProcess second(args);  // a second window on the same folder, idle on the menu
    second.Send("frames 1\nnotice\nprefs set SecondCopyWasHere int 1\nframes 120\nquit\n");
    second.CloseInput();
    ASSERT_TRUE(second.WaitAtMost(kHang));
    EXPECT_TRUE(ExitedWith(second, 0)) << second.output();
    EXPECT_EQ(CountLines(second.output(), kSecondCopyNotice), 1) << second.output();
    EXPECT_EQ(CountLines(second.output(), "Another copy of the game is using this data folder"), 2)
        << "the console's notice query says it too";
    EXPECT_EQ(PeekCoins(data.path()), 650);
    EXPECT_EQ(ReadFile(data.path() / "settings.dat").find("SecondCopyWasHere"), std::string::npos) << "the second copy saved";

    // The first copy goes on saving, and its last change is what the next start loads.
    first.Send("prefs set TotalCoins int 700\nquit\n");
    first.CloseInput();
    ASSERT_TRUE(first.WaitAtMost(kHang));
    EXPECT_TRUE(ExitedWith(first, 0));
    const SavedState saved = ReadSaved(data.path());
    EXPECT_TRUE(saved.loadedCleanly) << saved.log;
    EXPECT_EQ(saved.coins, 700);
    const std::string log = ReadFile(data.path() / "gloomhold.log");
    EXPECT_EQ(CountLines(log, "error settings: another copy of the game is using " + data.path().string()), 1) << log;
}

TEST(SecondCopy, WithStrictItStopsAtOnceWithAnErrorStatus) {
    TempFolder data("two-strict");
    GameProcess first({"--data-dir", data.path().string(), "--scene", "MainMenu"});
    ASSERT_TRUE(SendAndWait(first, "frames 1\nprefs get TotalCoins\n", "absent"));
    GameProcess second({"--data-dir", data.path().string(), "--scene", "MainMenu", "--strict"});
    second.Send("frames 1\nprefs set TotalCoins int 1\nquit\n");
    second.CloseInput();
    ASSERT_TRUE(second.WaitAtMost(kHang));
    EXPECT_TRUE(ExitedWith(second, 1)) << second.output();
    EXPECT_EQ(CountLines(second.output(), "gloomhold: another copy of the game is using " + data.path().string()), 1)
        << second.output();
    first.Kill();
}

// The forced timing that once left both files empty: the first copy is stopped (SIGSTOP) in the
// middle of a save, with its temporary file written but not yet synced; the second copy starts,
// plays and quits, and another is killed; then the first goes on.
TEST(SecondCopy, OneHeldInItsFsyncIsNotHurtByAnotherStartingPlayingAndBeingKilled) {
    TempFolder data("held-in-fsync");
    const std::vector<std::string> args{"--data-dir", data.path().string(), "--scene", "MainMenu"};
    // A good save to begin with: it becomes the backup.
    ASSERT_TRUE(RunGame(args, "frames 1\nprefs set TotalCoins int 500\nquit\n").exitedCleanly());
    ASSERT_EQ(PeekCoins(data.path()), 500);

    GameProcess first(args, {"GLOOMHOLD_STOP_AT_SAVE_STEP=SyncTemp"});
    first.Send("frames 1\nprefs set TotalCoins int 600\nframes 90\n");
    const auto until = Clock::now() + kHang;
    while (ProcessState(first.pid()) != 'T' && Clock::now() < until) first.Pump(10ms);
    ASSERT_EQ(ProcessState(first.pid()), 'T') << "the first copy never reached its sync:\n" << first.output();
    int temps = 0;
    for (const auto& e : fs::directory_iterator(data.path())) temps += e.path().extension() == ".tmp";
    ASSERT_EQ(temps, 1) << "the held save's temporary file";

    {
        GameProcess second(args);
        second.Send("frames 1\nprefs set TotalCoins int 9999\nframes 120\nquit\n");
        second.CloseInput();
        ASSERT_TRUE(second.WaitAtMost(kHang));
        EXPECT_EQ(CountLines(second.output(), kSecondCopyNotice), 1) << second.output();
    }
    {
        GameProcess third(args);
        ASSERT_TRUE(SendAndWait(third, "frames 1\nprefs set TotalCoins int 8888\nframes 120\nprefs get TotalCoins\n", "8888"));
        third.Kill();
    }
    EXPECT_EQ(PeekCoins(data.path()), 500) << "another copy wrote while the first held the folder";

    ::kill(first.pid(), SIGCONT);
    ASSERT_TRUE(SendAndWait(first, "frames 90\nprefs get TotalCoins\n", "600"));
    first.Send("quit\n");
    first.CloseInput();
    ASSERT_TRUE(first.WaitAtMost(kHang));
    EXPECT_TRUE(ExitedWith(first, 0)) << first.output();
    EXPECT_EQ(CountLines(first.output(), "error: "), 0) << first.output();
    EXPECT_EQ(CoinsIn(data.path() / "settings.dat"), 600);
    EXPECT_EQ(CoinsIn(data.path() / "settings.dat.bak"), 500) << "the backup is the last complete file before it";
    for (const auto& e : fs::directory_iterator(data.path())) EXPECT_NE(e.path().extension(), ".tmp") << e.path();
}

TEST(SecondCopy, AKilledCopyNeverKeepsTheNextStartFromSaving) {
    TempFolder data("killed-holder");
    const std::vector<std::string> args{"--data-dir", data.path().string(), "--scene", "MainMenu"};
    {
        GameProcess killed(args);
        ASSERT_TRUE(SendAndWait(killed, "frames 1\nprefs get TotalCoins\n", "absent"));
        killed.Kill();
    }
    GameProcess next(args);
    next.Send("frames 1\nnotice\nprefs set TotalCoins int 42\nquit\n");
    next.CloseInput();
    ASSERT_TRUE(next.WaitAtMost(kHang));
    EXPECT_EQ(CountLines(next.output(), "Another copy"), 0) << next.output();
    EXPECT_EQ(PeekCoins(data.path()), 42);
}

// ---------------------------------------------------------------- signals

// A character bought, then nothing more on the console: the signal saves it before the game quits.
TEST(StopSignals, EachSavesAPurchaseAndQuitsCleanly) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(::strsignal(signal));
        TempFolder data("signal");
        GameProcess game({"--data-dir", data.path().string(), "--scene", "PlayerSelection"});
        ASSERT_TRUE(SendAndWait(game,
                                "frames 2\nprefs set TotalCoins int 500\nframes 90\n"
                                "press /Canvas/CharactersPanel/Card2/BuyButton\nprefs get PlayerUnlocked1\n",
                                "3"));
        ::kill(game.pid(), signal);
        ASSERT_TRUE(game.WaitAtMost(kHang)) << "the game did not stop";
        EXPECT_TRUE(ExitedWith(game, 0)) << game.output();
        const std::string saved = ReadFile(data.path() / "settings.dat");
        EXPECT_NE(saved.find("i\tPlayerUnlocked1\t3\n"), std::string::npos) << saved;
        EXPECT_NE(saved.find("i\tTotalCoins\t0\n"), std::string::npos) << saved;
    }
}

// A console idle between commands runs no frames; the change still reaches the disk by the wall
// clock, while the game waits for its next command.
TEST(StopSignals, AnIdleConsoleStillSavesWithinAboutASecond) {
    TempFolder data("idle");
    GameProcess game({"--data-dir", data.path().string(), "--scene", "MainMenu"});
    ASSERT_TRUE(SendAndWait(game, "frames 1\nprefs set TotalCoins int 321\nprefs get TotalCoins\n", "321"));
    const auto until = Clock::now() + 10s;
    while (PeekCoins(data.path()) != 321 && Clock::now() < until) game.Pump(50ms);
    EXPECT_EQ(PeekCoins(data.path()), 321) << "not on disk ten seconds later";
    EXPECT_TRUE(game.running());
    game.Send("quit\n");
    game.CloseInput();
    ASSERT_TRUE(game.WaitAtMost(kHang));
}

}  // namespace
}  // namespace hardening
