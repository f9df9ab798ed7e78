// Running the game without a window, and with one where the desktop back end is built.
#pragma once
#include "options.h"

namespace app {
int RunHeadless(const Options& options);
int RunDesktop(const Options& options);
}  // namespace app
