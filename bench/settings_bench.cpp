// The settings store: one set against a bare std::unordered_map assignment, and the menu's
// per-frame volume writes (both sliders, every frame, while the player drags them) against a store
// that defers its saves to a writer thread in the same way but keeps and writes a JSON document.
#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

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

// The general-purpose alternative with the same shape as the game's store: values in a JSON
// document, a save queued once a change is a second old and written by a writer thread of its own
// (the document serialised as JSON text, temporary file, fsync, rename). Everything the frame
// thread does, setting and ticking, is what the menu's writes cost it.
class JsonDeferredStore {
public:
    explicit JsonDeferredStore(fs::path file) : file_(std::move(file)), writer_([this] { WriterLoop(); }) {}
    ~JsonDeferredStore() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        writer_.join();
    }
    void SetFloat(const char* key, float v) {
        values_[key] = v;
        if (!dirty_) changedAt_ = now_;
        dirty_ = true;
    }
    void Tick(double now) {
        now_ = now;
        if (!dirty_ || now - changedAt_ < 1.0) return;
        {
            std::lock_guard lock(mutex_);
            if (pending_) return;  // the writer is still busy: try next frame
            snapshot_ = values_;
            pending_ = true;
        }
        dirty_ = false;
        wake_.notify_one();
    }
    void Flush() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return !pending_; });
    }
    int saves() const { return saves_.load(); }

private:
    void WriterLoop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || pending_; });
            if (!pending_ && stop_) return;
            nlohmann::json doc = std::move(snapshot_);
            lock.unlock();
            Write(doc.dump());
            ++saves_;
            lock.lock();
            pending_ = false;
            done_.notify_all();
        }
    }
    void Write(const std::string& text) {
        const fs::path tmp = file_.string() + ".tmp";
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return;
        const bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size()) && ::fsync(fd) == 0;
        ::close(fd);
        if (ok) ::rename(tmp.c_str(), file_.c_str());
    }

    fs::path file_;
    nlohmann::json values_ = nlohmann::json::object();
    double now_ = 0, changedAt_ = 0;
    bool dirty_ = false;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    nlohmann::json snapshot_;
    bool pending_ = false, stop_ = false;
    std::atomic<int> saves_{0};
    std::thread writer_;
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
        store.SetFloat("SoundVolume", v);
        store.SetFloat("MusicVolume", v);
        store.Tick(clock += kFrame);
    }
    store.Flush();
    state.counters["save_steps_on_frame_thread"] = onFrameThread.load();
    state.counters["save_steps_on_writer_thread"] = offFrameThread.load();
    store.SetFaultHookForTests({});
}
BENCHMARK(BM_VolumeWrites_SettingsStore);

static void BM_VolumeWrites_JsonDeferred(benchmark::State& state) {
    TempFolder dir("json");
    JsonDeferredStore store(dir.path / "settings.json");
    for (const auto& k : TypicalKeys()) store.SetFloat(k.c_str(), 1.0f);
    double clock = 0;
    int64_t i = 0;
    for (auto _ : state) {
        const float v = SliderValue(++i);
        store.SetFloat("SoundVolume", v);
        store.SetFloat("MusicVolume", v);
        store.Tick(clock += kFrame);
    }
    store.Flush();
    state.counters["saves"] = store.saves();
}
BENCHMARK(BM_VolumeWrites_JsonDeferred);
