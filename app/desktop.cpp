// The windowed run: the world, the first scene and, with --script, the console's commands run
// between the window's frames. Built only with the desktop back end.
#ifdef GLOOMHOLD_HAS_DESKTOP
#include <fstream>
#include <iostream>

#include "console.h"
#include "desktop/game_window.h"
#include "headless.h"
#include "log.h"
#include "recording.h"
#include "settings_store.h"
#include "startup_steps.h"
#include "world.h"

namespace app {

int RunDesktop(const Options& options) {
    engine::WorldOptions wo = MakeWorldOptions(options);
    std::error_code ec;
    std::filesystem::create_directories(wo.dataDir, ec);
    engine::DefaultLog().SetFile(wo.dataDir / "gloomhold.log");

    std::ifstream file;
    std::istream* script = nullptr;
    if (options.script) {
        if (*options.script == "-") {
            script = &std::cin;
        } else {
            file.open(*options.script);
            if (!file) {
                std::cerr << "gloomhold: cannot read script " << *options.script << "\n";
                return 2;
            }
            script = &file;
        }
    }
    engine::DefaultLog().SetEchoToStderr(false);  // the console prints the log lines

    engine::startup::Mark("log and script");
    engine::World world(wo);
    engine::Console console(world, std::cout, engine::ConsoleOptions{options.frameTime, options.strict});
    engine::startup::Mark("world and settings");
    if (const int refused = RefuseSharedFolderWhenStrict(world, options)) return refused;
    world.LoadScene(options.scene ? *options.scene : kFirstScene);

    desktop::WindowOptions win;
    win.script = script;
    win.frameTime = options.frameTime;
    win.recording.version = GLOOMHOLD_VERSION;
    win.recording.scenes = engine::RunningScenesChecksum();  // the folder main() named, read once
    win.recording.frameTime = options.frameTime;
    win.recording.scene = options.scene ? *options.scene : kFirstScene;
    win.recording.seed = options.seed;
    win.recordFile = options.record;
    return FinishRun(world, desktop::RunWindow(world, console, win));
}

}  // namespace app
#endif
