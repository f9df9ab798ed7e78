// A Gameplay scene with one level in play, as the frame benchmarks measure it: the level chosen
// through the progress store, its opening cutscene over, any fight it has started, and the player
// walking to and fro so the character motor, the look-at ray and the trigger volumes all work.
#pragma once
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "console.h"
#include "world.h"

namespace bench {

std::filesystem::path AssetsDir();

struct LevelChoice {
    int mode = 0;   // chapter index, 0 or 1
    int level = 0;  // level index in the chapter, 0..9
    std::string Label() const;  // "ch1-L01"
};

std::vector<LevelChoice> AllLevels();

// Ten times the inactive content, for the frame figures that must not grow with it: every level
// root that is switched off (under "Chapter1" or "Chapter2") is copied `copies` times, left off.
void CopyInactiveLevels(engine::World& world, int copies);

// A stream that drops what it is given: the console's output while benchmarking.
class NullStream : public std::ostream {
public:
    NullStream() : std::ostream(nullptr) {}
};

class GameplayInPlay {
public:
    explicit GameplayInPlay(LevelChoice level);
    // One frame of 1/60 s with the player's walking input for that frame.
    void Frame();
    // False once the level has ended, a cutscene has taken the player away or a setup step failed.
    bool InPlay();
    engine::World& world() { return *world_; }
    engine::Console& console() { return *console_; }
    const std::string& problem() const { return problem_; }

private:
    NullStream null_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::Console> console_;
    engine::GameObject* player_ = nullptr;
    long frame_ = 0;
    std::string problem_;
};

}  // namespace bench
