// The engine's log: info and error lines go to stderr, an optional log file, any number of sinks
// (the console shows them) and a short in-memory history. Safe to call from worker threads.
#pragma once
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

class Log {
public:
    // Sinks run under the log's lock: a sink must be quick, and a line it logs itself is dropped.
    using Sink = std::function<void(LogLevel, std::string_view text)>;

    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text);

    // On by default: "info: TEXT" / "error: TEXT" on stderr.
    void SetEchoToStderr(bool on);
    // Appends "<ISO time> info|error TEXT" lines. A file that cannot be opened is reported once
    // through the other outputs and logging carries on without it. An empty path closes the file.
    void SetFile(const std::filesystem::path& file);

    int AddSink(Sink sink);
    void RemoveSink(int id);

    static constexpr std::size_t kRecentLines = 256;
    // Oldest first. Only read it while no other thread logs (tests, the console's "log" command).
    const std::vector<std::pair<LogLevel, std::string>>& Recent() const { return recent_; }

private:
    void WriteLocked(LogLevel level, std::string_view text);

    mutable std::mutex mutex_;
    bool echo_ = true;
    std::FILE* file_ = nullptr;
    std::vector<std::pair<int, Sink>> sinks_;
    int nextSinkId_ = 1;
    std::vector<std::pair<LogLevel, std::string>> recent_;
};

// The process-wide log.
Log& DefaultLog();

}  // namespace engine
