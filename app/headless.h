// Running the game without a window, and with one where the desktop back end is built.
#pragma once
#include "options.h"

namespace engine { struct WorldOptions; }

namespace app {
// What both runs give the world: scenes, data folder, seed, the app's identifier; it also tells
// the ad configuration where the assets are.
engine::WorldOptions MakeWorldOptions(const Options& options);
int RunHeadless(const Options& options);
int RunDesktop(const Options& options);
}  // namespace app
