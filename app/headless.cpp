// The headless run: the world, the first scene, and the console reading a script or standard input.
#include "headless.h"

#include <fstream>
#include <iostream>

#include "ads/ad_ids.h"
#include "console.h"
#include "log.h"
#include "settings_store.h"
#include "world.h"

namespace app {

engine::WorldOptions MakeWorldOptions(const Options& o) {
    Ad_Ids::SetAssetsFolder(AssetsDir());
    engine::WorldOptions w;
    w.sceneDir = AssetsDir() / "scenes";
    w.dataDir = o.dataDir ? *o.dataDir : engine::DefaultDataDir();
    w.seed = o.seed;
    w.appId = AppIdFromConfig();
    return w;
}

int RunHeadless(const Options& options) {
    engine::WorldOptions wo = MakeWorldOptions(options);
    std::error_code ec;
    std::filesystem::create_directories(wo.dataDir, ec);
    engine::DefaultLog().SetEchoToStderr(false);  // the console prints the log lines
    engine::DefaultLog().SetFile(wo.dataDir / "gloomhold.log");
    engine::World world(wo);
    engine::Console console(world, std::cout, engine::ConsoleOptions{options.frameTime, options.strict});
    // The first scene comes in with the first frame, unless the script loads one before that.
    world.LoadScene(options.scene ? *options.scene : kFirstScene);

    int status = 0;
    if (!options.script || *options.script == "-") {
        status = console.RunScript(std::cin);
    } else {
        std::ifstream in(*options.script);
        if (!in) {
            std::cerr << "gloomhold: cannot read script " << *options.script << "\n";
            return 2;
        }
        status = console.RunScript(in);
    }
    world.settings().Flush();
    return status;
}

#ifndef GLOOMHOLD_HAS_DESKTOP
int RunDesktop(const Options&) {
    std::cerr << "gloomhold: this build has no desktop back end; run with --headless\n";
    return 2;
}
#endif

}  // namespace app
