// libFuzzer target: settings.dat and its backup as the settings store reads them at start-up.
#include <unistd.h>

#include <filesystem>

#include "fuzz_entry.h"
#include "settings_file_harness.h"

namespace {
// A scratch folder per process, in memory where possible: every input is written and saved there.
const std::filesystem::path& Scratch() {
    static const std::filesystem::path dir = [] {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        return base / ("gloomhold-fuzz-settings-" + std::to_string(::getpid()));
    }();
    return dir;
}
struct RemoveScratch {
    ~RemoveScratch() {
        std::error_code ec;
        std::filesystem::remove_all(Scratch(), ec);
    }
} removeScratch;
}  // namespace

GLOOMHOLD_FUZZ_TARGET(fuzzing::FuzzSettingsFile(input, Scratch()))
