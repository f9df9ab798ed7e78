// The desktop game: an SDL2 window with an OpenGL 3.3 context, the frame loop that feeds real
// frame time (or, under a script, the fixed frame time) into the world, and everything the player
// sees, hears and does: pictures, interface, sound, keyboard and mouse, game controller and touch.
// The console runs inside the window too and adds "screenshot FILE", "click X Y" and "key NAME".
#pragma once
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "recording.h"

namespace engine {
class World;
class Console;
}

namespace desktop {

struct WindowOptions {
    std::istream* script = nullptr;  // console commands, run between frames; none: a person plays
    float frameTime = 1.0f / 60.0f;  // of the frames a script asks for
    int width = 1280, height = 720;
    // The recording of play: its header, and the file it is written to from the start (--record).
    // The last minutes are kept in memory whatever it says (F9 writes them; so does a crash).
    engine::RecordingHeader recording;
    std::optional<std::filesystem::path> recordFile;
    std::string title = "Gloomhold";
};

// Runs until the game quits, the window closes or the script is over; returns the exit status
// (the console's, under a script). 2 when no window can be opened.
int RunWindow(engine::World& world, engine::Console& console, const WindowOptions& options);

}  // namespace desktop
