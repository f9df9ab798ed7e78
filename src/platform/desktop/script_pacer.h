// Runs a console script in the window: every command runs between frames as it would headless,
// except the words that let time pass ("frames N", "run SECONDS"), which become that many real,
// drawn frames of the fixed frame time. Other commands that run frames themselves ("player move",
// "player goto") keep doing so without drawing. A script runs as fast as the machine draws, but
// "listen SECONDS" runs its frames at the wall clock's pace, so a recording of the sound (which
// plays in real time) holds what those seconds sound like. A recording's "step" lines become
// drawn frames too, each of its recorded frame time and input, at the wall clock's pace, so a
// person can watch the play as it was played.
#pragma once
#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <optional>

#include "console_input.h"
#include "recording.h"

namespace engine {
class Console;
}

namespace desktop {

class ScriptPacer {
public:
    ScriptPacer(engine::Console& console, std::istream& in, float frameTime);

    // Runs commands until the script asks for a frame (true) or is over (false: its end, "quit",
    // or a strict run's first error).
    bool NextFrame();
    bool over() const { return over_; }
    // The recorded frame this frame plays, when it is one of a "step" line's.
    const engine::RecordedFrame* recordedFrame() const { return stepping_ ? &step_ : nullptr; }

private:
    void KeepToRecordedTime();

    engine::Console& console_;
    std::istream& in_;
    float frameTime_;
    engine::LineSplitter split_;
    int64_t pending_ = 0;
    bool paced_ = false;  // the pending frames keep to the wall clock
    bool stepping_ = false;
    engine::RecordedFrame step_;
    std::optional<std::chrono::steady_clock::time_point> recordedClock_;  // when the next recorded frame is due
    std::chrono::steady_clock::time_point due_;
    bool over_ = false;
};

}  // namespace desktop
