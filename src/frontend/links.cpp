// Reading the outside links' addresses from the configuration folder.
#include "links.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "log.h"
#include "world.h"

std::optional<LinkSettings> LinkSettings::Load(const engine::World& world) {
    // The config folder is a sibling of the scene folder: a scene folder assets/scenes leads to
    // assets/config/links.json.
    const auto path = world.options().sceneDir.parent_path() / "config" / "links.json";
    std::ifstream in(path);
    if (!in) {
        engine::DefaultLog().Error("links: cannot read " + path.string());
        return std::nullopt;
    }
    // The last argument turns parse exceptions off; broken text gives a discarded value, which the
    // next test catches.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        engine::DefaultLog().Error("links: " + path.string() + " is not a JSON object");
        return std::nullopt;
    }
    LinkSettings s;
    // A missing or non-text entry logs a line and leaves its string empty, yet the other links are
    // still returned. Callers therefore test for empty before opening one.
    auto read = [&](const char* key, std::string& out) {
        if (auto it = j.find(key); it != j.end() && it->is_string()) out = it->get<std::string>();
        else engine::DefaultLog().Error(std::string("links: ") + path.string() + " has no text \"" + key + "\"");
    };
    read("privacyPolicyUrl", s.privacyPolicyUrl);
    read("storeAppDetailsPrefix", s.storeAppDetailsPrefix);
    read("makerStorePage", s.makerStorePage);
    return s;
}
