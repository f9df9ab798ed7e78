// The headless run: the world, the first scene, and the console reading a script or standard input.
#include "headless.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "ads/ad_ids.h"
#include "console.h"
#include "console_input.h"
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

int OpenScript(const std::string& file, std::string& why) {
    // Non-blocking for the open only: a FIFO is a fine script, and opening one waits for a writer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        why = "a folder";
        return -1;
    }
    return fd;
}

int RefuseSharedFolderWhenStrict(engine::World& world, const Options& options) {
    if (!options.strict || world.settings().Saves()) return 0;
    std::cerr << "gloomhold: another copy of the game is using " << world.options().dataDir.string()
              << "; --strict stops here\n";
    return 1;
}

int FinishRun(engine::World& world, int status) {
    if (const int signal = engine::StopSignal()) {
        const char* name = signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : signal == SIGHUP ? "SIGHUP" : "a signal";
        engine::DefaultLog().Info(std::string("stopped by ") + name + "; saving and quitting");
    }
    world.settings().Flush();
    return status;
}

int RunHeadless(const Options& options) {
    engine::WorldOptions wo = MakeWorldOptions(options);
    int input = 0;  // standard input
    if (options.script && *options.script != "-") {
        std::string why;
        input = OpenScript(*options.script, why);
        if (input < 0) {
            std::cerr << "gloomhold: cannot read script " << *options.script << " (" << why << ")\n";
            return 2;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(wo.dataDir, ec);
    engine::DefaultLog().SetFile(wo.dataDir / "gloomhold.log");  // a failure shows on stderr
    engine::DefaultLog().SetEchoToStderr(false);                  // the console prints the log lines
    // Errors found while the world opens (a corrupt settings file moved aside) come before the
    // console that prints every later one: they go to standard error besides the log file.
    const int startUpErrors = engine::DefaultLog().AddSink([](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Error) std::cerr << "error: " << text << '\n';
    });
    engine::World world(wo);
    engine::DefaultLog().RemoveSink(startUpErrors);
    engine::Console console(world, std::cout, engine::ConsoleOptions{options.frameTime, options.strict});
    if (const int refused = RefuseSharedFolderWhenStrict(world, options)) return refused;
    // The first scene comes in with the first frame, unless the script loads one before that.
    world.LoadScene(options.scene ? *options.scene : kFirstScene);

    // Between commands no frame runs, so the store is also given the wall clock to save by.
    const int status = engine::RunConsoleFd(
        console, input, kIdleTickMilliseconds, [&] { world.settings().TickWallClock(); },
        [] { return engine::StopSignal() != 0; });
    if (input != 0) ::close(input);
    return FinishRun(world, status);
}

#ifndef GLOOMHOLD_HAS_DESKTOP
int RunDesktop(const Options&) {
    std::cerr << "gloomhold: this build has no desktop back end; run with --headless\n";
    return 2;
}
#endif

}  // namespace app
