// Saved progress that outlasts damage and hand edits: the backup is only ever a file that passed
// its checksum, a settings file written by earlier builds still loads, the log and the events file
// stay bounded on disk, stored chapter and level numbers out of range cannot overflow the game,
// and a gameplay scene that cannot be loaded sends the player back to the menu with a message.
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "coin_player.h"
#include "game_process.h"
#include "log.h"
#include "platform/analytics/analytics_service.h"
#include "settings_store.h"
#include "world.h"

namespace hardening {
namespace {

using namespace std::chrono_literals;

// Opens the bytes as settings.dat in a throwaway folder, so the folder under test is not touched.
// Gives no value if opening logged a line of whatever level, and -1 if the file loaded quietly but
// holds no TotalCoins. Comparing the result with 100 therefore checks both a clean load and the
// number.
std::optional<int> CoinsInAFolderWith(const std::string& settingsBytes) {
    TempFolder dir("peek");
    WriteFile(dir.path() / "settings.dat", settingsBytes);
    engine::Log log;
    log.SetEchoToStderr(false);
    engine::SettingsStore store(log);
    store.Open(dir.path());
    if (!log.Recent().empty()) return std::nullopt;
    return store.GetInt("TotalCoins", -1);
}

// settings.dat replaced behind the game's back by something that is not a complete settings file:
// the next save keeps the backup as it was instead of promoting the damage.
TEST(Backup, IsOnlyEverAFileThatPassedItsChecksum) {
    // The last case starts with a header in the right form and stops in the middle of an entry, so
    // looking at the first line alone would not tell it from a whole file.
    const std::vector<std::pair<const char*, std::string>> damage = {
        {"empty", ""},
        {"garbage", "not a settings file at all"},
        {"cut short", "gloomhold-settings 1 52239ac1\nf\tMusicVol"},
    };
    for (const auto& [what, bytes] : damage) {
        SCOPED_TRACE(what);
        TempFolder dir("backup");
        engine::Log log;
        log.SetEchoToStderr(false);
        engine::SettingsStore store(log);
        // The store stays open through the damage below and keeps its values in memory, so only
        // the save itself can notice what has happened to the file on disk.
        store.Open(dir.path());
        store.SetInt("TotalCoins", 100);
        store.Flush();
        store.SetInt("TotalCoins", 200);
        store.Flush();  // settings.dat 200, backup 100
        // Without a good backup of 100 at this point the last check of the loop would prove
        // nothing, hence ASSERT.
        ASSERT_EQ(CoinsInAFolderWith(ReadFile(dir.path() / "settings.dat.bak")), 100);

        WriteFile(dir.path() / "settings.dat", bytes);
        store.SetInt("TotalCoins", 300);
        store.Flush();
        // Leaving the backup alone must not stop the save: the new value still reaches
        // settings.dat.
        EXPECT_FALSE(store.HasUnsavedChanges());
        EXPECT_EQ(CoinsInAFolderWith(ReadFile(dir.path() / "settings.dat")), 300);
        // The 200 is in neither file now: the damage overwrote it before it could become the
        // backup. The backup stays two saves behind, at 100, and still loads.
        EXPECT_EQ(CoinsInAFolderWith(ReadFile(dir.path() / "settings.dat.bak")), 100) << "the damage became the backup";
    }
}

// Written by the build whose checksum was its own table-driven CRC-32; zlib's gives the same.
TEST(SettingsFormat, AFileWrittenByEarlierBuildsStillLoads) {
    // The checksum in the first line belongs to exactly these bytes, so an entry cannot be edited
    // without working it out again. Keys stand in byte order, which puts "name" after the
    // capitals, and the tab inside the string value is stored as a backslash and a t.
    const std::string earlier =
        "gloomhold-settings 1 a330b995\n"
        "i\tCurrentLevel\t3\ni\tMode0Level4\t1\nf\tMusicVolume\t0.35\ni\tTotalCoins\t1250\ns\tname\tAda\\tLovelace\n";
    TempFolder dir("earlier");
    WriteFile(dir.path() / "settings.dat", earlier);
    engine::Log log;
    log.SetEchoToStderr(false);
    engine::SettingsStore store(log);
    store.Open(dir.path());
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Recent().empty()) << log.Recent().front().second;
    EXPECT_EQ(store.GetInt("TotalCoins", 0), 1250);
    EXPECT_EQ(store.GetFloat("MusicVolume", 0), 0.35f);
    EXPECT_EQ(store.GetString("name", ""), "Ada\tLovelace");
    store.SetInt("TotalCoins", 1250);  // the same value: nothing to save
    store.SetString("name", "Ada\tLovelace");
    // Two real changes that cancel out. The values end as they were loaded, so the file compared
    // below must have the same key order, float text and escaped tab as before.
    store.SetInt("TotalCoins", 1251);
    store.SetInt("TotalCoins", 1250);
    store.Flush();
    EXPECT_EQ(ReadFile(dir.path() / "settings.dat"), earlier) << "saved again, the file is byte for byte the same";
}

// ---------------------------------------------------------------- bounded files

std::uintmax_t SizeOr0(const fs::path& p) {
    std::error_code ec;
    const auto n = fs::file_size(p, ec);
    // On failure file_size returns the largest possible number, which would look like a huge file.
    // With 0 instead, a missing file passes an upper bound but fails a lower one, so the EXPECT_GT
    // checks on ".1" also prove that it exists.
    return ec ? 0 : n;
}

TEST(BoundedFiles, TheLogRotatesAtOneMegabyteKeepingOnePreviousFile) {
    TempFolder dir("log-rotation");
    const fs::path file = dir.path() / "gloomhold.log";
    {
        // The log is destroyed at the end of this block, before its files are measured and read.
        engine::Log log;
        log.SetEchoToStderr(false);
        log.SetFile(file);
        // Enough for more than two full files, so an older file has to be dropped and the check
        // for ".2" means something.
        for (int i = 0; i < 40000; ++i) log.Info("line " + std::to_string(i) + std::string(60, '.'));  // ~3.5 MB
        log.Info("the last line");
    }
    EXPECT_LE(SizeOr0(file), engine::Log::kMaxFileBytes);
    // More than half full shows that the file was moved aside near the limit and not long before
    // it.
    EXPECT_GT(SizeOr0(file.string() + ".1"), engine::Log::kMaxFileBytes / 2);
    EXPECT_LE(SizeOr0(file.string() + ".1"), engine::Log::kMaxFileBytes);
    EXPECT_FALSE(fs::exists(file.string() + ".2"));
    EXPECT_NE(ReadFile(file).find("the last line"), std::string::npos);
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++files;
    // Counting the folder also catches a leftover under a name other than ".2".
    EXPECT_EQ(files, 2);
}

TEST(BoundedFiles, AnErrorThatRepeatsIsWrittenOnceWithItsCount) {
    TempFolder dir("log-repeats");
    const fs::path file = dir.path() / "gloomhold.log";
    int seen = 0;
    {
        engine::Log log;
        log.SetEchoToStderr(false);
        log.SetFile(file);
        log.AddSink([&](engine::LogLevel, std::string_view) { ++seen; });
        // The first error is written as it is and the other 99999 are only counted. The different
        // line after them ends the run of repeats.
        for (int i = 0; i < 100000; ++i) log.Error("scene Bad.json: /A: something wrong");
        log.Info("the game goes on");
    }
    const std::string text = ReadFile(file);
    EXPECT_EQ(CountLines(text, "something wrong"), 1) << text.substr(0, 2000);
    EXPECT_EQ(CountLines(text, " error (the line above came 99999 more times)"), 1) << text.substr(0, 2000);
    EXPECT_EQ(CountLines(text, "the game goes on"), 1);
    // 100000 errors and one info line. The line with the count does not go to the sink, or this
    // would be 100002.
    EXPECT_EQ(seen, 100001) << "the console still hears every line";
}

TEST(BoundedFiles, TheEventsFileRotatesAtFourMegabytesKeepingOnePreviousFile) {
    TempFolder dir("events-rotation");
    const fs::path file = dir.path() / engine::analytics::AnalyticsService::kEventsFile;
    {
        // The service is given no path: its file is expected in this world's dataDir, so the world
        // is made first. Declared second, the service is also destroyed first, while the world
        // still exists.
        engine::World world(engine::WorldOptions{.dataDir = dir.path()});
        engine::analytics::AnalyticsService service;
        // Names run from Level_1 to Level_20 and start again: i = 19 gives 20, i = 20 gives 1. At
        // 17 or 18 bytes each they come to about 2.1 MB, so passing the limit depends on what the
        // service writes around each name. A shorter line format would need more events here.
        for (int i = 0; i < 120000; ++i) service.LogEvent("Level_" + std::to_string(i % 20 + 1) + "_Completed");
        service.LogEvent("the_last_event");
    }
    EXPECT_LE(SizeOr0(file), engine::analytics::AnalyticsService::kMaxFileBytes);
    EXPECT_GT(SizeOr0(file.string() + ".1"), engine::analytics::AnalyticsService::kMaxFileBytes / 2);
    EXPECT_LE(SizeOr0(file.string() + ".1"), engine::analytics::AnalyticsService::kMaxFileBytes);
    EXPECT_FALSE(fs::exists(file.string() + ".2"));
    EXPECT_NE(ReadFile(file).find("the_last_event"), std::string::npos);
}

// ---------------------------------------------------------------- hand-edited numbers

TEST(StoredNumbers, ChaptersAndLevelsOutOfRangeAreClampedWhenRead) {
    TempFolder data("clamped");
    // The two ends of int, where adding or subtracting one overflows. The high end must read as
    // level 10 and the low end as level 1.
    const std::string big = std::to_string(INT_MAX), small = std::to_string(INT_MIN);
    const GameRun run = RunGame(
        {"--data-dir", data.path().string(), "--scene", "MainMenu", "--strict"},
        "frames 1\n"
        "prefs set CurrentMode int " + big + "\nprefs set CurrentLevel int " + big + "\n"
        "prefs set Mode1LastUnlockedLevel int " + big + "\nprefs set TotalCoins int 100000\n"
        "load Gameplay\nframes 2\n"
        "expect text /MainCanvas/LevelTextBox/LevelText == LEVEL 10\n"
        "prefs set CurrentMode int " + small + "\nprefs set CurrentLevel int " + small + "\n"
        "load Gameplay\nframes 2\n"
        "expect text /MainCanvas/LevelTextBox/LevelText == LEVEL 1\n"
        "prefs set CurrentMode int 1\nload MainMenu\nframes 2\n"
        "call LevelSelectionController.PurchaseByCoins\nframes 2\n"
        "expect scene == MainMenu\nquit\n");
    EXPECT_TRUE(run.exitedCleanly()) << run.output;
    EXPECT_EQ(CountLines(run.output, "expect failed"), 0) << run.output;
    // This is INT_MIN as text, and also what INT_MAX + 1 usually wraps to, so finding it would
    // mean that a stored number got through unclamped or overflowed.
    EXPECT_EQ(CountLines(run.output, "-2147483648"), 0) << run.output;
}

// ---------------------------------------------------------------- a broken gameplay scene

// The game's assets with Gameplay.json cut short.
class BrokenGameplayAssets {
public:
    // folder_ is built before this body runs, so the copy has somewhere to go. Half of a JSON
    // object lacks its closing brace and cannot parse, while the other scenes stay whole and the
    // menus still load.
    BrokenGameplayAssets() {
        const fs::path real = fs::path(GLOOMHOLD_TEST_DIR) / ".." / "assets";
        fs::copy(real, folder_.path(), fs::copy_options::recursive);
        const std::string good = ReadFile(real / "scenes" / "Gameplay.json");
        WriteFile(folder_.path() / "scenes" / "Gameplay.json", good.substr(0, good.size() / 2));
    }
    std::string env() const { return "GLOOMHOLD_ASSETS=" + folder_.path().string(); }

private:
    TempFolder folder_{"broken-assets"};
};

TEST(BrokenGameplay, FromTheMenusLevelListTheLoadingScreenGivesUpAndTheMenuComesBack) {
    // Declared before the game, so the copied assets outlive the process that reads them.
    BrokenGameplayAssets assets;
    TempFolder data("broken-gameplay");
    GameProcess game({"--data-dir", data.path().string(), "--scene", "MainMenu", "--strict"}, {assets.env()});
    // The loading panel must be seen first, or its absence later would prove nothing. The final
    // press on BackButton shows that the menu still takes input after the failed load.
    game.Send("prefs set StartCutScene int 1\nframes 1\n"
              "press /CanvasMainmenu/HomePanel/PlayButton\nrun 3.6\n"
              "press /CanvasMainmenu/ChapterSelectionPanel/Chapter1\nrun 3.6\n"
              "press /CanvasMainmenu/ChapterOneLevelsPanel/LevelList/Row/Level1\n"
              "expect shown /CanvasMainmenu/LoadingPanel == true\n"
              "run 3.1\nads finish closed\nframes 62\n"
              "expect scene == MainMenu\n"
              "expect shown /CanvasMainmenu/LoadingPanel == false\n"
              "expect shown /CanvasMainmenu/ChapterOneLevelsPanel == true\n"
              "expect notice == The level could not be loaded. Back to the menu.\n"
              "press /CanvasMainmenu/ChapterOneLevelsPanel/BackButton\n"
              "expect shown /CanvasMainmenu/ChapterSelectionPanel == true\nquit\n");
    game.CloseInput();
    ASSERT_TRUE(game.WaitAtMost(60s));
    // Exit status 0 under --strict means that the logged load error does not count as a script
    // error, while a failed expect line would show here.
    EXPECT_TRUE(WIFEXITED(game.status()) && WEXITSTATUS(game.status()) == 0) << game.output();
    EXPECT_EQ(CountLines(game.output(), "Gameplay.json: not valid JSON; not loaded"), 1) << game.output();
}

// The same failure through a different menu and its own loading screen, with no ad to finish on
// the way.
TEST(BrokenGameplay, TheSimpleMenusLoaderGivesUpToo) {
    BrokenGameplayAssets assets;
    TempFolder data("broken-simple");
    GameProcess game({"--data-dir", data.path().string(), "--scene", "SimpleMenu", "--strict"}, {assets.env()});
    game.Send("frames 1\npress /Canvas/MainMenuPanel/PlayButton\npress /Canvas/LevelsPanel/Level1\n"
              "expect shown /Canvas/LoadingScreen == true\nrun 4\n"
              "expect scene == SimpleMenu\nexpect shown /Canvas/LoadingScreen == false\n"
              "expect notice == The level could not be loaded. Back to the menu.\nquit\n");
    game.CloseInput();
    ASSERT_TRUE(game.WaitAtMost(60s));
    EXPECT_TRUE(WIFEXITED(game.status()) && WEXITSTATUS(game.status()) == 0) << game.output();
}

}  // namespace
}  // namespace hardening
