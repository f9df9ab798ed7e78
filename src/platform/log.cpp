// The engine's log: fan-out of each line to stderr, the log file, sinks and the recent history.
#include "log.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

namespace engine {
namespace {

const char* LevelName(LogLevel level) { return level == LogLevel::Info ? "info" : "error"; }

// UTC with milliseconds, e.g. 2024-05-01T18:04:09.123Z: sortable and free of local-time surprises.
std::string IsoTimeNow() {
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
    return buf;
}

// A sink that logs would re-lock the (non-recursive) mutex on the same thread and hang the game.
thread_local bool t_insideLog = false;

}  // namespace

Log::~Log() {
    if (file_) std::fclose(file_);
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
        std::string line;
        line.reserve(text.size() + 8);
        line.append(LevelName(level)).append(": ").append(text).push_back('\n');
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    if (file_) {
        std::string line = IsoTimeNow();
        line.append(" ").append(LevelName(level)).append(" ").append(text).push_back('\n');
        std::fwrite(line.data(), 1, line.size(), file_);
        std::fflush(file_);  // the last lines before a crash are the ones worth having
    }
    for (auto& [id, sink] : sinks_) sink(level, text);
    if (recent_.size() == kRecentLines) recent_.erase(recent_.begin());
    recent_.emplace_back(level, std::string(text));
}

void Log::SetEchoToStderr(bool on) {
    std::lock_guard lock(mutex_);
    echo_ = on;
}

void Log::SetFile(const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (file.empty()) return;
    file_ = std::fopen(file.c_str(), "a");
    if (!file_) {
        const std::string why = std::strerror(errno);
        WriteLocked(LogLevel::Error, "log: cannot open log file " + file.string() + ": " + why);
    }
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
