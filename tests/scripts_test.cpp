// Runs every console script under tests/scripts/ through the real executable, headless, strict,
// each with a fresh data folder. A script passes when the game exits with status 0: every expect
// held and every command could run. A line "#! args: ..." adds options for that script.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// An error opening the folder goes into ec instead of being thrown, so a missing folder yields an
// empty list. Sorting fixes the test order, since directory iteration promises none.
std::vector<std::string> Scripts() {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(fs::path(GLOOMHOLD_TEST_DIR) / "scripts", ec))
        if (e.path().extension() == ".script") out.push_back(fs::relative(e.path(), GLOOMHOLD_TEST_DIR).string());
    std::sort(out.begin(), out.end());
    return out;
}

// The first line starting with the marker wins; its tail from character 8 on reaches the shell
// unquoted, so it can hold several options.
std::string ExtraArgs(const fs::path& script) {
    std::ifstream in(script);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("#! args:", 0) == 0) return line.substr(8);
    return {};
}

// A quote inside the text closes the string, adds an escaped quote and reopens it: it's becomes
// 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

class ConsoleScript : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(ConsoleScript, RunsCleanly) {
    fs::path script = fs::path(GLOOMHOLD_TEST_DIR) / GetParam();
    // The process id keeps test runs going on at the same time out of each other's folders.
    fs::path data = fs::temp_directory_path() / ("gloomhold-script-" + std::to_string(::getpid()) + "-" +
                                                 script.stem().string());
    fs::remove_all(data);
    fs::create_directories(data);
    std::string cmd = Quote(GLOOMHOLD_BINARY) + " --headless --strict --data-dir " + Quote(data.string()) +
                      " --script " + Quote(script.string()) + " " + ExtraArgs(script) + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string output;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) output.append(buf, n);
    // pclose returns a wait status, not an exit code, so a game killed by a signal fails the
    // WIFEXITED half. The output is read to its end first, so the child can't be stopped by a full
    // or closed pipe.
    int status = pclose(p);
    fs::remove_all(data);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "script " << GetParam() << " printed:\n" << output;
}

INSTANTIATE_TEST_SUITE_P(Scripts, ConsoleScript, ::testing::ValuesIn(Scripts()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // GoogleTest names allow only letters, digits and underscores:
                             // scripts/a-b.script becomes scripts_a_b_script. Paths that differ
                             // only in punctuation would collide.
                             std::string n = info.param;
                             for (auto& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });
// Lets the run pass when no script is found, which GoogleTest would otherwise report as a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ConsoleScript);
