// Command-line options of the gloomhold executable.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    std::optional<std::string> script;      // a file, or "-" for standard input
    std::optional<std::filesystem::path> dataDir;
    unsigned long long seed = 1;
    float frameTime = 1.0f / 60.0f;
    std::optional<std::string> scene;
    bool strict = false;
    std::optional<std::filesystem::path> record;  // --record FILE: the play written as a console script
};

// The shortest fixed frame time: a tenth of a millisecond.
inline constexpr double kMinFrameTime = 1e-4;

// Parses argv; on a bad option returns nothing and fills `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string UsageText();

// The app's first scene, and where the game's assets live.
inline constexpr const char* kFirstScene = "Splash";
std::filesystem::path AssetsDir();
// The app's identifier from config/app.json (the store page and the like use it).
std::string AppIdFromConfig();

// When the script is a recording of play, the run is set up from its header: its frame time,
// first scene and seed, and a scratch data folder (made here, removed by the caller) so that a
// playback never reads or writes the player's own. Returns 0 to go on, else the exit status after
// one line on standard error (a recording made by another version of the game or its scenes).
int PrepareRecordingPlayback(Options& options, std::optional<std::filesystem::path>& scratch);
void RemoveScratch(const std::optional<std::filesystem::path>& scratch);

}  // namespace app
