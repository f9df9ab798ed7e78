// gloomhold: the desktop game, or with --headless the same game without a window, driven by the
// console.
#include <fstream>
#include <iostream>

#include "headless.h"
#include "options.h"
#include "recording.h"
#include "startup_steps.h"
#include "stop_signal.h"

int main(int argc, char** argv) {
    engine::startup::Begin();
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = app::ParseOptions(args, error);
    if (!options) {
        std::cerr << "gloomhold: " << error << "\n" << app::UsageText();
        return 2;
    }
    if (options->help) {
        std::cout << app::UsageText();
        return 0;
    }
    if (options->version) {
        std::cout << "gloomhold " << GLOOMHOLD_VERSION << "\n";
        return 0;
    }
    engine::SetRunningGame(GLOOMHOLD_VERSION, app::AssetsDir() / "scenes");
    std::optional<std::filesystem::path> scratch;
    if (const int refused = app::PrepareRecordingPlayback(*options, scratch)) return refused;
    engine::InstallStopSignals();  // before the window's libraries, which keep a handler they find
    const int status = options->headless ? app::RunHeadless(*options) : app::RunDesktop(*options);
    app::RemoveScratch(scratch);
    return status;
}
