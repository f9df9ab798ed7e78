// libFuzzer target: console command lines, run against a small room with a player and widgets.
#include "console_harness.h"
#include "fuzz_entry.h"

GLOOMHOLD_FUZZ_TARGET(fuzzing::FuzzConsoleLines(input))
