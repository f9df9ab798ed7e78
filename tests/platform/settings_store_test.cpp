// Tests of engine::SettingsStore: typed access, exact round trips through settings.dat, when saves
// happen, recovery from corrupt files and failed saves, and surviving SIGKILL in the middle of
// saves.
#include "platform/settings_store.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <thread>

namespace engine {
namespace {

namespace fs = std::filesystem;
using Type = SettingsStore::Type;
using Step = SettingsStore::SaveStep;

// A folder of its own for each test, removed with everything in it when the test ends.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "gloomhold-settings-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs the string's own writable buffer, and it
        // creates the folder as well.
        path = ::mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        // A test may have taken away write permission, without which the entries could not be
        // deleted. The error_code overloads keep the destructor from throwing.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
};

std::string ReadAll(const fs::path& p) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteAll(const fs::path& p, const std::string& data) {
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and a store can read it right after.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << data;
}

int ErrorCount(const Log& log) {
    int n = 0;
    // The comparison adds 1 for an error and 0 for any other level.
    for (const auto& line : log.Recent()) n += line.first == LogLevel::Error;
    return n;
}

std::vector<fs::path> CorruptFilesIn(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        // Matches the middle of the name only, so it finds what was set aside from the settings
        // file and from its backup alike.
        if (e.path().filename().string().find(".corrupt-") != std::string::npos)
            out.push_back(e.path());
    }
    return out;
}

// Plain CRC-32 (zlib's), written out here so hand-made files check the format, not just round
// trips.
std::uint32_t Crc32(std::string_view s) {
    std::uint32_t c = 0xFFFFFFFFu;
    // Unsigned, so that a byte of 0x80 or more is not sign-extended into the upper bits of c.
    for (unsigned char ch : s) {
        c ^= ch;
        // 0 - (c & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
        // mixed in only when a 1 is shifted out, without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// The checksum covers the body alone. A test can therefore give a file another version or a bad
// entry and still have the checksum match.
std::string MakeFile(const std::string& body, int version = 1) {
    // Eight hex digits and the terminating zero.
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", Crc32(body));
    return "gloomhold-settings " + std::to_string(version) + " " + crc + "\n" + body;
}

class SettingsStoreTest : public testing::Test {
protected:
    // Many of these tests provoke errors on purpose; they are counted in the log and need not show
    // in the test output.
    SettingsStoreTest() { log.SetEchoToStderr(false); }

    // Opens a second store on the folder, the way the next run of the game would.
    struct Reopened {
        // A log of its own, so errors from reopening are counted apart from those of the first
        // store. It comes before store, which is built with it.
        Log log;
        SettingsStore store{log};
        explicit Reopened(const fs::path& dir) {
            log.SetEchoToStderr(false);
            store.Open(dir);
        }
    };

    // Stores are locals of the test bodies, so they are destroyed before these members and their
    // last flush still finds the folder and the log.
    TempDir dir;
    Log log;
};

TEST_F(SettingsStoreTest, GettersReturnTheDefaultWhenAbsentOrOfAnotherType) {
    SettingsStore s(log);
    s.Open(dir.path);
    s.SetInt("volume", 7);
    s.SetFloat("gamma", 2.2f);
    s.SetString("name", "Ada");

    EXPECT_EQ(s.GetInt("volume", -1), 7);
    EXPECT_EQ(s.GetFloat("gamma", -1), 2.2f);
    EXPECT_EQ(s.GetString("name", "?"), "Ada");
    EXPECT_EQ(s.GetInt("Volume", -1), -1);  // keys are case-sensitive
    // Nothing is converted between types: the Int 7 asked for as Float or String gives the
    // default, just like a missing key.
    EXPECT_EQ(s.GetFloat("volume", -1), -1);
    EXPECT_EQ(s.GetString("volume", "?"), "?");
    EXPECT_EQ(s.GetInt("gamma", -1), -1);
    EXPECT_EQ(s.GetInt("name", -1), -1);
    EXPECT_EQ(s.GetString("missing", "fallback"), "fallback");

    EXPECT_EQ(s.TypeOf("volume"), Type::Int);
    EXPECT_EQ(s.TypeOf("gamma"), Type::Float);
    EXPECT_EQ(s.TypeOf("name"), Type::String);
    EXPECT_EQ(s.TypeOf("missing"), std::nullopt);
    EXPECT_FALSE(s.HasKey("missing"));

    s.SetString("volume", "loud");  // a set of another type replaces the value
    EXPECT_EQ(s.TypeOf("volume"), Type::String);
    EXPECT_EQ(s.GetInt("volume", -1), -1);
    // Keys come back sorted, not in the order they were set (volume, gamma, name).
    EXPECT_EQ(s.Keys(), (std::vector<std::string>{"gamma", "name", "volume"}));
}

TEST_F(SettingsStoreTest, SettingTheValueAlreadyStoredIsNotAChange) {
    SettingsStore s(log);
    s.Open(dir.path);
    s.SetFloat("volume", 0.5f);
    s.SetFloat("zero", 0.0f);
    s.SetString("name", "Ada");
    s.Flush();
    // An assert, because the checks below mean nothing unless the store starts out with everything
    // saved.
    ASSERT_FALSE(s.HasUnsavedChanges());

    s.SetFloat("volume", 0.5f);
    s.SetString("name", "Ada");
    EXPECT_FALSE(s.HasUnsavedChanges());
    // The two zeros differ only in the sign bit, so a comparison with == would drop this change.
    s.SetFloat("zero", -0.0f);  // a different float, even though it compares equal
    EXPECT_TRUE(s.HasUnsavedChanges());
}

TEST_F(SettingsStoreTest, ValuesSurviveReopenExactly) {
    const std::vector<int> ints = {0, -1, 42, INT_MIN, INT_MAX};
    // Values that a short decimal form would lose, along with the sign of zero, the smallest
    // denormal, the largest float and an infinity.
    const std::vector<float> floats = {0.1f,
                                       1.0f / 3.0f,
                                       -0.0f,
                                       std::nextafter(1.0f, 2.0f),
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::max(),
                                       -std::numeric_limits<float>::infinity()};
    // Tabs separate fields, newlines end entries and backslashes start escapes, so each has to be
    // escaped inside a value. The string with the zero byte gives its length, 3 + 1 + 4 = 8,
    // because the constructor would otherwise stop at "nul".
    const std::vector<std::string> strings = {"",
                                              "two\nlines",
                                              "tab\there\r\n",
                                              "back\\slash \\n not a newline",
                                              "ünïcödé 日本語 🎮",
                                              std::string("nul\0byte", 8),
                                              "trailing\\"};
    {
        SettingsStore s(log);
        s.Open(dir.path);
        for (std::size_t i = 0; i < ints.size(); ++i) s.SetInt("int " + std::to_string(i), ints[i]);
        for (std::size_t i = 0; i < floats.size(); ++i)
            s.SetFloat("float" + std::to_string(i), floats[i]);
        // Keys hold the same special characters, since they are escaped like values.
        for (std::size_t i = 0; i < strings.size(); ++i)
            s.SetString("str\t\n\\" + std::to_string(i), strings[i]);
        // Kept out of the list because a NaN has no single bit pattern to insist on; below it is
        // checked with isnan.
        s.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    }  // the destructor flushes

    Reopened r(dir.path);
    EXPECT_EQ(ErrorCount(r.log), 0);
    for (std::size_t i = 0; i < ints.size(); ++i) {
        EXPECT_EQ(r.store.GetInt("int " + std::to_string(i), 12345), ints[i]);
    }
    for (std::size_t i = 0; i < floats.size(); ++i) {
        const float got = r.store.GetFloat("float" + std::to_string(i), 12345.0f);
        // Compared as bits, because 0.0 would otherwise pass for -0.0.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(floats[i]))
            << floats[i];
    }
    for (std::size_t i = 0; i < strings.size(); ++i) {
        EXPECT_EQ(r.store.GetString("str\t\n\\" + std::to_string(i), "<absent>"), strings[i]);
    }
    EXPECT_TRUE(std::isnan(r.store.GetFloat("nan", 0)));
    // 5 ints, 7 floats, 7 strings and the NaN: 20 keys, so no entry was split in two or merged
    // with another.
    EXPECT_EQ(r.store.Keys().size(), ints.size() + floats.size() + strings.size() + 1);
}

// Saves of a few keys, then of more keys than the writer starts with room for: each file holds
// exactly the keys set so far.
TEST_F(SettingsStoreTest, SavesOfAGrowingSetOfKeysHoldEveryKeyOnce) {
    for (const int keys : {3, 10, 150}) {
        {
            SettingsStore s(log);
            s.Open(dir.path);
            for (int i = 0; i < keys; ++i) {
                s.SetInt("a key long enough to need its own room " + std::to_string(i), i);
                if (i == keys / 2) s.Flush();  // a save, then one into the room it leaves
            }
            s.Flush();
        }
        Reopened r(dir.path);
        ASSERT_EQ(r.store.Keys().size(), static_cast<size_t>(keys));
        EXPECT_EQ(r.store.GetInt("a key long enough to need its own room " + std::to_string(keys - 1), -1), keys - 1);
    }
}

TEST_F(SettingsStoreTest, HandWrittenFileInTheDocumentedFormatLoads) {
    // \t in this literal is a real tab between type, key and value, while \\t is a backslash and a
    // t in the file. The last key therefore loads with a tab in it, and its value as "one", a
    // newline, "two" and one backslash.
    WriteAll(
        dir.path / "settings.dat",
        MakeFile("f\tmouse sensitivity\t1.5\ni\tvolume\t-7\ns\tmulti\\tline\tone\\ntwo\\\\\n"));
    SettingsStore s(log);
    s.Open(dir.path);
    EXPECT_EQ(ErrorCount(log), 0);
    EXPECT_EQ(s.GetFloat("mouse sensitivity", 0), 1.5f);
    EXPECT_EQ(s.GetInt("volume", 0), -7);
    EXPECT_EQ(s.GetString("multi\tline", ""), "one\ntwo\\");
}

TEST_F(SettingsStoreTest, TickSavesOnlyOnceAChangeIsASecondOld) {
    SettingsStore s(log);
    s.Open(dir.path);
    s.SetInt("volume", 3);
    // The first Tick after a change starts its second: at 100.99 the change is 0.99 s old, at
    // 101.0 it is due.
    s.Tick(100.0);
    s.Tick(100.99);
    EXPECT_TRUE(s.HasUnsavedChanges());
    EXPECT_FALSE(fs::exists(s.FilePath()));
    s.Tick(101.0);
    // False as soon as the save is handed to the writer, which may not have finished; hence the
    // Flush before the file is read.
    EXPECT_FALSE(s.HasUnsavedChanges());
    s.Flush();  // nothing new to save: only waits for the writer
    EXPECT_EQ(Reopened(dir.path).store.GetInt("volume", 0), 3);

    // The next change starts its own second, however long ago the last save was.
    s.Tick(500.0);
    s.SetInt("volume", 4);
    // The second runs from here, not from the Tick at 500.0. Counted from 500.0 the change would
    // already be due at 501.49.
    s.Tick(500.5);
    s.Tick(501.49);
    EXPECT_TRUE(s.HasUnsavedChanges());
    s.Tick(501.5);
    EXPECT_FALSE(s.HasUnsavedChanges());
    s.Flush();
    EXPECT_EQ(Reopened(dir.path).store.GetInt("volume", 0), 4);
}

TEST_F(SettingsStoreTest, RequestSaveAndFlushSaveAtOnce) {
    SettingsStore s(log);
    s.Open(dir.path);
    s.SetInt("volume", 5);
    s.Flush();
    EXPECT_EQ(Reopened(dir.path).store.GetInt("volume", 0), 5);

    s.SetInt("volume", 6);
    s.RequestSave();
    // The request takes the change over at once, but only the Flush below guarantees that it is on
    // disk.
    EXPECT_FALSE(s.HasUnsavedChanges());
    s.Flush();
    EXPECT_EQ(Reopened(dir.path).store.GetInt("volume", 0), 6);
}

// A way to spoil a settings file: apply gets the bytes of a good one and returns what to write
// instead. It is a plain function pointer, so the lambdas given for it cannot capture anything.
struct Corruption {
    const char* name;
    std::string (*apply)(std::string);
};
// Found by GoogleTest through the argument's namespace; without it a parameter would be printed as
// raw bytes.
void PrintTo(const Corruption& c, std::ostream* os) { *os << c.name; }

class CorruptFileTest : public SettingsStoreTest, public testing::WithParamInterface<Corruption> {};

TEST_P(CorruptFileTest, IsMovedAsideWithOneErrorAndTheBackupIsUsed) {
    {
        SettingsStore s(log);
        s.Open(dir.path);
        s.SetInt("volume", 1);
        s.Flush();
        s.SetInt("volume", 2);  // the save of 2 keeps the file with 1 as the backup
    }
    const fs::path file = dir.path / "settings.dat";
    const std::string corrupt = GetParam().apply(ReadAll(file));
    // At this point the main file held 2 and the backup 1, so reading 1 below proves which of the
    // two was used.
    WriteAll(file, corrupt);

    SettingsStore s(log);
    s.Open(dir.path);
    EXPECT_EQ(s.GetInt("volume", 0), 1);
    ASSERT_EQ(ErrorCount(log), 1);
    // The one error line has to name the file it is about.
    EXPECT_NE(log.Recent()[0].second.find(file.string()), std::string::npos)
        << log.Recent()[0].second;
    EXPECT_FALSE(fs::exists(file));
    const auto aside = CorruptFilesIn(dir.path);
    ASSERT_EQ(aside.size(), 1u);
    // The spoiled bytes are kept unchanged under the new name, so nothing is lost to someone who
    // wants to rescue them.
    EXPECT_EQ(ReadAll(aside[0]), corrupt);
}

// From NewerVersion on, the cases are built with MakeFile and so have a matching checksum: the
// version, the value, the type letter or the escape itself must be what is refused. The last
// lambda makes the case name part of the test name.
INSTANTIATE_TEST_SUITE_P(
    SettingsStore, CorruptFileTest,
    testing::Values(
        Corruption{"FlippedBit",
                   [](std::string d) {
                       // In a file that ends in "2" and a newline this turns the 2 into a 3. The
                       // entry stays well formed, so only the checksum can tell.
                       d[d.size() - 2] ^= 1;
                       return d;
                   }},
        Corruption{"Truncated",
                   [](std::string d) {
                       // Cuts into the last entry but leaves the header line whole.
                       d.resize(d.size() - 3);
                       return d;
                   }},
        Corruption{"Empty", [](std::string) { return std::string(); }},
        Corruption{"NotOurs", [](std::string) { return std::string("volume=3\n"); }},
        Corruption{"NewerVersion",
                   [](std::string d) { return MakeFile(d.substr(d.find('\n') + 1), 2); }},
        Corruption{"BadEntryWithGoodChecksum",
                   [](std::string) { return MakeFile("i\tvolume\tloud\n"); }},
        Corruption{"UnknownType", [](std::string) { return MakeFile("b\tvolume\t1\n"); }},
        Corruption{"BadEscape", [](std::string) { return MakeFile("s\tname\ta\\qb\n"); }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SettingsStoreTest, BothFilesCorruptStartsEmptyAndSavesAfresh) {
    WriteAll(dir.path / "settings.dat", "garbage");
    // The header line is 18 + 1 + 1 + 1 + 8 characters and a newline, 30 in all. What is left is a
    // complete header with a checksum for a body that is gone.
    WriteAll(dir.path / "settings.dat.bak", MakeFile("i\tvolume\t1\n").substr(0, 30));
    {
        SettingsStore s(log);
        s.Open(dir.path);
        EXPECT_TRUE(s.Keys().empty());
        EXPECT_EQ(ErrorCount(log), 2);  // one per file
        // The two files must get different names, or one would overwrite the other.
        EXPECT_EQ(CorruptFilesIn(dir.path).size(), 2u);
        s.SetInt("volume", 9);
    }
    Reopened r(dir.path);
    // Neither corrupt file is met again on the next run, and the fresh save reads back without
    // complaint.
    EXPECT_EQ(ErrorCount(r.log), 0);
    EXPECT_EQ(r.store.GetInt("volume", 0), 9);
}

// One step of a save at which the fault hook reports failure.
struct StepCase {
    const char* name;
    Step step;
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class FailedSaveTest : public SettingsStoreTest, public testing::WithParamInterface<StepCase> {};

TEST_P(FailedSaveTest, LeavesAGoodFileLogsOnceAndIsRedoneFromMemory) {
    SettingsStore s(log);
    s.Open(dir.path);
    s.SetInt("volume", 1);
    s.Flush();

    bool failing = true;
    // Returning true makes that step fail. The hook holds failing by reference, so it is installed
    // once and switched on and off from the test. It goes in after the first save, so 1 is already
    // on disk.
    s.SetFaultHookForTests([&](Step st) { return failing && st == GetParam().step; });
    s.SetInt("volume", 2);
    s.Flush();
    s.SetInt("volume", 3);
    s.Flush();
    EXPECT_EQ(ErrorCount(log), 1);  // two failed saves, one line
    // A save that failed leaves its change marked as unsaved, which is what lets it be tried again
    // later.
    EXPECT_TRUE(s.HasUnsavedChanges());
    for (const auto& e : fs::directory_iterator(dir.path))
        EXPECT_NE(e.path().extension(), ".tmp") << "a failed save left " << e.path();
    {
        // While `s` holds the folder, a second store loads what is on disk without saving.
        Reopened r(dir.path);
        EXPECT_FALSE(r.store.Saves());
        EXPECT_EQ(ErrorCount(r.log), 1) << "only the line about the folder being in use";
        // Only the folder sync comes after the new file is in place.
        EXPECT_EQ(r.store.GetInt("volume", 0), GetParam().step == Step::SyncFolder ? 3 : 1);
    }

    // Retried from memory with no new change.
    failing = false;
    // The first Tick starts the wait of one second and the next one ends it, with no Set in
    // between.
    s.Tick(10.0);
    s.Tick(11.0);
    s.Flush();
    EXPECT_FALSE(s.HasUnsavedChanges());
    EXPECT_EQ(Reopened(dir.path).store.GetInt("volume", 0), 3);

    // After a success, the next failure is reported again.
    failing = true;
    s.SetInt("volume", 4);
    s.Flush();
    EXPECT_EQ(ErrorCount(log), 2);
}

INSTANTIATE_TEST_SUITE_P(
    SettingsStore, FailedSaveTest,
    testing::Values(StepCase{"CreateFolder", Step::CreateFolder},
                    StepCase{"OpenTemp", Step::OpenTemp}, StepCase{"WriteTemp", Step::WriteTemp},
                    StepCase{"SyncTemp", Step::SyncTemp}, StepCase{"Backup", Step::Backup},
                    StepCase{"Rename", Step::Rename}, StepCase{"SyncFolder", Step::SyncFolder}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SettingsStoreTest, FolderThatCannotBeCreatedGivesOneErrorAndKeepsValues) {
    // A regular file stands where a parent folder would have to be, so creating the folder fails
    // even for root, unlike the permission bits used in the next test.
    const fs::path blocker = dir.path / "a-file";
    WriteAll(blocker, "x");
    SettingsStore s(log);
    s.Open(blocker / "gloomhold");
    EXPECT_EQ(ErrorCount(log), 1);
    EXPECT_NE(log.Recent()[0].second.find((blocker / "gloomhold").string()), std::string::npos);

    for (int i = 0; i < 5; ++i) {
        s.SetInt("volume", i);
        s.Tick(i);
        // The change of this round is one second old here, so every round tries to save, and still
        // only the error from Open is in the log.
        s.Tick(i + 1.0);
        s.Flush();
    }
    EXPECT_EQ(ErrorCount(log), 1);
    EXPECT_EQ(s.GetInt("volume", -1), 4);
}

TEST_F(SettingsStoreTest, ReadOnlyFolderGivesOneErrorUntilSavingWorksAgain) {
    // The folder can be listed and entered, but no file in it can be created, renamed or deleted.
    fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec);
    // Root is not held back by permission bits. If the probe file can be made, the saves below
    // would succeed and the test would prove nothing.
    if (std::ofstream(dir.path / "probe")) {
        GTEST_SKIP() << "permissions do not stop writes here (running as root?)";
    }
    SettingsStore s(log);
    s.Open(dir.path);
    s.SetInt("volume", 1);
    s.Flush();
    s.SetInt("volume", 2);
    s.Flush();
    EXPECT_EQ(ErrorCount(log), 1);
    EXPECT_EQ(s.GetInt("volume", 0), 2);

    fs::permissions(dir.path, fs::perms::owner_all);
    // Nothing was set since the failure, so this saves the 2 still held in memory.
    s.Flush();
    EXPECT_EQ(log.Recent().back().first, LogLevel::Info);  // "works again"
    EXPECT_EQ(Reopened(dir.path).store.GetInt("volume", 0), 2);
}

TEST(DefaultDataDir, FollowsXdgThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // Unset, empty and relative values of XDG_DATA_HOME all fall back to the home folder.
    const Case cases[] = {
        {"/srv/data", "/home/ada", "/srv/data/gloomhold"},
        {nullptr, "/home/ada", "/home/ada/.local/share/gloomhold"},
        {"", "/home/ada", "/home/ada/.local/share/gloomhold"},
        {"relative/dir", "/home/ada", "/home/ada/.local/share/gloomhold"},  // XDG says ignore those
    };
    // Copies the value, because the pointer from getenv may no longer be valid after setenv.
    const auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    // An absent value unsets the variable; setting it to an empty string would be a different
    // case.
    const auto restore = [](const char* name, const std::optional<std::string>& v) {
        v ? ::setenv(name, v->c_str(), 1) : ::unsetenv(name);
    };
    const auto oldXdg = saved("XDG_DATA_HOME"), oldHome = saved("HOME");
    for (const Case& c : cases) {
        restore("XDG_DATA_HOME", c.xdg ? std::optional<std::string>(c.xdg) : std::nullopt);
        ::setenv("HOME", c.home, 1);
        EXPECT_EQ(DefaultDataDir(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
    }
    // The environment belongs to the whole process, so later tests need it back. The loop uses
    // EXPECT, which does not return early, so these lines are reached after a failed case too.
    restore("XDG_DATA_HOME", oldXdg);
    restore("HOME", oldHome);
}

// Child side of the kill test: counts up forever, saving as often as the writer can keep up, so
// that the kill lands at a random point of a save. Reports the first value it knows is on disk.
[[noreturn]] void RunCounterChild(const fs::path& dir, int reportFd) {
    Log log;
    log.SetEchoToStderr(false);
    SettingsStore store(log);
    store.Open(dir);
    // Goes on from what the killed child before it left on disk, so the counter must grow from
    // round to round.
    int counter = store.GetInt("counter", 0) + 1;
    store.SetInt("counter", counter);
    // Must come before the write to the pipe: the parent takes the number it reads as already
    // saved.
    store.Flush();
    // _exit leaves without running the exit handlers and static destructors that the fork copied
    // from the parent.
    if (::write(reportFd, &counter, sizeof counter) != sizeof counter) ::_exit(1);
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        store.SetInt("counter", ++counter);
        store.Tick(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Asks for a save on every turn, without waiting for a change to be a second old.
        store.RequestSave();
    }
}

// Forks in the test itself: fine as long as no other thread runs at that moment (every store of the
// earlier tests has joined its writer), and the child builds its store after the fork.
TEST_F(SettingsStoreTest, SigkillAtAnyMomentLeavesTheLastGoodState) {
    // Seeded differently on each run, so the kills fall at other moments each time.
    std::mt19937 rng(std::random_device{}());
    std::uniform_int_distribution<int> delayMs(5, 60);
    int previous = 0;
    for (int round = 0; round < 50; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            RunCounterChild(dir.path, fds[1]);
        }
        ::close(fds[1]);
        int confirmed = -1;
        pollfd pfd{fds[0], POLLIN, 0};
        // A hung child fails the test instead of hanging it.
        const bool started = ::poll(&pfd, 1, 10'000) == 1 &&
                             ::read(fds[0], &confirmed, sizeof confirmed) == sizeof confirmed;
        ::close(fds[0]);
        // Starts only after the first confirmed save, so the kill falls into the counting loop.
        if (started) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
        ::kill(pid, SIGKILL);
        // The child is killed and waited for before any assert can return, so a failed round
        // leaves no process behind. The wait also has to end before the folder is reopened, since
        // a folder still in use logs an error.
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(started) << "round " << round;
        // A child that ended by itself was not interrupted in a save, so the round would show
        // nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited early, round " << round;

        Reopened r(dir.path);
        // The text after the assert is evaluated only on failure, when Recent() has at least one
        // line.
        ASSERT_EQ(ErrorCount(r.log), 0) << "round " << round << ": " << r.log.Recent()[0].second;
        const int counter = r.store.GetInt("counter", -1);
        // The file may be ahead of the confirmed number but not behind it: with 8 confirmed,
        // finding 8 or 300 is fine and 7 is a lost save.
        ASSERT_GE(counter, confirmed) << "round " << round;
        // Strictly greater, because this child began at previous + 1 and flushed that before it
        // reported.
        ASSERT_GT(counter, previous) << "round " << round;
        previous = counter;
    }
}

}  // namespace
}  // namespace engine
