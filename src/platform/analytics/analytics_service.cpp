// The analytics service back end: dependency checks on worker threads and events as JSON lines.
#include "platform/analytics/analytics_service.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>

#include <nlohmann/json.hpp>

#include "log.h"
#include "platform/ads/world_bound.h"
#include "regular_file.h"
#include "world.h"

namespace engine::analytics {

namespace {
// Reports a configurable dependency status from worker threads, and records events in memory, in a
// file of JSON lines and to listeners. A check either starts a thread at once or waits in a held
// list until Hold(false) starts it. LogEvent keeps the recent names, appends to the file, then
// calls the listeners, so a file failure does not stop the other two. The file is opened on the
// first event and given up after an error. One service exists per world, and its destructor joins
// the started threads.
constexpr DependencyStatus kAll[] = {DependencyStatus::Available,  DependencyStatus::Disabled,
                                     DependencyStatus::Invalid,    DependencyStatus::Missing,
                                     DependencyStatus::Permission, DependencyStatus::UpdateRequired,
                                     DependencyStatus::Updating,   DependencyStatus::Other};

// Drops spaces, hyphens and underscores and lowers the case, so "Update-Required" and "update
// required" both become "updaterequired". The cast to unsigned char is needed because tolower is
// undefined for negative values other than EOF.
std::string Squeeze(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '-' && c != '_') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

const char* StatusName(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available: return "available";
        case DependencyStatus::Disabled: return "disabled";
        case DependencyStatus::Invalid: return "invalid";
        case DependencyStatus::Missing: return "missing";
        case DependencyStatus::Permission: return "permission";
        case DependencyStatus::UpdateRequired: return "update required";
        case DependencyStatus::Updating: return "updating";
        case DependencyStatus::Other: return "other";
    }
    return "other";
}

std::optional<DependencyStatus> ParseStatus(std::string_view text) {
    const std::string key = Squeeze(text);
    // Goes through kAll, so a status missing from that table has a name but cannot be parsed.
    // Empty text matches no name and gives no status.
    for (DependencyStatus s : kAll)
        if (key == Squeeze(StatusName(s))) return s;
    return std::nullopt;
}

AnalyticsService::AnalyticsService() {
    std::string appId = "com.gloomhold.game";
    if (World::HasCurrent()) {
        const WorldOptions& o = World::Current().options();
        appId = o.appId;
        // Without a world or a data directory file_ stays empty, and Append then skips writing, so
        // events are kept in memory only.
        if (!o.dataDir.empty()) file_ = o.dataDir / kEventsFile;
    }
    app_ = std::make_shared<const App>(App{name_, appId});
}

AnalyticsService::~AnalyticsService() {
    // Held checks never complete: their requester is going away with the world.
    heldChecks_.clear();
    // Destroying a std::thread that is still joinable ends the process, so started checks are
    // joined before the members go.
    WaitForChecks();
    if (fd_ >= 0) ::close(fd_);
}

void AnalyticsService::CheckAndFixDependenciesAsync(CheckDone done) {
    // Each new request clears away finished workers, so they do not pile up when nobody calls
    // WaitForChecks.
    JoinFinished();
    if (held_) heldChecks_.push_back(std::move(done));
    else Start(std::move(done));
}

void AnalyticsService::Start(CheckDone done) {
    auto finished = std::make_shared<std::atomic<bool>>(false);
    // Copied on the calling thread, so the worker never reads status_ itself. A held check
    // therefore reports the status at its release, not at its request.
    const DependencyStatus status = status_;
    std::thread t([done = std::move(done), status, finished] {
        if (done) done(status);
        // Stored last with release order and read with acquire in JoinFinished, so a worker seen
        // as finished has returned from its callback and joins almost at once.
        finished->store(true, std::memory_order_release);
    });
    workers_.push_back(Worker{std::move(t), std::move(finished)});
}

void AnalyticsService::Hold(bool on) {
    held_ = on;
    if (on) return;
    // Moved out and then cleared, because a moved-from container has unspecified contents. Checks
    // that started before the hold are not affected by it.
    auto waiting = std::move(heldChecks_);
    heldChecks_.clear();
    for (auto& done : waiting) Start(std::move(done));
}

void AnalyticsService::JoinFinished() {
    std::erase_if(workers_, [](Worker& w) {
        if (!w.finished->load(std::memory_order_acquire)) return false;
        w.thread.join();
        return true;
    });
}

// Blocks until the started checks are done. Held checks have no thread yet and are not waited for.
void AnalyticsService::WaitForChecks() {
    for (auto& w : workers_)
        if (w.thread.joinable()) w.thread.join();
    workers_.clear();
}

void AnalyticsService::LogEvent(const std::string& eventName) {
    ++eventsLogged_;
    // Drops the oldest name at the limit while eventsLogged_ keeps counting: five events past the
    // limit, the list is still full and the next sequence number is the limit plus six.
    if (events_.size() == kRecentEvents) events_.pop_front();
    events_.push_back(eventName);
    Append(eventName);
    // A listener may remove itself (or others) while being called: walk a copy.
    auto listeners = listeners_;
    // As a copy is walked, a listener removed during this event may still be called for it; the
    // removal counts from the next event.
    for (auto& [id, fn] : listeners)
        if (fn) fn(eventName);
}

bool AnalyticsService::OpenFile() {
    std::string why;
    bool replacedLink = false;
    fd_ = OpenRegularForAppend(file_, why, replacedLink);
    if (fd_ < 0) {
        // Append checks this flag first, so a failed open is logged once instead of on each event.
        fileFailed_ = true;
        DefaultLog().Error(name_ + ": cannot write events to " + file_.string() + ": " + why +
                           "; they are kept in memory only");
        return false;
    }
    // Starts from the size of what is already there, so content from earlier runs counts towards
    // the limit.
    fileBytes_ = OpenFileSize(fd_);
    if (replacedLink) DefaultLog().Error(name_ + ": " + file_.string() + " was a link; replaced it with a file");
    return true;
}

void AnalyticsService::Append(const std::string& eventName) {
    if (file_.empty() || fileFailed_) return;
    if (fd_ < 0 && !OpenFile()) return;
    nlohmann::json entry = {{"seq", eventsLogged_},
                            {"event", eventName},
                            {"app", app_->appId},
                            {"time", World::HasCurrent() ? World::Current().realTime() : 0.0}};
    // dump() without an indent gives one line and escapes line breaks inside strings, so each
    // event takes exactly one line.
    const std::string line = entry.dump() + '\n';
    // With a limit of 100 bytes, a 90-byte file and a 20-byte line rotate first. An empty file
    // takes a line of any length, as rotating would not make it fit.
    if (fileBytes_ > 0 && fileBytes_ + line.size() > kMaxFileBytes) {
        ::close(fd_);
        fd_ = -1;
        RotateToPrevious(file_);
        if (!OpenFile()) return;
    }
    // One write, unbuffered: an event survives a crash right after it.
    std::string_view rest = line;
    while (!rest.empty()) {
        // A write may take part of the line: if 45 of 60 bytes go out, the loop continues with the
        // other 15. An interrupted call is repeated, and a result of zero counts as failure so the
        // loop cannot spin.
        const ssize_t n = ::write(fd_, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fileFailed_ = true;
            DefaultLog().Error(name_ + ": writing " + file_.string() + " failed; events are kept in memory only");
            return;
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
        fileBytes_ += static_cast<std::uintmax_t>(n);
    }
}

int AnalyticsService::AddListener(std::function<void(const std::string&)> listener) {
    listeners_.emplace_back(nextListener_, std::move(listener));
    // Returns the id just stored and then advances it, so ids are not reused after a removal.
    return nextListener_++;
}

void AnalyticsService::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

namespace {
WorldBound<AnalyticsService>& Holder() {
    static WorldBound<AnalyticsService> holder;
    return holder;
}
}  // namespace

// The holder makes a new service when the current world changes, so a reference from here must not
// be kept across worlds.
AnalyticsService& Analytics() { return Holder().Get(); }

void AnalyticsServicePump::Describe(TypeBuilder<AnalyticsServicePump>&) {}
ENGINE_COMPONENT(AnalyticsServicePump)

}  // namespace engine::analytics
