// How long the start took, step by step, up to the splash's first presented frame. The game marks
// each step as it ends and logs one line once the splash is on screen, so a slow start can be read
// in any player's log (and the cold-start benchmark splits its figure by it).
#pragma once
#include <string>

namespace engine {

namespace startup {
// The time every step is counted from: the first thing main does.
void Begin();
// The step named (a string that lives for ever) has just ended; it took the time since the last mark.
void Mark(const char* step);
// "start-up, ms after main, step by step: world and settings 3.1, SDL 12.0, ..." (each step's own time).
std::string Line();
}  // namespace startup

}  // namespace engine
