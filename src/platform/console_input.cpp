// Console input: bounded lines from a stream or a descriptor.
#include "console_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <istream>

#include "console.h"

namespace engine {

// Cuts console input into lines of bounded length and runs each one on the console, taking bytes
// from a stream or a polled descriptor. Both readers feed a splitter one byte at a time and act on
// its result; a finished line stays readable until the next Put or End clears it. A line over the
// limit is reported once, then its bytes are dropped up to the newline, and input with no newline
// for too long ends the reading.
LineSplitter::Got LineSplitter::Put(char c) {
    if (complete_) {
        line_.clear();
        complete_ = false;
    }
    if (c == '\n') {
        if (skipping_) {
            skipping_ = false;
            skipped_ = 0;
            return Got::Nothing;  // the end of a line already reported as too long
        }
        complete_ = true;
        return Got::Line;
    }
    if (skipping_) {
        if (++skipped_ > kMaxSkipBytes) return Got::GaveUp;
        return Got::Nothing;
    }
    // Checked after the newline test, so a line of exactly kMaxLineBytes is still accepted; one
    // more byte rejects it.
    if (line_.size() >= kMaxLineBytes) {
        line_.clear();
        line_.shrink_to_fit();
        skipping_ = true;
        // Starts at 1 because the byte that overflowed the line is itself dropped.
        skipped_ = 1;
        return Got::TooLong;
    }
    line_ += c;
    return Got::Nothing;
}

// A last line without a newline is still delivered; the tail of a rejected line is not, as it was
// already reported.
LineSplitter::Got LineSplitter::End() {
    if (complete_) {
        line_.clear();
        complete_ = false;
    }
    if (skipping_ || line_.empty()) return Got::Nothing;
    complete_ = true;
    return Got::Line;
}

namespace {
// True while the console wants more lines.
bool Hand(Console& console, LineSplitter& split, LineSplitter::Got got) {
    switch (got) {
        case LineSplitter::Got::Nothing: break;
        case LineSplitter::Got::Line: console.RunLine(split.line()); break;
        case LineSplitter::Got::TooLong: console.RejectLine("line too long"); break;
        case LineSplitter::Got::GaveUp:
            console.RejectLine("no line end in " + std::to_string(LineSplitter::kMaxSkipBytes >> 20) +
                               " MiB; the rest of the input is not read");
            return false;
    }
    return !console.quitRequested() && !console.stopped();
}
}  // namespace

bool NextConsoleLine(Console& console, std::istream& in, LineSplitter& split, std::string& line) {
    std::streambuf* buf = in.rdbuf();
    for (;;) {
        // After an unterminated last line the next call meets the end again, where End clears that
        // line and returns Nothing, so it is not run twice.
        const int c = buf ? buf->sbumpc() : std::char_traits<char>::eof();
        const LineSplitter::Got got = c == std::char_traits<char>::eof() ? split.End() : split.Put(static_cast<char>(c));
        if (got == LineSplitter::Got::Line) {
            line = split.line();
            return true;
        }
        if (got != LineSplitter::Got::Nothing) {
            Hand(console, split, got);
            if (got == LineSplitter::Got::GaveUp) return false;
        }
        if (c == std::char_traits<char>::eof()) return false;
    }
}

int RunConsoleStream(Console& console, std::istream& in) {
    LineSplitter split;
    std::string line;
    while (!console.quitRequested() && !console.stopped() && NextConsoleLine(console, in, split, line))
        console.RunLine(line);
    console.Flush();
    return console.exitStatus();
}

int RunConsoleFd(Console& console, int fd, int idleMilliseconds, const std::function<void()>& idle,
                 const std::function<bool()>& stop) {
    LineSplitter split;
    char buf[4096];
    bool more = !console.quitRequested() && !console.stopped();
    // stop is asked once per round, so a quiet descriptor can delay it by idleMilliseconds.
    while (more && !(stop && stop())) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, idleMilliseconds);
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) {  // nothing came (or a signal): time still passes for the saves
            if (idle) idle();
            continue;
        }
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) {
            Hand(console, split, split.End());
            break;
        }
        // Once a line quits or stops the console, the bytes left in buf are dropped.
        for (ssize_t i = 0; i < n && more; ++i) more = Hand(console, split, split.Put(buf[i]));
        if (idle) idle();  // a busy console is idle between lines too
    }
    console.Flush();
    return console.exitStatus();
}

}  // namespace engine
