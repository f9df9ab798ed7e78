// Builds scene objects from scene files (JSON) and copies objects at run time.
//
// A scene file: {"name": ..., "templates": {NAME: object}, "objects": [object, ...]}
// An object: {"id", "name", "tag", "layer", "active", "drawn", "keep", "position": [x,y,z],
//             "rotation": [x,y,z] (degrees; yaw about Y, then pitch about X, then roll about Z),
//             "scale": [x,y,z] or a number, "template": NAME, "components": [...], "children": [...]}
// A component: {"type": TYPE, "id": ..., FIELD: value, ...}. A reference is {"ref": ID} or "@ID";
// inside a template copy, ids are looked up in the copy first.
// {"include": "Folder/part.json"} in an objects or children list stands for the objects of that
// file (same format; its templates join the scene's). Includes stay inside the scene's folder.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class World;
class GameObject;

struct SceneBuild {
    std::vector<std::shared_ptr<GameObject>> objects;  // every object, parents before children, file order
    int errors = 0;
    int maxDepth = 0;  // levels of objects, a root alone is 1
};

class SceneLoader {
public:
    // What one scene may expand to, templates and part files included: far above the shipped
    // scenes (a test keeps them at least a hundred times below), so only a runaway file meets them.
    static constexpr std::size_t kMaxObjects = 250'000;
    static constexpr int kMaxDepth = 1000;
    // Null (after one error line) when the text cannot be loaded at all; otherwise the objects, with
    // every smaller fault logged and skipped.
    static std::unique_ptr<SceneBuild> Build(World& world, std::string_view text, const std::string& fileLabel,
                                             const std::filesystem::path& folder = {});
    // Copies an object and its children with their components' fields; references into the copied
    // subtree point at the copies.
    static std::vector<std::shared_ptr<GameObject>> Copy(World& world, const GameObject& original);
    static glm::quat EulerDegrees(const glm::vec3& xyz);
};

}  // namespace engine
