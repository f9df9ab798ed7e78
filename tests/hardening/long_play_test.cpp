// Long play in one process: every level walkthrough fifty times over, and scene loads back and
// forth a thousand times, with the heap no bigger after the first round than it was then and, in
// sanitizer builds, LeakSanitizer finding nothing.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../app/headless.h"
#include "../../app/options.h"
#include "console.h"
#include "log.h"
#include "settings_store.h"
#include "world.h"

#if defined(__SANITIZE_ADDRESS__)
#define GLOOMHOLD_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLOOMHOLD_ASAN 1
#endif
#endif
#ifdef GLOOMHOLD_ASAN
#include <sanitizer/lsan_interface.h>
// The sanitizer runtime's count of live heap bytes (its header is not shipped with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

namespace fs = std::filesystem;

// Bytes the program holds on the heap right now.
size_t HeapInUse() {
#ifdef GLOOMHOLD_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// Heap that may come and go between rounds without being growth: the log's last lines and the
// allocator's own rounding.
constexpr long long kHeapSlack = 96 * 1024;

int Rounds() {
    if (const char* env = std::getenv("GLOOMHOLD_LONG_PLAY_ROUNDS"); env && std::atoi(env) > 0) return std::atoi(env);
    return 50;
}

// Every console script under tests/scripts/ in the given folders: the level walkthroughs and the
// menu, ad and whole-game plays.
std::vector<fs::path> Walkthroughs(const std::vector<std::string>& folders) {
    std::vector<fs::path> out;
    for (const auto& folder : folders) {
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(fs::path(GLOOMHOLD_TEST_DIR) / "scripts" / folder, ec))
            if (e.path().extension() == ".script") out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The options a script asks for on its "#! args:" line, as the executable would read them.
std::optional<app::Options> ScriptOptions(const fs::path& script, std::string& error) {
    std::vector<std::string> args{"--headless", "--strict"};
    std::ifstream in(script);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("#! args:", 0) == 0) {
            std::istringstream words(line.substr(8));
            for (std::string w; words >> w;) args.push_back(w);
        }
    return app::ParseOptions(args, error);
}

// One walkthrough as `gloomhold --headless --strict --script FILE` plays it, in this process, with
// a fresh data folder; the console's exit status and what it printed.
int PlayInProcess(const fs::path& script, const fs::path& data, std::string& printed) {
    std::string error;
    auto options = ScriptOptions(script, error);
    if (!options) {
        printed = error;
        return 2;
    }
    options->dataDir = data;
    std::ostringstream out;
    int status;
    {
        engine::World world(app::MakeWorldOptions(*options));
        engine::Console console(world, out, engine::ConsoleOptions{options->frameTime, options->strict});
        world.LoadScene(options->scene ? *options->scene : app::kFirstScene);
        std::ifstream in(script);
        status = console.RunScript(in);
        world.settings().Flush();
    }
    printed = out.str();
    return status;
}

struct QuietStderr {
    QuietStderr() { engine::DefaultLog().SetEchoToStderr(false); }
    ~QuietStderr() { engine::DefaultLog().SetEchoToStderr(true); }
};

void ExpectNoLeaks() {
#ifdef GLOOMHOLD_ASAN
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "LeakSanitizer found leaks (report above)";
#endif
}

}  // namespace

// The scripts in groups that run side by side; each group is its own long process.
struct ScriptGroup {
    const char* name;
    std::vector<std::string> folders;
    friend void PrintTo(const ScriptGroup& g, std::ostream* os) { *os << g.name; }
};

class LongPlay : public ::testing::TestWithParam<ScriptGroup> {};

TEST_P(LongPlay, EveryWalkthroughFiftyTimesInOneProcessWithoutGrowth) {
    const auto scripts = Walkthroughs(GetParam().folders);
    ASSERT_FALSE(scripts.empty()) << "no scripts in the " << GetParam().name << " group";
    QuietStderr quiet;
    const fs::path data = fs::temp_directory_path() / ("gloomhold-long-play-" + std::to_string(::getpid()) + GetParam().name);
    const int rounds = Rounds();
    std::vector<size_t> heap;
    for (int round = 1; round <= rounds; ++round) {
        for (const auto& script : scripts) {
            fs::remove_all(data);
            std::string printed;
            const int status = PlayInProcess(script, data, printed);
            ASSERT_EQ(status, 0) << "round " << round << ", " << script.filename() << " printed:\n" << printed;
        }
        heap.push_back(HeapInUse());
    }
    fs::remove_all(data);

    const long long first = static_cast<long long>(heap.front());
    const long long most = static_cast<long long>(*std::max_element(heap.begin(), heap.end()));
    EXPECT_LE(most - first, kHeapSlack) << "the heap grew from " << first << " to " << most << " bytes";
    std::cout << "[ figures  ] " << scripts.size() << " walkthroughs x " << rounds << " rounds; heap after round 1: "
              << first << " bytes, largest after a later round: " << most << " (" << (most - first) << ")\n";
    ::testing::Test::RecordProperty("walkthroughs", static_cast<int>(scripts.size()));
    ::testing::Test::RecordProperty("heapGrowthBytes", static_cast<int>(most - first));
    ExpectNoLeaks();
}

INSTANTIATE_TEST_SUITE_P(Scripts, LongPlay,
                         ::testing::Values(ScriptGroup{"ChapterOne", {"chapter1"}},
                                           ScriptGroup{"ChapterTwo", {"chapter2"}},
                                           ScriptGroup{"MenusAdsAndWholeGame",
                                                       {"frontend", "ads", "gameplay", "fullgame", "platform"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LongPlayScenes, ScenesLoadBackAndForthAThousandTimes) {
    QuietStderr quiet;
    const fs::path data = fs::temp_directory_path() / ("gloomhold-scene-loads-" + std::to_string(::getpid()));
    fs::remove_all(data);
    app::Options options;
    options.dataDir = data;
    std::vector<size_t> heap;
    std::vector<size_t> objects;
    {
        engine::World world(app::MakeWorldOptions(options));
        std::ostringstream out;
        engine::Console console(world, out);
        const char* scenes[] = {"MainMenu", "Gameplay"};
        for (int load = 0; load < 1000; ++load) {
            ASSERT_TRUE(console.RunLine(std::string("load ") + scenes[load % 2])) << out.str();
            ASSERT_TRUE(console.RunLine("frames 2")) << out.str();
            if (load % 2 == 1) {
                heap.push_back(HeapInUse());
                objects.push_back(world.objects().size());
            }
            out.str({});
        }
        EXPECT_EQ(world.sceneLoads(), 1000u);
    }
    fs::remove_all(data);
    EXPECT_EQ(*std::min_element(objects.begin(), objects.end()), *std::max_element(objects.begin(), objects.end()))
        << "objects pile up across loads";
    // The first round trip warms up caches that are then reused.
    const long long first = static_cast<long long>(heap.front());
    const long long most = static_cast<long long>(*std::max_element(heap.begin() + 1, heap.end()));
    EXPECT_LE(most - first, kHeapSlack) << "the heap grew from " << first << " to " << most << " bytes";
    std::cout << "[ figures  ] 1000 loads; heap after the first round trip: " << first
              << " bytes, largest later: " << most << " (" << (most - first) << "), objects " << objects.front() << "\n";
    ExpectNoLeaks();
}
