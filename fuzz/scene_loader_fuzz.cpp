// libFuzzer target: scene files (the JSON the scene loader reads), loaded, run, copied, destroyed.
#include "fuzz_entry.h"
#include "scene_loader_harness.h"

GLOOMHOLD_FUZZ_TARGET(fuzzing::FuzzSceneFile(input))
