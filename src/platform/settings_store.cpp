// Settings store: value access on the main thread, the settings.dat format, loading with fallback
// to the backup, and the writer thread whose saves leave a complete file on disk at every instant.
#include "settings_store.h"

#include "regular_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <bit>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

namespace engine {
namespace fs = std::filesystem;

namespace {

// settings.dat: a header line "gloomhold-settings <version> <crc32 of body, 8 hex>", then one line
// per entry, sorted by key: "<i|f|s>\t<key>\t<value>" with \\, \n, \t and \r escaped in keys and
// strings. Floats are written shortest-exact, so they read back bit for bit.
constexpr std::string_view kFileName = "settings.dat";
constexpr std::string_view kMagic = "gloomhold-settings ";
constexpr unsigned kFormatVersion = 1;

// What one save writes: the first `count` entries. Those after it keep their strings' room for
// keys still to come, so that the frame thread's copy allocates nothing.
struct Snapshot {
    std::vector<std::pair<std::string, SettingsStore::Stored>> entries;
    size_t count = 0;
};
// The room the writer starts with: the game keeps a few dozen keys, most of them short.
constexpr size_t kRoomForKeys = 64, kRoomPerKey = 40;

// The checksum of the format: CRC-32 as zlib computes it (the same polynomial and bit order the
// format has always used, so files written before keep loading).
std::uint32_t Crc32(std::string_view data) {
    uLong crc = ::crc32(0L, Z_NULL, 0);
    // zlib takes a 32-bit length; a settings file is far smaller, but stay correct anyway.
    while (!data.empty()) {
        const uInt n = static_cast<uInt>(std::min<std::size_t>(data.size(), 1u << 30));
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(data.data()), n);
        data.remove_prefix(n);
    }
    return static_cast<std::uint32_t>(crc);
}

void AppendEscaped(std::string& out, std::string_view s) {
    for (char c : s) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
}

std::optional<std::string> Unescape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        if (++i == s.size()) return std::nullopt;
        switch (s[i]) {
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            default: return std::nullopt;
        }
    }
    return out;
}

template <class T>
bool ParseWhole(std::string_view s, T& v) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc{} && end == s.data() + s.size() && !s.empty();
}

// Sorted by key through a list of its entries: the snapshot keeps its order, so the next one
// copied into it finds each key's string where it was.
std::string Encode(const Snapshot& snapshot) {
    using Entry = decltype(snapshot.entries)::value_type;
    std::vector<const Entry*> sorted;
    sorted.reserve(snapshot.count);
    for (size_t i = 0; i < snapshot.count; ++i) sorted.push_back(&snapshot.entries[i]);
    std::sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    std::string body;
    for (const auto* entry : sorted) {
        const auto& [key, value] = *entry;
        body += "ifs"[value.index()];
        body += '\t';
        AppendEscaped(body, key);
        body += '\t';
        char num[32];
        if (const int* i = std::get_if<int>(&value)) {
            body.append(num, std::to_chars(num, num + sizeof num, *i).ptr);
        } else if (const float* f = std::get_if<float>(&value)) {
            body.append(num, std::to_chars(num, num + sizeof num, *f).ptr);
        } else {
            AppendEscaped(body, std::get<std::string>(value));
        }
        body += '\n';
    }
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", Crc32(body));
    return std::string(kMagic) + std::to_string(kFormatVersion) + ' ' + crc + '\n' + body;
}

// Returns why the data is not a valid settings file, or an empty string after filling `out`.
std::string Decode(std::string_view data, SettingsStore::Map& out) {
    const std::size_t headerEnd = data.find('\n');
    if (headerEnd == std::string_view::npos || !data.starts_with(kMagic))
        return "no settings header";
    const std::string_view header = data.substr(kMagic.size(), headerEnd - kMagic.size());
    const std::string_view body = data.substr(headerEnd + 1);
    const std::size_t space = header.find(' ');
    unsigned version = 0;
    std::uint32_t crc = 0;
    if (space == std::string_view::npos || !ParseWhole(header.substr(0, space), version)) {
        return "bad header";
    }
    if (version != kFormatVersion) return "unsupported format version " + std::to_string(version);
    const std::string_view crcText = header.substr(space + 1);
    const auto crcEnd = std::from_chars(crcText.data(), crcText.data() + crcText.size(), crc, 16);
    if (crcText.size() != 8 || crcEnd.ec != std::errc{} || crcEnd.ptr != crcText.end()) {
        return "bad header";
    }
    if (crc != Crc32(body)) return "checksum mismatch";

    SettingsStore::Map values;
    std::size_t lineNo = 1;
    for (std::string_view rest = body; !rest.empty(); ++lineNo) {
        const std::size_t eol = rest.find('\n');
        if (eol == std::string_view::npos) return "unterminated last line";
        const std::string_view line = rest.substr(0, eol);
        rest.remove_prefix(eol + 1);
        const std::string bad = "bad entry on line " + std::to_string(lineNo + 1);
        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab1 != 1 || tab2 == std::string_view::npos) return bad;
        const auto key = Unescape(line.substr(2, tab2 - 2));
        const std::string_view text = line.substr(tab2 + 1);
        if (!key) return bad;
        SettingsStore::Stored value;
        int i = 0;
        float f = 0;
        switch (line[0]) {
            case 'i':
                if (!ParseWhole(text, i)) return bad;
                value = i;
                break;
            case 'f':
                if (!ParseWhole(text, f)) return bad;
                value = f;
                break;
            case 's': {
                auto s = Unescape(text);
                if (!s) return bad;
                value = std::move(*s);
                break;
            }
            default: return bad;
        }
        values.insert_or_assign(std::move(*key), std::move(value));
    }
    out = std::move(values);
    return {};
}

enum class LoadResult { Ok, Missing, Corrupt };

// Far above any real settings file; a bigger one is damage, not something to read into memory.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

LoadResult LoadFile(const fs::path& file, SettingsStore::Map& out, std::string& why) {
    std::error_code ec;
    // Links are not followed: a planted one must not decide what the game loads or overwrites.
    const fs::file_status status = fs::symlink_status(file, ec);
    if (status.type() == fs::file_type::not_found) return LoadResult::Missing;
    // A folder or device in its place would throw on reading, or never end.
    if (!ec && !fs::is_regular_file(status)) {
        why = fs::is_symlink(status) ? "a link, not followed" : "not a regular file";
        return LoadResult::Corrupt;
    }
    std::string data;
    if (!ReadRegularFile(file, data, why, kMaxFileBytes)) {
        if (why.find("larger than") != 0) why = "cannot read it: " + why;
        return LoadResult::Corrupt;
    }
    why = Decode(data, out);
    return why.empty() ? LoadResult::Ok : LoadResult::Corrupt;
}

fs::path WithSuffix(const fs::path& p, std::string_view suffix) {
    fs::path out = p;
    out += suffix;
    return out;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool SyncPath(const fs::path& p, int flags) {
    const int fd = ::open(p.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;  // some filesystems
    const int err = errno;
    ::close(fd);
    errno = err;
    return ok;
}

// False only for something seen there that is not a regular file.
bool IsRegularOrAbsent(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) != 0 || S_ISREG(st.st_mode);
}

// Moves whatever is at `file` (a broken file, a folder, a FIFO, a link) out of the way, kept for bug
// reports under NAME.corrupt-<time>; empty, or why it could not.
std::string MoveAside(const fs::path& file, fs::path& aside) {
    const std::string stem = file.string() + ".corrupt-" + std::to_string(std::time(nullptr));
    aside = stem;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = stem + "-" + std::to_string(n);
    fs::rename(file, aside, ec);
    return ec ? ec.message() : std::string();
}

// Anything but a regular file at a name the writer uses is moved aside, so it cannot block saves.
bool MoveAsideIfNotRegular(const fs::path& p, Log& log) {
    if (IsRegularOrAbsent(p)) return true;
    fs::path aside;
    const std::string failed = MoveAside(p, aside);
    log.Error("settings: " + p.string() + " is not a regular file; " +
              (failed.empty() ? "moved it to " + aside.string() : "could not move it aside: " + failed));
    errno = EISDIR;
    return failed.empty();
}

// Makes settings.dat.bak the current settings.dat before it gets replaced, only when that file is a
// complete one: a settings.dat that fails its checksum (or is empty, or a link) never becomes the
// backup, which then stays as it was. A hard link never takes settings.dat away, so at every
// instant at least one complete file exists.
bool KeepBackup(const fs::path& file, const fs::path& bak, const fs::path& staged, Log& log) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) return errno == ENOENT;  // first save: nothing to keep yet
    if (!S_ISREG(st.st_mode)) return true;                          // nothing worth keeping
    std::string data, why;
    SettingsStore::Map check;
    if (!ReadRegularFile(file, data, why, kMaxFileBytes) || !(why = Decode(data, check)).empty()) {
        log.Error("settings: " + file.string() + " is not a complete settings file (" + why +
                  "); the backup is kept as it was");
        return true;
    }
    if (!MoveAsideIfNotRegular(bak, log)) return false;
    ::unlink(staged.c_str());
    if (::link(file.c_str(), staged.c_str()) != 0) {
        // Filesystems without hard links get a copy instead.
        std::error_code ec;
        fs::copy_file(file, staged, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            errno = ec.value();
            return false;
        }
        if (!SyncPath(staged, O_RDONLY)) return false;
    }
    return ::rename(staged.c_str(), bak.c_str()) == 0;
}

// The crash tests hold a game in the middle of a save: GLOOMHOLD_STOP_AT_SAVE_STEP names a step
// ("SyncTemp", ...) before which the writer stops its process with SIGSTOP, once.
std::optional<SettingsStore::SaveStep> StopStepForTests() {
    const char* want = std::getenv("GLOOMHOLD_STOP_AT_SAVE_STEP");
    if (!want) return std::nullopt;
    static constexpr std::pair<std::string_view, SettingsStore::SaveStep> kSteps[] = {
        {"CreateFolder", SettingsStore::SaveStep::CreateFolder}, {"OpenTemp", SettingsStore::SaveStep::OpenTemp},
        {"WriteTemp", SettingsStore::SaveStep::WriteTemp},       {"SyncTemp", SettingsStore::SaveStep::SyncTemp},
        {"Backup", SettingsStore::SaveStep::Backup},             {"Rename", SettingsStore::SaveStep::Rename},
        {"SyncFolder", SettingsStore::SaveStep::SyncFolder}};
    for (const auto& [name, step] : kSteps)
        if (name == want) return step;
    return std::nullopt;
}

}  // namespace

fs::path DefaultDataDir() {
    // Relative XDG values are to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        return fs::path(xdg) / "gloomhold";
    }
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* pw = ::getpwuid(::getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    return fs::path(home && *home ? home : ".") / ".local/share/gloomhold";
}

// Saves the latest submitted snapshot; a newer snapshot replaces one that is still waiting.
struct SettingsStore::Writer {
    Writer(Log& log, fs::path dir, FaultHook hook, bool failureReported)
        : log_(log),
          dir_(std::move(dir)),
          hook_(std::move(hook)),
          stopAt_(StopStepForTests()),
          failureReported_(failureReported) {
        spare_.entries.resize(kRoomForKeys);
        for (auto& entry : spare_.entries) entry.first.reserve(kRoomPerKey);
        thread_ = std::thread([this] { Run(); });
    }

    ~Writer() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    void Submit(Snapshot snapshot) {
        {
            std::lock_guard lock(mutex_);
            pending_ = std::move(snapshot);
        }
        wake_.notify_all();
    }

    // The last snapshot written, for the next one to be copied into: its strings keep their room,
    // so queuing a save allocates nothing on the frame thread once one has been written.
    Snapshot TakeSpare() {
        std::lock_guard lock(mutex_);
        return std::move(spare_);
    }

    void WaitIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [&] { return !pending_ && !busy_; });
    }

    void SetFaultHook(FaultHook hook) {
        std::lock_guard lock(mutex_);
        hook_ = std::move(hook);
    }

    // True once after each failed save, so the main thread marks its values unsaved again.
    bool TakeFailure() { return failed_.exchange(false); }

    // What to tell the player, once, when saving keeps failing.
    std::optional<std::string> TakeNotice() {
        std::lock_guard lock(mutex_);
        return std::exchange(notice_, std::nullopt);
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || pending_; });
            if (!pending_) return;  // stopping, and nothing left to write
            Snapshot snapshot = std::move(*pending_);
            pending_.reset();
            busy_ = true;
            const FaultHook hook = hook_;
            lock.unlock();
            Report(Save(snapshot, hook));
            lock.lock();
            if (snapshot.entries.size() >= spare_.entries.size()) spare_ = std::move(snapshot);
            busy_ = false;
            idle_.notify_all();
        }
    }

    // Returns what failed, or an empty string.
    std::string Save(Snapshot& snapshot, const FaultHook& hook) {
        const fs::path file = dir_ / kFileName;
        // Names no other process uses: another copy of the game on the folder (which should not
        // save at all, but may be an older build) cannot truncate or remove this one's files.
        const std::string own = "." + std::to_string(::getpid()) + ".tmp";
        const fs::path tmp = WithSuffix(file, own);
        const fs::path staged = WithSuffix(file, ".bak" + own);
        const std::string bytes = Encode(snapshot);
        std::string error;
        auto step = [&](SaveStep s, const char* what, auto&& op) {
            if (stopAt_ && *stopAt_ == s) {
                stopAt_.reset();
                ::raise(SIGSTOP);
            }
            errno = 0;
            const bool ok = (hook && hook(s)) ? (errno = EIO, false) : op();
            if (!ok) error = std::string(what) + ": " + std::strerror(errno ? errno : EIO);
            return ok;
        };
        int fd = -1;
        const bool ok =
            step(SaveStep::CreateFolder, "create folder",
                 [&] {
                     std::error_code ec;
                     fs::create_directories(dir_, ec);
                     errno = ec.value();
                     return !ec;
                 }) &&
            step(SaveStep::OpenTemp, "create temp file",
                 [&] {
                     // Created afresh, never through a link planted at the name.
                     constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
                     fd = ::open(tmp.c_str(), kFlags, 0644);
                     if (fd < 0 && errno == EEXIST && ::unlink(tmp.c_str()) == 0) fd = ::open(tmp.c_str(), kFlags, 0644);
                     return fd >= 0;
                 }) &&
            step(SaveStep::WriteTemp, "write temp file", [&] { return WriteAll(fd, bytes); }) &&
            step(SaveStep::SyncTemp, "sync temp file",
                 [&] {
                     const bool synced = ::fsync(fd) == 0;
                     const bool closed = ::close(fd) == 0;
                     fd = -1;
                     return synced && closed;
                 }) &&
            step(SaveStep::Backup, "keep backup",
                 [&] { return KeepBackup(file, WithSuffix(file, ".bak"), staged, log_); }) &&
            step(SaveStep::Rename, "replace file",
                 [&] {
                     // A link at settings.dat is replaced, never followed; a folder goes aside.
                     struct stat st {};
                     if (::lstat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && !MoveAsideIfNotRegular(file, log_))
                         return false;
                     return ::rename(tmp.c_str(), file.c_str()) == 0;
                 }) &&
            step(SaveStep::SyncFolder, "sync folder",
                 [&] { return SyncPath(dir_, O_RDONLY | O_DIRECTORY); });
        if (fd >= 0) ::close(fd);
        // A half-done temp file is never reused: the next save writes a fresh one from memory.
        if (!ok) {
            ::unlink(tmp.c_str());
            ::unlink(staged.c_str());
        }
        return error;
    }

    // One error line per run of failures, so a read-only folder does not flood the log each second;
    // the player is told once when saving has failed a few times in a row.
    void Report(const std::string& error) {
        const std::string file = (dir_ / kFileName).string();
        if (error.empty()) {
            if (failureReported_) log_.Info("settings: saving " + file + " works again");
            failureReported_ = false;
            failuresInARow_ = 0;
            return;
        }
        failed_ = true;
        if (!failureReported_) {
            log_.Error("settings: cannot save " + file + " (" + error + "); values stay in memory");
        }
        failureReported_ = true;
        if (++failuresInARow_ == kFailuresBeforeNotice && !playerTold_) {
            playerTold_ = true;
            std::lock_guard lock(mutex_);
            notice_ = "Progress cannot be saved (" + error + "). The game goes on; it keeps trying.";
        }
    }

    static constexpr int kFailuresBeforeNotice = 3;

    Log& log_;
    const fs::path dir_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<Snapshot> pending_;
    Snapshot spare_;
    bool busy_ = false;
    bool stop_ = false;
    FaultHook hook_;
    std::atomic<bool> failed_{false};
    std::optional<SaveStep> stopAt_;  // writer thread only, as are the next three
    bool failureReported_;
    int failuresInARow_ = 0;
    bool playerTold_ = false;
    std::optional<std::string> notice_;  // under mutex_
    std::thread thread_;
};

SettingsStore::SettingsStore(Log& log) : log_(log) {}

SettingsStore::~SettingsStore() { Close(); }

void SettingsStore::Close() {
    if (writer_) {
        Flush();
        writer_.reset();
    }
    if (lockFd_ >= 0) ::close(lockFd_);  // lets the lock go
    lockFd_ = -1;
}

void SettingsStore::Open(const fs::path& dataDir) {
    Close();
    dir_ = dataDir;
    values_.clear();
    dirty_ = false;
    dirtySince_.reset();
    dirtySinceWall_.reset();

    std::error_code ec;
    fs::create_directories(dir_, ec);
    const bool folderFailed = static_cast<bool>(ec);
    if (folderFailed) {
        log_.Error("settings: cannot create data folder " + dir_.string() + " (" + ec.message() +
                   "); values stay in memory");
    }
    saves_ = LockFolder();
    if (saves_) TidyFolder();

    const fs::path backup = WithSuffix(FilePath(), ".bak");
    if (!LoadOrMoveAside(FilePath()) && LoadOrMoveAside(backup)) {
        log_.Info("settings: loaded backup " + backup.string());
    }
    if (saves_) writer_ = std::make_unique<Writer>(log_, dir_, faultHook_, folderFailed);
}

// An advisory lock on the folder, held while the store is open: the system lets it go when the
// process dies, so a killed game never keeps the next one from saving.
bool SettingsStore::LockFolder() {
    lockFd_ = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lockFd_ < 0) return true;  // no folder yet: the writer reports what keeps it from saving
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return true;
    const bool held = errno == EWOULDBLOCK;
    ::close(lockFd_);
    lockFd_ = -1;
    if (!held) return true;  // a filesystem without locks: save as before
    log_.Error("settings: another copy of the game is using " + dir_.string() +
               "; this one does not save (its changes stay in memory)");
    notice_ = "Another copy of the game is using this data folder: progress made here is not saved.";
    return false;
}

// Leftovers of saves that were cut short go; anything that is not a regular file at the writer's
// names is moved aside so it cannot block saves for ever.
void SettingsStore::TidyFolder() {
    const std::string prefix = std::string(kFileName) + ".";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir_, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0 || name.size() < 4 || name.compare(name.size() - 4, 4, ".tmp") != 0) continue;
        // Only the holder of the lock saves, so every temporary file here is a dead save's.
        if (IsRegularOrAbsent(entry.path())) ::unlink(entry.path().c_str());
        else MoveAsideIfNotRegular(entry.path(), log_);
    }
    MoveAsideIfNotRegular(WithSuffix(FilePath(), ".bak"), log_);
}

bool SettingsStore::LoadOrMoveAside(const fs::path& file) {
    std::string why;
    switch (LoadFile(file, values_, why)) {
        case LoadResult::Ok: return true;
        case LoadResult::Missing: return false;
        case LoadResult::Corrupt: break;
    }
    if (!saves_) {  // the copy that saves looks after the folder
        log_.Error("settings: " + file.string() + " is unusable (" + why + ")");
        return false;
    }
    // Keep the bad file for bug reports, out of the way of the next save.
    fs::path aside;
    const std::string failed = MoveAside(file, aside);
    log_.Error("settings: " + file.string() + " is unusable (" + why + "); " +
               (failed.empty() ? "moved it to " + aside.string() : "could not move it aside: " + failed));
    return false;
}

std::optional<std::string> SettingsStore::TakeNotice() {
    if (writer_)
        if (auto n = writer_->TakeNotice()) return n;
    return std::exchange(notice_, std::nullopt);
}

fs::path SettingsStore::FilePath() const { return dir_ / kFileName; }

void SettingsStore::SetFaultHookForTests(FaultHook hook) {
    faultHook_ = hook;
    if (writer_) writer_->SetFaultHook(std::move(hook));
}

int SettingsStore::GetInt(std::string_view key, int def) const {
    const auto it = values_.find(key);
    const int* v = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
    return v ? *v : def;
}

float SettingsStore::GetFloat(std::string_view key, float def) const {
    const auto it = values_.find(key);
    const float* v = it == values_.end() ? nullptr : std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view def) const {
    const auto it = values_.find(key);
    const std::string* v = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    return v ? *v : std::string(def);
}

std::optional<SettingsStore::Type> SettingsStore::TypeOf(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return static_cast<Type>(it->second.index());
}

std::vector<std::string> SettingsStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& entry : values_) keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    return keys;
}

namespace {
bool SameValue(int a, int b) { return a == b; }
// Bitwise, so -0.0 vs 0.0 counts as a change and an unchanged NaN does not.
bool SameValue(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
bool SameValue(const std::string& a, std::string_view b) { return a == b; }
}  // namespace

template <class T, class In>
void SettingsStore::SetValue(std::string_view key, In v) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), Stored(std::in_place_type<T>, v));
    } else if (T* current = std::get_if<T>(&it->second)) {
        if (SameValue(*current, v)) return;  // sliders set the same value every frame
        *current = v;                        // a string keeps its buffer
    } else {
        it->second.template emplace<T>(v);
    }
    dirty_ = true;
    if (changeWatcher) changeWatcher(key);
}

void SettingsStore::SetInt(std::string_view key, int v) { SetValue<int>(key, v); }
void SettingsStore::SetFloat(std::string_view key, float v) { SetValue<float>(key, v); }
void SettingsStore::SetString(std::string_view key, std::string_view v) {
    SetValue<std::string>(key, v);
}

void SettingsStore::CollectWriterFailure() {
    if (writer_ && writer_->TakeFailure()) dirty_ = true;
}

void SettingsStore::Tick(double realSeconds) {
    CollectWriterFailure();
    if (!dirty_) return;
    if (!dirtySince_) dirtySince_ = realSeconds;
    if (realSeconds - *dirtySince_ >= kSaveDelaySeconds) QueueSave();
    else TickWallClock();
}

void SettingsStore::TickWallClock() {
    CollectWriterFailure();
    if (!dirty_) return;
    const auto now = std::chrono::steady_clock::now();
    if (!dirtySinceWall_) dirtySinceWall_ = now;
    if (now - *dirtySinceWall_ >= std::chrono::duration<double>(kSaveDelaySeconds)) QueueSave();
}

void SettingsStore::RequestSave() {
    CollectWriterFailure();
    if (dirty_) QueueSave();
}

void SettingsStore::Flush() {
    RequestSave();
    if (!writer_) return;
    writer_->WaitIdle();
    CollectWriterFailure();
}

void SettingsStore::QueueSave() {
    if (!writer_) return;  // not open yet: the change stays unsaved
    Snapshot snapshot = writer_->TakeSpare();
    if (snapshot.entries.size() < values_.size()) snapshot.entries.resize(values_.size());
    snapshot.count = values_.size();
    size_t i = 0;
    for (const auto& [key, value] : values_) {
        auto& [toKey, toValue] = snapshot.entries[i];
        toKey.assign(key);
        // The same kind as before keeps a string's room; another kind is made anew.
        if (const auto* text = std::get_if<std::string>(&value); text && toValue.index() == value.index())
            std::get<std::string>(toValue).assign(*text);
        else
            toValue = value;
        ++i;
    }
    writer_->Submit(std::move(snapshot));
    ++savesQueued_;
    dirty_ = false;
    dirtySince_.reset();
    dirtySinceWall_.reset();
}

}  // namespace engine
