// Pacing a console script by frames.
#include "desktop/script_pacer.h"

#include <cmath>
#include <istream>
#include <string>
#include <thread>

#include "console.h"
#include "console_input.h"

namespace desktop {

namespace {

// The console's own rule: '#' at the start of a word starts a comment.
std::string WithoutComment(const std::string& line) {
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) return line.substr(0, i);
    return line;
}

}  // namespace

ScriptPacer::ScriptPacer(engine::Console& console, std::istream& in, float frameTime)
    : console_(console), in_(in), frameTime_(frameTime > 0 ? frameTime : 1.0f / 60.0f) {}

bool ScriptPacer::NextFrame() {
    if (over_) return false;
    if (pending_ > 0) {
        --pending_;
        if (stepping_) KeepToRecordedTime();
        else if (paced_) {
            std::this_thread::sleep_until(due_);
            due_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<float>(frameTime_));
        }
        return true;
    }
    paced_ = false;
    stepping_ = false;
    std::string line;
    while (engine::NextConsoleLine(console_, in_, split_, line)) {
        const auto words = engine::SplitWords(WithoutComment(line));
        if (words.size() == 2 && (words[0] == "frames" || words[0] == "run" || words[0] == "listen")) {
            char* end = nullptr;
            const double amount = std::strtod(words[1].c_str(), &end);
            if (end && *end == '\0' && std::isfinite(amount) && amount >= 0 && amount <= 24 * 3600.0) {
                const int64_t frames = words[0] == "frames"
                                           ? static_cast<int64_t>(amount)
                                           : static_cast<int64_t>(std::ceil(amount / frameTime_ - 1e-4));
                console_.RunLine("");  // keeps the console's line numbers right
                if (frames > 0) {
                    pending_ = frames - 1;
                    paced_ = words[0] == "listen";
                    // This frame runs now, each next one a frame time later.
                    due_ = std::chrono::steady_clock::now() +
                           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<float>(frameTime_));
                    return true;
                }
                continue;
            }
        }
        if (!words.empty() && words[0] == "step") {
            long long count = 0;
            std::string error;
            if (engine::ParseStep(std::vector<std::string>(words.begin() + 1, words.end()), step_, count, error)) {
                console_.RunLine("");
                pending_ = count - 1;
                stepping_ = true;
                KeepToRecordedTime();
                return true;
            }
        }
        console_.RunLine(line);  // a malformed frames line gets the console's own error
        if (console_.quitRequested() || console_.stopped()) {
            over_ = true;
            return false;
        }
    }
    over_ = true;
    return false;
}

// Each recorded frame is shown no sooner than the recorded frames before it took, line after
// line; a machine that draws slower plays on as fast as it can, and after a stall (more than a
// second behind) the clock starts again rather than racing to catch up.
void ScriptPacer::KeepToRecordedTime() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point now = Clock::now();
    if (!recordedClock_ || now - *recordedClock_ > std::chrono::seconds(1)) recordedClock_ = now;
    std::this_thread::sleep_until(*recordedClock_);
    *recordedClock_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(step_.dt));
}

}  // namespace desktop
