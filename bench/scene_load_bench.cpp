// Loading the Gameplay scene with all twenty levels (read the files, parse, build the objects and
// run their creation steps) against parsing the same text alone with the loader's JSON parser.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "ads/ad_ids.h"
#include "gameplay_fixture.h"
#include "log.h"
#include "world.h"

namespace {

std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The scene file and the part files it includes.
std::vector<std::string> GameplayTexts() {
    const auto dir = bench::AssetsDir() / "scenes";
    std::vector<std::string> texts{ReadText(dir / "Gameplay.json")};
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(dir / "Gameplay", ec))
        if (e.path().extension() == ".json") texts.push_back(ReadText(e.path()));
    return texts;
}

}  // namespace

static void BM_SceneLoad_Gameplay(benchmark::State& state) {
    engine::DefaultLog().SetEchoToStderr(false);
    Ad_Ids::SetAssetsFolder(bench::AssetsDir());
    engine::WorldOptions options;
    options.sceneDir = bench::AssetsDir() / "scenes";
    std::unique_ptr<engine::World> world;
    size_t objects = 0;
    for (auto _ : state) {
        // Freeing the last load is not part of this one.
        state.PauseTiming();
        world.reset();
        world = std::make_unique<engine::World>(options);
        state.ResumeTiming();
        world->LoadScene("Gameplay");
        if (!world->ApplyPendingLoad()) state.SkipWithError("Gameplay did not load");
        objects = world->objects().size();
    }
    state.counters["objects"] = double(objects);
}
BENCHMARK(BM_SceneLoad_Gameplay)->Unit(benchmark::kMillisecond);

static void BM_SceneLoad_ParseOnly(benchmark::State& state) {
    const auto texts = GameplayTexts();
    size_t bytes = 0;
    for (const auto& t : texts) bytes += t.size();
    for (auto _ : state) {
        for (const auto& t : texts) {
            auto doc = nlohmann::json::parse(t.begin(), t.end(), nullptr, false, true);
            benchmark::DoNotOptimize(doc);
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}
BENCHMARK(BM_SceneLoad_ParseOnly)->Unit(benchmark::kMillisecond);
