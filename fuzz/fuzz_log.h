// Log helpers of the fuzz harnesses: counting the error lines an input causes.
#pragma once
#include "log.h"

namespace fuzzing {

// Counts error lines of the process-wide log while alive.
class ErrorLineCounter {
public:
    ErrorLineCounter() {
        id_ = engine::DefaultLog().AddSink([this](engine::LogLevel level, std::string_view) {
            if (level == engine::LogLevel::Error) ++count_;
        });
    }
    ~ErrorLineCounter() { engine::DefaultLog().RemoveSink(id_); }
    ErrorLineCounter(const ErrorLineCounter&) = delete;
    ErrorLineCounter& operator=(const ErrorLineCounter&) = delete;
    int count() const { return count_; }

private:
    int id_ = 0;
    int count_ = 0;
};

inline int ErrorLines(const engine::Log& log) {
    int n = 0;
    for (const auto& line : log.Recent()) n += line.first == engine::LogLevel::Error;
    return n;
}

}  // namespace fuzzing
