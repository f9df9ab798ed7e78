// Replays the fuzz targets' seed corpora and every saved crash case (fuzz/corpus, fuzz/regressions)
// through the same harnesses, so the plain test build guards what fuzzing once found, with the
// game's own controllers linked in.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../fuzz/console_harness.h"
#include "../../fuzz/scene_loader_harness.h"
#include "../../fuzz/settings_file_harness.h"

namespace {

namespace fs = std::filesystem;

// Turns files on disk into test parameters and replays each one as its own test. Cases() builds
// the list when the suite is registered, before any test runs, so a file added later needs a new
// run but no new code. The test picks a harness by folder name and passes it the raw bytes; the
// returned string carries the verdict, empty meaning that every property held.
struct FuzzCase {
    std::string target;  // corpus folder name
    fs::path file;
};

std::vector<FuzzCase> Cases() {
    const fs::path root = fs::path(GLOOMHOLD_TEST_DIR) / ".." / "fuzz";
    std::vector<FuzzCase> out;
    for (const char* kind : {"corpus", "regressions"})
        for (const char* target : {"scene_loader", "settings_file", "console"}) {
            // With an error code, a folder that is missing gives an empty range instead of
            // throwing during registration.
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(root / kind / target, ec))
                if (e.is_regular_file()) out.push_back({target, e.path()});
        }
    // Directory order is unspecified; sorting by path keeps the test order the same between runs.
    std::sort(out.begin(), out.end(), [](const FuzzCase& a, const FuzzCase& b) { return a.file < b.file; });
    return out;
}

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The harnesses cause thousands of error lines on purpose; keep them off the test output.
struct QuietStderr {
    QuietStderr() { engine::DefaultLog().SetEchoToStderr(false); }
    // Switches the echo on whatever it was before, so a nested instance would end the outer one's
    // quiet early.
    ~QuietStderr() { engine::DefaultLog().SetEchoToStderr(true); }
};

class FuzzCaseReplay : public ::testing::TestWithParam<FuzzCase> {};

}  // namespace

TEST_P(FuzzCaseReplay, HoldsEveryProperty) {
    const FuzzCase& c = GetParam();
    const std::string input = ReadBytes(c.file);
    QuietStderr quiet;
    std::string broken;
    if (c.target == "scene_loader") {
        broken = fuzzing::FuzzSceneFile(input);
    } else if (c.target == "console") {
        broken = fuzzing::FuzzConsoleLines(input);
    } else {
        // The process id keeps test processes running side by side out of each other's folder.
        const fs::path scratch = fs::temp_directory_path() / ("gloomhold-fuzz-case-" + std::to_string(::getpid()));
        broken = fuzzing::FuzzSettingsFile(input, scratch);
        std::error_code ec;
        fs::remove_all(scratch, ec);
    }
    EXPECT_EQ(broken, "") << c.file;
}

INSTANTIATE_TEST_SUITE_P(Fuzz, FuzzCaseReplay, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<FuzzCase>& info) {
                             // corpus/console/a-b.txt becomes corpus_console_a_b_txt. Names must
                             // be unique, so files in one folder must differ in more than
                             // punctuation.
                             std::string n = info.param.file.parent_path().parent_path().filename().string() + "_" +
                                             info.param.target + "_" + info.param.file.filename().string();
                             for (auto& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });
