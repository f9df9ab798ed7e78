// The settings store: one set against a bare std::unordered_map assignment, and the menu's
// per-frame volume writes (both sliders, every frame, while the player drags them) against a store
// that rewrites its file on every write and one that commits every write to SQLite.
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/data_controller.h"
#include "log.h"
#include "settings_store.h"
#include "world.h"

namespace fs = std::filesystem;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// What a player's store holds after a while: progress of both chapters, coins, characters, volumes.
std::vector<std::string> TypicalKeys() {
    std::vector<std::string> keys{"CurrentMode", "CurrentLevel", "CurrentPlayer", "TotalCoins", "OpenModesPanel",
                                  "ModeClickedFirstTime", "SoundVolume", "MusicVolume"};
    for (int m = 0; m < 2; ++m) {
        keys.push_back("CurrentModeUnlocked" + std::to_string(m));
        keys.push_back("Mode" + std::to_string(m) + "LastUnlockedLevel");
        for (int l = 0; l < 10; ++l) keys.push_back("Mode" + std::to_string(m) + "Level" + std::to_string(l));
    }
    for (int p = 0; p < 4; ++p) keys.push_back("PlayerUnlocked" + std::to_string(p));
    return keys;
}

// A fresh folder for one benchmark's files (under TMPDIR, which bench/run puts on the build's
// disk), removed afterwards.
struct TempFolder {
    fs::path path;
    explicit TempFolder(const std::string& name)
        : path(fs::temp_directory_path() / ("gloomhold-bench-" + std::to_string(::getpid()) + "-" + name)) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Dragging a slider: the value changes every frame.
inline float SliderValue(int64_t frame) { return (frame & 1) ? 0.25f : 0.75f; }

// The plain store: everything in a map, the whole file written again at each set.
class RewritingStore {
public:
    explicit RewritingStore(fs::path file) : file_(std::move(file)) {}
    void SetFloat(const std::string& key, float v) {
        values_[key] = v;
        std::ofstream out(file_, std::ios::trunc);
        for (const auto& [k, value] : values_) out << k << '\t' << value << '\n';
    }

private:
    fs::path file_;
    std::map<std::string, float> values_;
};

// Every set is its own SQLite transaction, with the library's default durability.
class SqliteStore {
public:
    explicit SqliteStore(const fs::path& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) return;
        sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value)", nullptr, nullptr,
                     nullptr);
        sqlite3_prepare_v2(db_,
                           "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, &upsert_, nullptr);
    }
    ~SqliteStore() {
        sqlite3_finalize(upsert_);
        sqlite3_close(db_);
    }
    bool ok() const { return upsert_ != nullptr; }
    void SetFloat(const std::string& key, float v) {
        sqlite3_bind_text(upsert_, 1, key.data(), int(key.size()), SQLITE_STATIC);
        sqlite3_bind_double(upsert_, 2, v);
        sqlite3_step(upsert_);
        sqlite3_reset(upsert_);
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
};

}  // namespace

static void BM_Settings_Set(benchmark::State& state) {
    engine::SettingsStore store(engine::DefaultLog());
    for (const auto& k : TypicalKeys()) store.SetFloat(k, 1.0f);
    const std::string key = "MusicVolume";
    int64_t i = 0;
    for (auto _ : state) store.SetFloat(key, SliderValue(++i));
    benchmark::DoNotOptimize(store.GetFloat(key, 0));
}
BENCHMARK(BM_Settings_Set);

static void BM_Settings_UnorderedMapAssign(benchmark::State& state) {
    std::unordered_map<std::string, float> map;
    for (const auto& k : TypicalKeys()) map[k] = 1.0f;
    const std::string key = "MusicVolume";
    int64_t i = 0;
    for (auto _ : state) {
        map[key] = SliderValue(++i);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(map[key]);
}
BENCHMARK(BM_Settings_UnorderedMapAssign);

// The game's store, opened on a data folder with its writer thread, ticked once per frame: saves
// are queued every second of frames and written by the writer. The save steps record the thread
// they run on, to show that none of the disk work is done on the frame thread.
static void BM_VolumeWrites_SettingsStore(benchmark::State& state) {
    TempFolder dir("store");
    engine::WorldOptions options;
    options.dataDir = dir.path;
    engine::World world(options);
    engine::SettingsStore& store = world.settings();
    for (const auto& k : TypicalKeys()) store.SetFloat(k, 1.0f);
    const std::thread::id frameThread = std::this_thread::get_id();
    std::atomic<int> onFrameThread{0}, offFrameThread{0};
    store.SetFaultHookForTests([&](engine::SettingsStore::SaveStep) {
        (std::this_thread::get_id() == frameThread ? onFrameThread : offFrameThread)++;
        return false;
    });
    double clock = 0;
    int64_t i = 0;
    for (auto _ : state) {
        const float v = SliderValue(++i);
        DataController::SetSoundVolume(v);
        DataController::SetMusicVolume(v);
        store.Tick(clock += kFrame);
    }
    store.Flush();
    state.counters["save_steps_on_frame_thread"] = onFrameThread.load();
    state.counters["save_steps_on_writer_thread"] = offFrameThread.load();
    store.SetFaultHookForTests({});
}
BENCHMARK(BM_VolumeWrites_SettingsStore);

static void BM_VolumeWrites_RewriteFile(benchmark::State& state) {
    TempFolder dir("rewrite");
    RewritingStore store(dir.path / "settings.txt");
    for (const auto& k : TypicalKeys()) store.SetFloat(k, 1.0f);
    int64_t i = 0;
    for (auto _ : state) {
        const float v = SliderValue(++i);
        store.SetFloat("SoundVolume", v);
        store.SetFloat("MusicVolume", v);
    }
}
BENCHMARK(BM_VolumeWrites_RewriteFile);

static void BM_VolumeWrites_Sqlite(benchmark::State& state) {
    TempFolder dir("sqlite");
    SqliteStore store(dir.path / "settings.db");
    if (!store.ok()) {
        state.SkipWithError("cannot open the SQLite database");
        return;
    }
    for (const auto& k : TypicalKeys()) store.SetFloat(k, 1.0f);
    int64_t i = 0;
    for (auto _ : state) {
        const float v = SliderValue(++i);
        store.SetFloat("SoundVolume", v);
        store.SetFloat("MusicVolume", v);
    }
}
BENCHMARK(BM_VolumeWrites_Sqlite);
