// Saves survive the game being killed at any moment, a read-only data folder and a full disk. The
// real executable plays coins and progress in a child process while the test SIGKILLs it or takes
// its storage away; then the test checks what the next start of the game would load.
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "coin_player.h"

namespace hardening {
namespace {

using namespace std::chrono_literals;
using Ms = std::chrono::duration<double, std::milli>;

// The store saves a change once it has waited a second of the game's clock; on top of that come
// the frame it waits for, the write itself and a busy machine's scheduling.
constexpr auto kLossAllowed = 1000ms + 250ms;

enum class Pace {
    FlatOut,   // steps as fast as the game takes them: saves follow each other closely
    RealTime,  // the game's clock kept to the wall clock, as on a player's machine
};

struct KillReport {
    int kills = 0;
    int midSave = 0;           // kills that left a save's temporary file behind
    bool fileSeen = false;     // once there is a settings.dat, there always is one
    Ms worstLoss{0};           // age of the oldest change a kill lost
    int coins = kCoinsWhenAbsent;
};

bool IsTempFile(const std::string& name) { return name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0; }

bool AnyTempFileIn(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir))
        if (IsTempFile(e.path().filename().string())) return true;
    return false;
}

// One life of the game: started on the folder, played, killed at `killAfter`. Checks what the next
// start would load and moves `report` on.
void LiveAndDie(const fs::path& data, Pace pace, Ms killAfter, KillReport& report) {
    const int before = report.coins;
    CoinPlayer player(data, before);
    ASSERT_TRUE(player.game().started());
    const auto born = Clock::now();
    const auto killAt = born + std::chrono::duration_cast<Clock::duration>(killAfter);
    std::optional<Clock::time_point> readyAt;
    long long framesSent = 1;
    while (Clock::now() < killAt) {
        if (player.ready() && !readyAt) readyAt = Clock::now();
        if (readyAt) {
            if (pace == Pace::FlatOut) {
                while (player.sent() - player.acknowledged() < 2) player.SendStep(1);
            } else {
                const long long due = static_cast<long long>(
                    std::chrono::duration<double>(Clock::now() - *readyAt).count() / CoinPlayer::kFrameTime);
                if (due > framesSent && player.sent() - player.acknowledged() < 8) {
                    player.SendStep(static_cast<int>(due - framesSent));
                    framesSent = due;
                }
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(killAt - Clock::now());
        player.Pump(std::clamp(left, 0ms, pace == Pace::FlatOut ? 2ms : 4ms));
        ASSERT_TRUE(player.game().outputOpen()) << "the game ended before it was killed:\n" << player.game().output();
    }
    player.game().Kill();
    const auto killed = Clock::now();
    ++report.kills;

    if (AnyTempFileIn(data)) ++report.midSave;
    const SavedState saved = ReadSaved(data);
    SCOPED_TRACE("kill " + std::to_string(report.kills) + " after " + std::to_string(killAfter.count()) + " ms");
    if (report.fileSeen) { ASSERT_TRUE(saved.fileExists) << "settings.dat is gone"; }
    if (saved.fileExists) { ASSERT_TRUE(saved.loadedCleanly) << saved.log; }
    report.fileSeen = saved.fileExists;
    // A counter that only grows, at a value the game really reached, from one save, not a mix.
    ASSERT_GE(saved.coins, before);
    ASSERT_LE(saved.coins, before + player.sent());
    ASSERT_EQ(saved.level, LevelFor(saved.coins)) << "coins " << saved.coins;
    // Every change older than about a second was on disk.
    const int firstLost = saved.coins - before + 1;
    if (firstLost <= player.sent()) {
        const Ms lost = killed - player.sentAt(firstLost);
        report.worstLoss = std::max(report.worstLoss, lost);
        ASSERT_LE(lost, kLossAllowed) << "lost the change of step " << firstLost << " of " << player.sent()
                                      << " (the game had printed " << player.reached() << ")";
    }
    report.coins = saved.coins;
}

void KillRepeatedly(Pace pace, int kills, Ms shortest, Ms longest) {
    TempFolder data("kills");
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> after(shortest.count(), longest.count());
    KillReport report;
    for (int i = 0; i < kills; ++i) {
        LiveAndDie(data.path(), pace, Ms(after(rng)), report);
        if (::testing::Test::HasFatalFailure()) return;
    }
    // A last run that quits the ordinary way keeps every change.
    CoinPlayer player(data.path(), report.coins);
    ASSERT_TRUE(player.PlaySteps(5, 1)) << player.game().output();
    const int status = player.Quit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << player.game().output();
    EXPECT_EQ(ReadSaved(data.path()).coins, report.coins + 5);

    EXPECT_GT(report.coins, kCoinsWhenAbsent + kills) << "the kills came too early to test anything";
    std::cout << "[ figures  ] " << report.kills << " kills, " << report.midSave
              << " in the middle of a save, coins reached " << report.coins - kCoinsWhenAbsent
              << ", oldest change lost " << static_cast<int>(report.worstLoss.count()) << " ms\n";
    ::testing::Test::RecordProperty("kills", report.kills);
    ::testing::Test::RecordProperty("killsDuringSave", report.midSave);
    ::testing::Test::RecordProperty("worstLossMs", static_cast<int>(report.worstLoss.count()));
}

TEST(SavesUnderSigkill, FlatOutPlayKilledTwoHundredTimesLeavesALoadableGrowingState) {
    KillRepeatedly(Pace::FlatOut, 200, Ms(0), Ms(400));
}

TEST(SavesUnderSigkill, RealTimePlayLosesAtMostTheLastSecond) {
    KillRepeatedly(Pace::RealTime, 30, Ms(300), Ms(2300));
}

// ---------------------------------------------------------------- storage taken away

// The saves in the folder (the log and the analytics events only ever grow, through files the game
// opened before the storage went away). A failing attempt may create and remove its temporary file
// at any moment, so temporary files are left out; none may be left once the game has quit.
std::map<std::string, std::string> SavesIn(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("settings.dat", 0) == 0 && !IsTempFile(name)) out[name] = ReadFile(e.path());
    }
    return out;
}


// The balance on disk once the game's writer thread has caught up (it writes behind the frames).
int CoinsOnDiskWithin(CoinPlayer& player, const fs::path& data, int atLeast, std::chrono::milliseconds wait) {
    const auto until = Clock::now() + wait;
    int coins = PeekCoins(data).value_or(0);
    while (coins < atLeast && Clock::now() < until) {
        player.Pump(20ms);
        coins = PeekCoins(data).value_or(0);
    }
    return coins;
}

std::string LineWith(const std::string& text, std::string_view part) {
    const size_t at = text.find(part);
    if (at == std::string::npos) return {};
    const size_t start = text.rfind('\n', at);
    return text.substr(start == std::string::npos ? 0 : start + 1, text.find('\n', at) - (start == std::string::npos ? 0 : start + 1));
}

std::vector<std::string> ErrorLines(const std::string& output) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < output.size()) {
        size_t eol = output.find('\n', start);
        if (eol == std::string::npos) eol = output.size();
        if (output.compare(start, 7, "error: ") == 0) out.push_back(output.substr(start, eol - start));
        start = eol + 1;
    }
    return out;
}

// Plays with the storage gone for twenty seconds of game time (about twenty save attempts), then
// gives it back. One error line and one notice for the player, the game plays on, no file is
// touched meanwhile, and once the storage is back every change is saved.
void PlayWithoutStorage(const fs::path& data, const std::function<bool()>& takeAway, const std::function<void()>& giveBack,
                        std::string_view why) {
    {  // a first run leaves a good save behind
        CoinPlayer first(data, kCoinsWhenAbsent);
        ASSERT_TRUE(first.PlaySteps(3, 1)) << first.game().output();
        ASSERT_EQ(first.Quit(), 0) << first.game().output();
    }
    const SavedState good = ReadSaved(data);
    ASSERT_EQ(good.coins, kCoinsWhenAbsent + 3);

    CoinPlayer player(data, good.coins);
    ASSERT_TRUE(player.PlaySteps(2, 1)) << player.game().output();
    ASSERT_TRUE(takeAway()) << "could not take the storage away";
    ASSERT_TRUE(player.PlaySteps(2, 70));  // a save attempt or two that fail
    const auto frozen = SavesIn(data);
    ASSERT_EQ(PeekCoins(data), good.coins) << "the good save is not what is on disk";
    ASSERT_TRUE(player.PlaySteps(120, 10)) << player.game().output();
    // Saves are made by the game's writer thread, which a loaded machine may not have run yet:
    // the storage comes back only once the player has been told (three failed saves), as it
    // would for a player who sees the notice. An idle game keeps trying by the wall clock.
    for (const auto until = Clock::now() + 30s;
         player.game().output().find("log: notice: Progress cannot be saved") == std::string::npos && Clock::now() < until;)
        player.Pump(50ms);
    EXPECT_EQ(player.reached(), good.coins + 124);  // the game plays on
    EXPECT_EQ(SavesIn(data), frozen) << "a save changed while the storage was gone";
    giveBack();
    ASSERT_TRUE(player.PlaySteps(20, 10));  // three seconds of game time: saves work again while playing
    EXPECT_GE(CoinsOnDiskWithin(player, data, good.coins + 124, 5000ms), good.coins + 124);
    const int reached = player.reached();
    const int status = player.Quit();
    const std::string out = player.game().output();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;

    EXPECT_EQ(CountLines(out, "error: settings: cannot save"), 1) << out;
    EXPECT_NE(LineWith(out, "error: settings: cannot save").find(why), std::string::npos) << out;
    EXPECT_EQ(CountLines(out, "works again"), 1) << out;
    // The player is told once, on screen, that progress is not being saved.
    EXPECT_EQ(CountLines(out, "log: notice: Progress cannot be saved"), 1) << out;
    const auto errors = ErrorLines(out);
    EXPECT_EQ(std::set<std::string>(errors.begin(), errors.end()).size(), errors.size())
        << "an error line came more than once:\n" << out;
    const SavedState after = ReadSaved(data);
    EXPECT_TRUE(after.loadedCleanly) << after.log;
    EXPECT_EQ(after.coins, reached);
    EXPECT_EQ(after.level, LevelFor(reached));
    EXPECT_FALSE(AnyTempFileIn(data)) << "a failed save left its temporary file behind";
    std::cout << "[ figures  ] error lines while the storage was gone:\n";
    for (const auto& e : errors) std::cout << "             " << e << "\n";
}

TEST(SavesWithoutStorage, ReadOnlyDataFolder) {
    TempFolder data("readonly");
    bool bound = false;
    auto takeAway = [&] {
        if (::geteuid() == 0) {  // permissions do not stop root: a read-only bind mount does
            if (::mount(data.path().c_str(), data.path().c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
            bound = true;
            if (::mount(nullptr, data.path().c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
                return false;
        } else {
            fs::permissions(data.path(), fs::perms::owner_read | fs::perms::owner_exec);
        }
        const bool blocked = !std::ofstream(data.path() / "probe");
        return blocked;
    };
    auto giveBack = [&] {
        if (bound) {
            if (::umount2(data.path().c_str(), 0) != 0) ::umount2(data.path().c_str(), MNT_DETACH);
            bound = false;
        }
        fs::permissions(data.path(), fs::perms::owner_all, fs::perm_options::add);
    };
    if (::geteuid() == 0) {
        if (::mount(data.path().c_str(), data.path().c_str(), nullptr, MS_BIND, nullptr) != 0)
            GTEST_SKIP() << "running as root without the right to mount: cannot make a folder read-only";
        ::umount2(data.path().c_str(), MNT_DETACH);
    }
    PlayWithoutStorage(data.path(), takeAway, giveBack, "Read-only file system");
    giveBack();
}

TEST(SavesWithoutStorage, FullDisk) {
    TempFolder mountPoint("fulldisk");
    if (::mount("tmpfs", mountPoint.path().c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "mounting a small tmpfs is not permitted here (needs root)";
    struct Unmount {
        const fs::path& p;
        ~Unmount() {
            if (::umount2(p.c_str(), 0) != 0) ::umount2(p.c_str(), MNT_DETACH);
        }
    } unmount{mountPoint.path()};
    const fs::path data = mountPoint.path() / "gloomhold";
    const fs::path filler = mountPoint.path() / "filler";
    auto fill = [&] {
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        const std::string block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        const bool full = errno == ENOSPC;
        ::fsync(fd);
        ::close(fd);
        return full;
    };
    PlayWithoutStorage(data, fill, [&] { fs::remove(filler); }, "No space left on device");
}

}  // namespace
}  // namespace hardening
