// gloomhold_walkthroughs: every level walkthrough script, headless and strict, one after another in
// this one process, each with a fresh world and data folder as the game would start. Prints one line
// per script (PASS/FAIL, game seconds covered) and a total line:
//   total <tab> scripts <tab> failed <tab> game seconds <tab> wall seconds <tab> peak resident MB
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ads/ad_ids.h"
#include "console.h"
#include "gameplay_fixture.h"
#include "log.h"
#include "options.h"
#include "settings_store.h"
#include "world.h"

namespace fs = std::filesystem;

namespace {

// Options of a "#! args: ..." line, as the script test passes them to the executable.
app::Options ScriptOptions(const fs::path& script) {
    std::ifstream in(script);
    std::string line;
    std::vector<std::string> args{"--headless"};
    while (std::getline(in, line)) {
        if (line.rfind("#! args:", 0) != 0) continue;
        std::istringstream words(line.substr(8));
        for (std::string w; words >> w;) args.push_back(w);
    }
    std::string error;
    auto options = app::ParseOptions(args, error);
    if (!options) std::fprintf(stderr, "%s: %s\n", script.string().c_str(), error.c_str());
    return options ? *options : app::Options{};
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<fs::path> scripts;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        for (auto& e : fs::recursive_directory_iterator(argv[i], ec))
            if (e.path().extension() == ".script") scripts.push_back(e.path());
    }
    std::sort(scripts.begin(), scripts.end());
    if (scripts.empty()) {
        std::fprintf(stderr, "usage: gloomhold_walkthroughs SCRIPT_FOLDER...\n");
        return 2;
    }
    engine::DefaultLog().SetEchoToStderr(false);
    Ad_Ids::SetAssetsFolder(bench::AssetsDir());
    const fs::path dataRoot = fs::temp_directory_path() / ("gloomhold-walk-" + std::to_string(::getpid()));

    int failed = 0;
    double gameSeconds = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const fs::path& script : scripts) {
        const app::Options options = ScriptOptions(script);
        engine::WorldOptions wo;
        wo.sceneDir = bench::AssetsDir() / "scenes";
        wo.dataDir = dataRoot / script.stem();
        wo.seed = options.seed;
        fs::remove_all(wo.dataDir);
        fs::create_directories(wo.dataDir);
        std::ostringstream out;
        int status = 0;
        double covered = 0;
        {
            engine::World world(wo);
            engine::Console console(world, out, engine::ConsoleOptions{options.frameTime, true});
            world.LoadScene(options.scene ? *options.scene : app::kFirstScene);
            std::ifstream in(script);
            status = console.RunScript(in);
            world.settings().Flush();
            covered = world.realTime();
        }
        gameSeconds += covered;
        if (status != 0) ++failed;
        std::printf("%s\t%s\t%.1f\n", status == 0 ? "PASS" : "FAIL", (script.parent_path().filename() / script.filename()).string().c_str(), covered);
        if (status != 0) {
            // The last lines say why.
            std::string text = out.str();
            size_t cut = text.size();
            for (int n = 0; n < 6 && cut > 0 && cut != std::string::npos; ++n) cut = text.rfind('\n', cut - 1);
            std::printf("%s\n", text.substr(cut == std::string::npos ? 0 : cut).c_str());
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::error_code ec;
    fs::remove_all(dataRoot, ec);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("total\t%zu\t%d\t%.1f\t%.3f\t%.1f\n", scripts.size(), failed, gameSeconds, wall,
                usage.ru_maxrss / 1024.0);
    return 0;
}
