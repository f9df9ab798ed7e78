// The analytics service, as a local offline back end named "Gloomhold Analytics": an
// asynchronous check of its dependencies, a default application handle, and events logged by
// name. Events are appended as JSON lines to analytics_events.jsonl in the world's data folder
// (kept in memory only when the world has none) and are always kept in memory for the console.
//
// The dependency check completes on a worker thread with the configured status (available unless
// set otherwise); a held check waits until it is released, so tests can raise events before it
// completes. An AnalyticsServicePump on a long-lived object waits for started checks at the end of
// its per-frame step, so a check started in a frame has completed when that frame ends: runs and
// their logs stay repeatable. Everything but the check's completion and DefaultApp is for the main
// thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "component.h"

namespace engine::analytics {

enum class DependencyStatus { Available, Disabled, Invalid, Missing, Permission, UpdateRequired, Updating, Other };
// "available", "disabled", "invalid", "missing", "permission", "update required", "updating", "other"
const char* StatusName(DependencyStatus s);
// Reads those names; "update-required" and "updaterequired" are accepted too.
std::optional<DependencyStatus> ParseStatus(std::string_view text);

struct App {
    std::string name;
    std::string appId;
};
using AppHandle = std::shared_ptr<const App>;

// An application handle that a worker thread may store while the main thread reads it.
class AppSlot {
public:
    void Store(AppHandle h) {
        std::lock_guard lock(mutex_);
        handle_ = std::move(h);
    }
    AppHandle Load() const {
        std::lock_guard lock(mutex_);
        return handle_;
    }

private:
    mutable std::mutex mutex_;
    AppHandle handle_;
};

class AnalyticsService {
public:
    static constexpr const char* kName = "Gloomhold Analytics";
    static constexpr const char* kEventsFile = "analytics_events.jsonl";

    AnalyticsService();   // takes the app id and the data folder of the current world
    ~AnalyticsService();  // waits for running checks
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    const std::string& name() const { return name_; }
    AppHandle DefaultApp() const { return app_; }  // any thread

    // Checks, and where it can fixes, the dependencies; `done` runs later on a worker thread.
    using CheckDone = std::function<void(DependencyStatus)>;
    void CheckAndFixDependenciesAsync(CheckDone done);

    // What checks report, and holding them back.
    void SetStatus(DependencyStatus s) { status_ = s; }
    DependencyStatus status() const { return status_; }
    void Hold(bool on);  // releasing starts the held checks
    bool held() const { return held_; }
    size_t checksHeld() const { return heldChecks_.size(); }
    // Blocks until every started check has completed (tests, the console).
    void WaitForChecks();

    void LogEvent(const std::string& eventName);
    // The last kRecentEvents events, oldest first: a long session must not grow without end (the
    // events file keeps them all).
    static constexpr size_t kRecentEvents = 256;
    const std::deque<std::string>& events() const { return events_; }
    uint64_t eventsLogged() const { return eventsLogged_; }
    // Empty when events are kept in memory only. Only a regular file is written (a link at the
    // name is replaced by one); past kMaxFileBytes it becomes NAME.1 and a new file starts.
    const std::filesystem::path& eventsFile() const { return file_; }
    static constexpr std::uintmax_t kMaxFileBytes = 4u << 20;

    // Called with each event as it is logged; the id removes it.
    int AddListener(std::function<void(const std::string&)> listener);
    void RemoveListener(int id);

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    void Start(CheckDone done);
    void JoinFinished();
    void Append(const std::string& eventName);
    bool OpenFile();

    std::string name_ = kName;
    AppHandle app_;
    DependencyStatus status_ = DependencyStatus::Available;
    bool held_ = false;
    std::vector<CheckDone> heldChecks_;
    std::vector<Worker> workers_;
    std::deque<std::string> events_;
    uint64_t eventsLogged_ = 0;
    std::filesystem::path file_;
    int fd_ = -1;
    std::uintmax_t fileBytes_ = 0;
    bool fileFailed_ = false;
    std::vector<std::pair<int, std::function<void(const std::string&)>>> listeners_;
    int nextListener_ = 1;
};

// For the main thread; a new world gets a fresh service.
AnalyticsService& Analytics();

class AnalyticsServicePump : public Component {
public:
    void OnFrame() override { Analytics().WaitForChecks(); }
    static void Describe(TypeBuilder<AnalyticsServicePump>& t);
};

}  // namespace engine::analytics
