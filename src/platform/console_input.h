// Console lines from a stream or a file descriptor, each at most kMaxLineBytes long. The limit is
// kept while reading, so a stream without line ends (a device of zeros) cannot fill the memory: a
// longer line is skipped to its end, and past kMaxSkipBytes without one the input is given up.
#pragma once
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>

namespace engine {

class Console;

class LineSplitter {
public:
    static constexpr std::size_t kMaxLineBytes = 64 * 1024;
    static constexpr std::size_t kMaxSkipBytes = 16u << 20;
    enum class Got { Nothing, Line, TooLong, GaveUp };

    // One byte of input; Line when a line is complete (then line() holds it, without its end).
    Got Put(char c);
    // The input has ended: a last line without its line end, if any.
    Got End();
    const std::string& line() const { return line_; }

private:
    std::string line_;
    std::size_t skipped_ = 0;
    bool skipping_ = false;
    bool complete_ = false;  // line_ holds the line handed out last
};

// The next line of `in` into `line`: false at the end of the input (or once it is given up). A line
// too long is reported to the console as an error and skipped.
bool NextConsoleLine(Console& console, std::istream& in, LineSplitter& split, std::string& line);

// Runs lines from `in` until its end, "quit" or a strict run's first error; the exit status.
int RunConsoleStream(Console& console, std::istream& in);

// Runs lines read from `fd` the same way. While no input comes, `idle` runs about every
// `idleMilliseconds`; `stop` is asked between reads (a signal ends the run).
int RunConsoleFd(Console& console, int fd, int idleMilliseconds, const std::function<void()>& idle,
                 const std::function<bool()>& stop);

}  // namespace engine
