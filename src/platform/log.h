// The engine's log: info and error lines go to stderr, an optional log file, any number of sinks
// (the console shows them) and a short in-memory history. Safe to call from worker threads.
#pragma once
#include <cstdint>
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
    // Appends "<ISO time> info|error TEXT" lines. A file that cannot be opened (or is not a regular
    // file: a FIFO would block) is reported once through the other outputs and logging carries on
    // without it; a link at the name is replaced by a file rather than followed. Past
    // kMaxFileBytes the file becomes NAME.1 (one previous file kept) and a new one starts. An
    // empty path closes the file.
    void SetFile(const std::filesystem::path& file);
    static constexpr std::uintmax_t kMaxFileBytes = 1u << 20;

    int AddSink(Sink sink);
    void RemoveSink(int id);

    static constexpr std::size_t kRecentLines = 256;
    // Oldest first. Only read it while no other thread logs (tests, the console's "log" command).
    const std::vector<std::pair<LogLevel, std::string>>& Recent() const { return recent_; }

private:
    void WriteLocked(LogLevel level, std::string_view text);
    void WriteFileEntry(LogLevel level, std::string_view text);
    std::string_view FileLine(LogLevel level, std::string_view text);  // in line_, until the next
    void WriteFileLine(std::string_view line);
    void OpenFile();
    void CloseFile();
    void FlushRepeatsLocked();

    mutable std::mutex mutex_;
    bool echo_ = true;
    std::filesystem::path path_;
    int fd_ = -1;
    std::uintmax_t fileBytes_ = 0;
    // In the file, an error line that comes again straight after itself is counted, not written:
    // one fault hit every frame would otherwise fill the disk. The count is written before the
    // next other line. The other outputs get every line.
    std::string lastText_;
    bool haveLast_ = false;
    long long repeats_ = 0;
    std::vector<std::pair<int, Sink>> sinks_;
    int nextSinkId_ = 1;
    std::vector<std::pair<LogLevel, std::string>> recent_;
    std::string line_;  // the line being written, kept for its room
};

// The process-wide log.
Log& DefaultLog();

}  // namespace engine
