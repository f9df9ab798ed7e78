// Settings store: value access on the main thread, the settings.dat format, loading with fallback
// to the backup, and the writer thread whose saves leave a complete file on disk at every instant.
#include "settings_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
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

using Snapshot = std::vector<std::pair<std::string, SettingsStore::Stored>>;

std::uint32_t Crc32(std::string_view data) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char ch : data) crc = table[(crc ^ ch) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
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

std::string Encode(Snapshot entries) {
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string body;
    for (const auto& [key, value] : entries) {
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
    const fs::file_status status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found) return LoadResult::Missing;
    // A folder or device in its place would throw on reading, or never end.
    if (!ec && !fs::is_regular_file(status)) {
        why = "not a regular file";
        return LoadResult::Corrupt;
    }
    if (const auto size = fs::file_size(file, ec); !ec && size > kMaxFileBytes) {
        why = "larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
        return LoadResult::Corrupt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = std::string("cannot read it: ") + std::strerror(errno);
        return LoadResult::Corrupt;
    }
    std::string data;
    try {
        data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception& e) {  // a read error (EIO) surfaces as an exception
        why = std::string("cannot read it: ") + e.what();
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

// Makes settings.dat.bak the current settings.dat before it gets replaced. A hard link never takes
// settings.dat away, so at every instant at least one complete file exists.
bool KeepBackup(const fs::path& file, const fs::path& bak) {
    const fs::path staged = WithSuffix(bak, ".tmp");
    ::unlink(staged.c_str());
    if (::link(file.c_str(), staged.c_str()) != 0) {
        if (errno == ENOENT) return true;  // first save: nothing to keep yet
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
          failureReported_(failureReported) {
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
            Report(Save(std::move(snapshot), hook));
            lock.lock();
            busy_ = false;
            idle_.notify_all();
        }
    }

    // Returns what failed, or an empty string.
    std::string Save(Snapshot snapshot, const FaultHook& hook) const {
        const fs::path file = dir_ / kFileName;
        const fs::path tmp = WithSuffix(file, ".tmp");
        const std::string bytes = Encode(std::move(snapshot));
        std::string error;
        auto step = [&](SaveStep s, const char* what, auto&& op) {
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
                     fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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
                 [&] { return KeepBackup(file, WithSuffix(file, ".bak")); }) &&
            step(SaveStep::Rename, "replace file",
                 [&] { return ::rename(tmp.c_str(), file.c_str()) == 0; }) &&
            step(SaveStep::SyncFolder, "sync folder",
                 [&] { return SyncPath(dir_, O_RDONLY | O_DIRECTORY); });
        if (fd >= 0) ::close(fd);
        // A half-done temp file is never reused: the next save writes a fresh one from memory.
        if (!ok) ::unlink(tmp.c_str());
        return error;
    }

    // One error line per run of failures, so a read-only folder does not flood the log each second.
    void Report(const std::string& error) {
        const std::string file = (dir_ / kFileName).string();
        if (error.empty()) {
            if (failureReported_) log_.Info("settings: saving " + file + " works again");
            failureReported_ = false;
            return;
        }
        failed_ = true;
        if (!failureReported_) {
            log_.Error("settings: cannot save " + file + " (" + error + "); values stay in memory");
        }
        failureReported_ = true;
    }

    Log& log_;
    const fs::path dir_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<Snapshot> pending_;
    bool busy_ = false;
    bool stop_ = false;
    FaultHook hook_;
    std::atomic<bool> failed_{false};
    bool failureReported_;  // writer thread only
    std::thread thread_;
};

SettingsStore::SettingsStore(Log& log) : log_(log) {}

SettingsStore::~SettingsStore() { Close(); }

void SettingsStore::Close() {
    if (!writer_) return;
    Flush();
    writer_.reset();
}

void SettingsStore::Open(const fs::path& dataDir) {
    Close();
    dir_ = dataDir;
    values_.clear();
    dirty_ = false;
    dirtySince_.reset();

    std::error_code ec;
    fs::create_directories(dir_, ec);
    const bool folderFailed = static_cast<bool>(ec);
    if (folderFailed) {
        log_.Error("settings: cannot create data folder " + dir_.string() + " (" + ec.message() +
                   "); values stay in memory");
    }
    // Leftovers of a save that was cut short.
    fs::remove(WithSuffix(FilePath(), ".tmp"), ec);
    fs::remove(WithSuffix(FilePath(), ".bak.tmp"), ec);

    const fs::path backup = WithSuffix(FilePath(), ".bak");
    if (!LoadOrMoveAside(FilePath()) && LoadOrMoveAside(backup)) {
        log_.Info("settings: loaded backup " + backup.string());
    }
    writer_ = std::make_unique<Writer>(log_, dir_, faultHook_, folderFailed);
}

bool SettingsStore::LoadOrMoveAside(const fs::path& file) {
    std::string why;
    switch (LoadFile(file, values_, why)) {
        case LoadResult::Ok: return true;
        case LoadResult::Missing: return false;
        case LoadResult::Corrupt: break;
    }
    // Keep the bad file for bug reports, out of the way of the next save.
    const std::string stem = file.string() + ".corrupt-" + std::to_string(std::time(nullptr));
    fs::path aside = stem;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec); ++n) aside = stem + "-" + std::to_string(n);
    fs::rename(file, aside, ec);
    log_.Error("settings: " + file.string() + " is unusable (" + why + "); " +
               (ec ? "could not move it aside: " + ec.message() : "moved it to " + aside.string()));
    return false;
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
    writer_->Submit(Snapshot(values_.begin(), values_.end()));
    dirty_ = false;
    dirtySince_.reset();
}

}  // namespace engine
