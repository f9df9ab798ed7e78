// Player preferences and small persistent state (volumes, sensitivity, "seen intro" flags): an
// in-memory key-value store that a background thread saves crash-safely to <data dir>/settings.dat.
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "log.h"

namespace engine {

// $XDG_DATA_HOME/gloomhold, else ~/.local/share/gloomhold (the app's --data-dir overrides it).
std::filesystem::path DefaultDataDir();

// All methods are for the main thread. The log must outlive the store.
class SettingsStore {
public:
    enum class Type { Int, Float, String };
    // Steps of one save, for tests that inject failures.
    enum class SaveStep { CreateFolder, OpenTemp, WriteTemp, SyncTemp, Backup, Rename, SyncFolder };
    // Returns true to make that step fail (as with EIO). Runs on the writer thread.
    using FaultHook = std::function<bool(SaveStep)>;

    static constexpr double kSaveDelaySeconds = 1.0;

    explicit SettingsStore(Log& log);
    ~SettingsStore();  // Flush(), then stops the writer thread
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Creates the folder, locks it, loads settings.dat (or its backup) and starts the writer.
    // Values set before Open are replaced by the loaded ones. When another process holds the
    // folder's lock (a second copy of the game), the store loads but never writes there.
    void Open(const std::filesystem::path& dataDir);
    // False when another copy of the game holds the data folder: nothing is saved.
    bool Saves() const { return saves_; }
    // A line to show the player, once: another copy holds the folder, or saving keeps failing.
    std::optional<std::string> TakeNotice();

    bool HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }
    // Absent or stored with another type -> def.
    int GetInt(std::string_view key, int def) const;
    float GetFloat(std::string_view key, float def) const;
    std::string GetString(std::string_view key, std::string_view def) const;
    std::optional<Type> TypeOf(std::string_view key) const;
    std::vector<std::string> Keys() const;  // sorted

    // Cheap enough for every frame: an existing key is updated in place with no allocation (a
    // longer string may grow its buffer), and setting the value it already has changes nothing.
    void SetInt(std::string_view key, int v);
    void SetFloat(std::string_view key, float v);
    void SetString(std::string_view key, std::string_view v);

    // Once per frame with a growing real clock: queues a save once an unsaved change has been
    // pending for kSaveDelaySeconds, so at most about a second of changes can be lost.
    void Tick(double realSeconds);
    // The same by the wall clock alone, for a console idle between commands (no frames run).
    void TickWallClock();
    // Queues a save of any unsaved change now (scene load, app pause). Does not wait.
    void RequestSave();
    // Saves any unsaved change and waits until the writer is done (quit).
    void Flush();
    // True from a change until its save is queued (and again after a save failed).
    bool HasUnsavedChanges() const { return dirty_; }

    std::filesystem::path FilePath() const;
    void SetFaultHookForTests(FaultHook hook);

    // Told of every change of a value (not of a set to the value it already has): the recording
    // of play writes the ones the window makes itself.
    std::function<void(std::string_view key)> changeWatcher;
    // How many saves have been queued so far: a recording is written out at each.
    uint64_t savesQueued() const { return savesQueued_; }

    // The storage, public for the file codec.
    using Stored = std::variant<int, float, std::string>;  // index matches Type
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    using Map = std::unordered_map<std::string, Stored, KeyHash, std::equal_to<>>;

private:
    struct Writer;

    template <class T, class In>
    void SetValue(std::string_view key, In v);
    bool LoadOrMoveAside(const std::filesystem::path& file);
    bool LockFolder();
    void TidyFolder();
    void CollectWriterFailure();
    void QueueSave();
    void Close();

    Log& log_;
    std::filesystem::path dir_;
    Map values_;
    bool dirty_ = false;
    uint64_t savesQueued_ = 0;
    std::optional<double> dirtySince_;  // first Tick that saw the current unsaved change
    std::optional<std::chrono::steady_clock::time_point> dirtySinceWall_;
    bool saves_ = true;
    int lockFd_ = -1;
    std::optional<std::string> notice_;
    FaultHook faultHook_;
    std::unique_ptr<Writer> writer_;
};

}  // namespace engine
