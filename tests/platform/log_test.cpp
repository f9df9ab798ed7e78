// Tests of engine::Log: what each output receives, the history limit, an unopenable log file, and
// logging from several threads or from inside a sink.
#include "platform/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Gives a test its own folder and deletes it with everything inside at scope exit. The tests
// declare it before their Log, so the Log is destroyed first and the folder goes last.
struct TempDir {
    fs::path path;
    TempDir() {
        // mkdtemp overwrites the six trailing X characters in place, so it needs a writable buffer
        // rather than a literal.
        std::string tmpl = (fs::temp_directory_path() / "gloomhold-log-XXXXXX").string();
        path = ::mkdtemp(tmpl.data());
    }
    ~TempDir() { fs::remove_all(path); }
};

// Binary mode keeps the newline bytes exactly as written. A file that cannot be opened reads as an
// empty string, so a missing log shows up as a failed comparison.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces each UTC time stamp ("2024-05-01T18:04:09.123Z") with "<time>".
std::string MaskTimes(std::string s) {
    // A '0' here accepts any digit; every other character must match exactly.
    constexpr std::string_view pattern = "0000-00-00T00:00:00.000Z";
    // Reads 24 characters from `at`, so the caller must first make sure that many remain.
    const auto isStamp = [&](std::size_t at) {
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            const bool digit = s[at + i] >= '0' && s[at + i] <= '9';
            if (pattern[i] == '0' ? !digit : s[at + i] != pattern[i]) return false;
        }
        return true;
    };
    // The size is read again on every pass because each replacement shortens the string by 18
    // characters. Adding to `at`, rather than subtracting from the size, keeps the unsigned
    // arithmetic from wrapping on strings shorter than a stamp.
    for (std::size_t at = 0; at + pattern.size() <= s.size(); ++at) {
        if (isStamp(at)) s.replace(at, pattern.size(), "<time>");
    }
    return s;
}

TEST(Log, EveryOutputGetsTheTextAsGivenIncludingNewlines) {
    TempDir dir;
    const fs::path file = dir.path / "game.log";
    { std::ofstream(file) << "earlier run\n"; }
    Log log;
    log.SetFile(file);
    std::vector<std::pair<LogLevel, std::string>> seen;
    // The pair stores its own std::string, so the entries do not depend on the view after the sink
    // returns.
    log.AddSink([&](LogLevel level, std::string_view text) { seen.emplace_back(level, text); });

    testing::internal::CaptureStderr();
    log.Info("loaded chapter1");
    log.Error("line one\nline two");
    const std::string err = testing::internal::GetCapturedStderr();

    // A message with a newline stays one entry for sinks and history. In the text outputs its
    // second line follows without a prefix or time stamp of its own.
    const std::vector<std::pair<LogLevel, std::string>> expected = {
        {LogLevel::Info, "loaded chapter1"}, {LogLevel::Error, "line one\nline two"}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(log.Recent(), expected);
    EXPECT_EQ(err, "info: loaded chapter1\nerror: line one\nline two\n");

    // The line written beforehand must survive, which shows that SetFile appends instead of
    // truncating.
    EXPECT_EQ(MaskTimes(ReadAll(file)),
              "earlier run\n<time> info loaded chapter1\n<time> error line one\nline two\n");
}

TEST(Log, EchoOffAndRemovedSinkReceiveNothing) {
    Log log;
    log.SetEchoToStderr(false);
    int a = 0, b = 0;
    const int idA = log.AddSink([&](LogLevel, std::string_view) { ++a; });
    const int idB = log.AddSink([&](LogLevel, std::string_view) { ++b; });
    EXPECT_NE(idA, idB);
    testing::internal::CaptureStderr();
    log.Info("one");
    // Removed between the two messages: `a` stays at 1 while `b` goes on to 2.
    log.RemoveSink(idA);
    log.Info("two");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

TEST(Log, RecentKeepsTheLast256Lines) {
    Log log;
    log.SetEchoToStderr(false);
    for (int i = 0; i < 300; ++i) log.Info(std::to_string(i));
    ASSERT_EQ(log.Recent().size(), Log::kRecentLines);
    EXPECT_EQ(log.Recent().front().second, "44");
    EXPECT_EQ(log.Recent().back().second, "299");
}

TEST(Log, UnopenableFileGivesOneErrorAndLoggingGoesOn) {
    TempDir dir;
    // A regular file used as a parent folder makes the open fail whatever the user's permissions
    // are.
    const fs::path blocker = dir.path / "not-a-folder";
    std::ofstream(blocker) << "x";
    const fs::path bad = blocker / "game.log";
    Log log;
    log.SetEchoToStderr(false);
    log.SetFile(bad);
    log.Info("still running");
    // Two entries mean that the failure was reported once and that the later Info call did not
    // report it again. The assert also guards the indexing below.
    ASSERT_EQ(log.Recent().size(), 2u);
    EXPECT_EQ(log.Recent()[0].first, LogLevel::Error);
    EXPECT_NE(log.Recent()[0].second.find(bad.string()), std::string::npos);
    EXPECT_EQ(log.Recent()[1].second, "still running");
}

TEST(Log, ConcurrentWritersLoseNoLines) {
    Log log;
    log.SetEchoToStderr(false);
    int count = 0;  // only touched under the log's lock
    log.AddSink([&](LogLevel, std::string_view) { ++count; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&log, t] {
            for (int i = 0; i < 500; ++i) log.Info("thread " + std::to_string(t));
        });
    }
    // Joining makes the plain `count` readable here: all 4 * 500 increments happen before the
    // joins return.
    for (auto& th : threads) th.join();
    EXPECT_EQ(count, 2000);
    EXPECT_EQ(log.Recent().size(), Log::kRecentLines);
}

TEST(Log, SinkThatLogsDoesNotDeadlock) {
    Log log;
    log.SetEchoToStderr(false);
    // The nested message is dropped. If it were delivered, each echo would trigger another echo
    // without end.
    log.AddSink([&](LogLevel, std::string_view text) {
        log.Info(std::string("echo ") + std::string(text));
    });
    log.Info("hello");
    ASSERT_EQ(log.Recent().size(), 1u);
    EXPECT_EQ(log.Recent()[0].second, "hello");
}

}  // namespace
}  // namespace engine
