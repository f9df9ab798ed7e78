// Loading the Gameplay scene with all twenty levels (read the files, parse, build the objects and
// run their creation steps) against parsing the same text alone with the loader's JSON parser; and
// the loader's cost per object as a scene grows: one, ten and a hundred switched-off copies of the
// whole Gameplay content in one scene text (ids renamed per copy, so every reference still
// resolves inside its copy), parsed and built.
#include <sys/resource.h>

#include <filesystem>
#include <functional>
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

long MinorFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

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

using nlohmann::json;

json ParseScene(const std::string& text) { return json::parse(text.begin(), text.end(), nullptr, false, true); }

// The Gameplay scene with its part files put in place, as one document.
json InlinedGameplay() {
    const auto dir = bench::AssetsDir() / "scenes";
    json doc = ParseScene(ReadText(dir / "Gameplay.json"));
    std::function<void(json&)> inline_parts = [&](json& list) {
        json out = json::array();
        for (auto& entry : list) {
            if (entry.is_object() && entry.contains("include")) {
                json part = ParseScene(ReadText(dir / entry["include"].get<std::string>()));
                for (auto it = part["templates"].begin(); it != part["templates"].end(); ++it) doc["templates"][it.key()] = *it;
                inline_parts(part["objects"]);
                for (auto& o : part["objects"]) out.push_back(std::move(o));
                continue;
            }
            if (entry.is_object() && entry.contains("children")) inline_parts(entry["children"]);
            out.push_back(std::move(entry));
        }
        list = std::move(out);
    };
    inline_parts(doc["objects"]);
    return doc;
}

// Gives every id and every "@id" reference of one copy its own suffix.
void RenameIds(json& j, const std::string& suffix) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "id" && it->is_string()) *it = it->get<std::string>() + suffix;
            else RenameIds(*it, suffix);
        }
    } else if (j.is_array()) {
        for (auto& e : j) RenameIds(e, suffix);
    } else if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (!s.empty() && s[0] == '@') j = s + suffix;
    }
}

std::string ScaledSceneText(int copies) {
    const json base = InlinedGameplay();
    json doc = json::object();
    doc["name"] = "Scaled";
    doc["templates"] = base["templates"];
    doc["objects"] = json::array();
    for (int k = 0; k < copies; ++k) {
        json objects = base["objects"];
        RenameIds(objects, "_c" + std::to_string(k));
        doc["objects"].push_back({{"name", "Copy" + std::to_string(k)}, {"active", false}, {"children", std::move(objects)}});
    }
    return doc.dump();
}

}  // namespace

static void BM_SceneLoad_PerObject(benchmark::State& state) {
    engine::DefaultLog().SetEchoToStderr(false);
    Ad_Ids::SetAssetsFolder(bench::AssetsDir());
    const int copies = int(state.range(0));
    const std::string text = ScaledSceneText(copies);
    std::unique_ptr<engine::World> world;
    size_t objects = 0;
    long faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        world.reset();
        world = std::make_unique<engine::World>();
        const long before = MinorFaults();
        state.ResumeTiming();
        if (!world->LoadSceneFromText("Scaled", text)) state.SkipWithError("the scaled scene did not load");
        objects = world->objects().size();
        state.PauseTiming();
        faults += MinorFaults() - before;
        state.ResumeTiming();
    }
    state.counters["objects"] = double(objects);
    // Pages the load touched for the first time: memory the heap had to ask the system for.
    state.counters["faults_per_load"] = double(faults) / double(state.iterations());
}
BENCHMARK(BM_SceneLoad_PerObject)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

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
