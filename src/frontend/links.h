// The menu's outside links, read from assets/config/links.json next to the scene folder, so the
// addresses can change without a rebuild.
#pragma once
#include <optional>
#include <string>

namespace engine {
class World;
}

struct LinkSettings {
    std::string privacyPolicyUrl;
    std::string storeAppDetailsPrefix;  // followed directly by the app's identifier
    std::string makerStorePage;

    // Reads <scene folder>/../config/links.json; a missing or broken file logs one error line.
    static std::optional<LinkSettings> Load(const engine::World& world);
};
