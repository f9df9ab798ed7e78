// Running the game without a window, and with one where the desktop back end is built.
#pragma once
#include "options.h"

#include <string>

namespace engine {
struct WorldOptions;
class World;
}

namespace app {
// What both runs give the world: scenes, data folder, seed, the app's identifier; it also tells
// the ad configuration where the assets are.
engine::WorldOptions MakeWorldOptions(const Options& options);
int RunHeadless(const Options& options);
// Shared by both runs: a console script opened as a descriptor (-1 with `why`); with --strict, the
// exit status 1 when another copy holds the data folder (else 0); the end of a run (a stop
// signal is logged, the settings saved) returning `status`.
int OpenScript(const std::string& file, std::string& why);
int RefuseSharedFolderWhenStrict(engine::World& world, const Options& options);
int FinishRun(engine::World& world, int status);
// How often an idle console lets the settings store look at the wall clock.
inline constexpr int kIdleTickMilliseconds = 100;
int RunDesktop(const Options& options);
}  // namespace app
