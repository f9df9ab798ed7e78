// What the scene fuzz target does with one input, shared with the unit test that replays the seed
// corpus and the saved crash cases: load the bytes as a scene file, run frames, copy and destroy
// what was built, and check that a refused scene says why.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "fuzz_log.h"
#include "game_object.h"
#include "world.h"

namespace fuzzing {

// Empty when the input was handled soundly, else what went wrong.
inline std::string FuzzSceneFile(std::string_view text) {
    ErrorLineCounter errors;
    engine::World world;
    if (!world.LoadSceneFromText("Fuzz", text)) {
        return errors.count() > 0 ? std::string() : "a scene was refused without an error line";
    }
    constexpr float kFrame = 1.0f / 60.0f;
    for (int i = 0; i < 3; ++i) world.RunFrame(kFrame);

    // Copies keep references into their own subtree; the originals then go while copies live on.
    // Weak handles: the scene's own controllers may free objects or load a scene meanwhile.
    std::vector<engine::ObjectRef> roots;
    for (const auto& o : world.objects())
        if (!o->parent() && !o->destroyed()) roots.emplace_back(o);
    for (const auto& r : roots)
        if (r) world.Clone(*r, glm::vec3(1, 0, 0), glm::quat(1, 0, 0, 0));
    world.RunFrame(kFrame);
    for (size_t i = 0; i < roots.size(); i += 2) world.Destroy(roots[i].get());
    for (int i = 0; i < 3; ++i) world.RunFrame(kFrame);
    return {};
}

}  // namespace fuzzing
