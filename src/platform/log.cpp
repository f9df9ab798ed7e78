// The engine's log: fan-out of each line to stderr, the log file, sinks and the recent history.
#include "log.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include <unistd.h>

#include "regular_file.h"

namespace engine {
namespace {

const char* LevelName(LogLevel level) { return level == LogLevel::Info ? "info" : "error"; }

// UTC with milliseconds, e.g. 2024-05-01T18:04:09.123Z: sortable and free of local-time surprises.
// Appended to `out`, in the room it has.
void AppendIsoTimeNow(std::string& out) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t secs = std::chrono::system_clock::to_time_t(now);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[40];
    const std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    std::snprintf(buf + n, sizeof buf - n, ".%03dZ", static_cast<int>(ms));
    out.append(buf);
}

// A sink that logs would re-lock the (non-recursive) mutex on the same thread and hang the game.
thread_local bool t_insideLog = false;

}  // namespace

Log::~Log() {
    std::lock_guard lock(mutex_);
    FlushRepeatsLocked();
    CloseFile();
}

void Log::Write(LogLevel level, std::string_view text) {
    if (t_insideLog) return;
    std::lock_guard lock(mutex_);
    WriteLocked(level, text);
}

void Log::WriteLocked(LogLevel level, std::string_view text) {
    struct InsideLog {
        InsideLog() { t_insideLog = true; }
        ~InsideLog() { t_insideLog = false; }  // also when a sink throws
    } inside;
    if (echo_) {
        // One fwrite per line so lines from other processes sharing the terminal stay whole.
        std::string& line = line_;
        line.clear();
        line.append(LevelName(level)).append(": ").append(text).push_back('\n');
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    if (fd_ >= 0) WriteFileEntry(level, text);
    for (auto& [id, sink] : sinks_) sink(level, text);
    // The oldest line's room takes the newest: once the history is full a line allocates only
    // when it is longer than the one it replaces.
    if (recent_.size() == kRecentLines) {
        std::string room = std::move(recent_.front().second);
        recent_.erase(recent_.begin());
        room.assign(text);
        recent_.emplace_back(level, std::move(room));
    } else {
        if (recent_.capacity() < kRecentLines) recent_.reserve(kRecentLines);
        recent_.emplace_back(level, std::string(text));
    }
}

void Log::WriteFileEntry(LogLevel level, std::string_view text) {
    // Only errors collapse: an information line that comes twice is two events.
    if (level == LogLevel::Error && haveLast_ && text == lastText_) {
        ++repeats_;
        return;
    }
    FlushRepeatsLocked();
    haveLast_ = level == LogLevel::Error;
    if (haveLast_) lastText_.assign(text);
    WriteFileLine(FileLine(level, text));
}

std::string_view Log::FileLine(LogLevel level, std::string_view text) {
    std::string& line = line_;
    line.clear();
    AppendIsoTimeNow(line);
    line.append(" ").append(LevelName(level)).append(" ").append(text).push_back('\n');
    return line;
}

void Log::FlushRepeatsLocked() {
    if (repeats_ == 0 || fd_ < 0) return;
    const std::string note = "(the line above came " + std::to_string(repeats_) + " more time" +
                             (repeats_ == 1 ? "" : "s") + ")";
    repeats_ = 0;
    WriteFileLine(FileLine(LogLevel::Error, note));
}

// One write per line, unbuffered: the last lines before a crash are the ones worth having, and
// another copy of the game appending to the same file never splits a line.
void Log::WriteFileLine(std::string_view line) {
    std::string kept;  // reopening may log a line of its own, in line_'s room
    if (fileBytes_ > 0 && fileBytes_ + line.size() > kMaxFileBytes) {
        kept.assign(line);
        line = kept;
        CloseFile();
        RotateToPrevious(path_);
        OpenFile();
        if (fd_ < 0) return;
    }
    while (!line.empty()) {
        const ssize_t n = ::write(fd_, line.data(), line.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a full disk: the line is lost, the game goes on
        line.remove_prefix(static_cast<std::size_t>(n));
        fileBytes_ += static_cast<std::uintmax_t>(n);
    }
}

void Log::OpenFile() {
    std::string why;
    bool replacedLink = false;
    fd_ = OpenRegularForAppend(path_, why, replacedLink);
    if (fd_ < 0) {
        WriteLocked(LogLevel::Error, "log: cannot open log file " + path_.string() + ": " + why);
        return;
    }
    fileBytes_ = OpenFileSize(fd_);
    if (replacedLink) WriteLocked(LogLevel::Error, "log: " + path_.string() + " was a link; replaced it with a file");
}

void Log::CloseFile() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    fileBytes_ = 0;
    haveLast_ = false;
    repeats_ = 0;
}

void Log::SetEchoToStderr(bool on) {
    std::lock_guard lock(mutex_);
    echo_ = on;
}

void Log::SetFile(const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    FlushRepeatsLocked();
    CloseFile();
    path_ = file;
    if (!file.empty()) OpenFile();
}

int Log::AddSink(Sink sink) {
    std::lock_guard lock(mutex_);
    sinks_.emplace_back(nextSinkId_, std::move(sink));
    return nextSinkId_++;
}

void Log::RemoveSink(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(sinks_, [id](const auto& s) { return s.first == id; });
}

Log& DefaultLog() {
    static Log log;
    return log;
}

}  // namespace engine
