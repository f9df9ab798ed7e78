// Reading the ad configuration asset.
#include "ads/ad_ids.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "log.h"
#include "world.h"

namespace {

// Turns a JSON object into an Ad_Ids value by walking one table that pairs each field name with a
// reader for its type. Load reads the file's bytes and hands them to Parse, which starts from the
// defaults and overwrites only what a reader accepts. Problems go to the default log, so the
// caller gets a filled struct either way. Resolve is a separate step that picks the path to load;
// it consults the override folder kept in this function's static, which SetAssetsFolder writes.
std::optional<std::filesystem::path>& ExplicitFolder() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}

// A field reader: false when the value has the wrong type or is not one of its enumeration.
using Reader = std::function<bool(Ad_Ids&, const nlohmann::json&)>;

// The reader captures a member pointer, not an object, so a single table serves every Ad_Ids being
// parsed.
Reader Text(std::string Ad_Ids::*member) {
    return [member](Ad_Ids& ids, const nlohmann::json& v) {
        if (!v.is_string()) return false;
        ids.*member = v.get<std::string>();
        return true;
    };
}

// Only JSON true and false pass; 0, 1 and "true" are refused.
Reader Flag(bool Ad_Ids::*member) {
    return [member](Ad_Ids& ids, const nlohmann::json& v) {
        if (!v.is_boolean()) return false;
        ids.*member = v.get<bool>();
        return true;
    };
}

// A position is written as its name ("bottom", "top-left") or its place in the enumeration.
template <class E>
Reader Position(E Ad_Ids::*member, std::optional<E> (*parse)(std::string_view), int count) {
    // With a count of 7, the numbers 0 to 6 are accepted while -1 and 7 are refused before the
    // cast. A number written as 2.0 is not an integer to the JSON library, so it is refused too.
    return [member, parse, count](Ad_Ids& ids, const nlohmann::json& v) {
        if (v.is_string()) {
            auto p = parse(v.get<std::string>());
            if (!p) return false;
            ids.*member = *p;
            return true;
        }
        if (v.is_number_integer()) {
            long long i = v.get<long long>();
            if (i < 0 || i >= count) return false;
            ids.*member = static_cast<E>(i);
            return true;
        }
        return false;
    };
}

const std::vector<std::pair<const char*, Reader>>& Fields() {
    using engine::ads::BannerPosition;
    using engine::ads::FallbackBannerPosition;
    // Built on the first call and reused. A new Ad_Ids field needs a row here, or Parse reports
    // its name as unknown and the default stays. The 7 must follow the enumerations if they change
    // size.
    static const std::vector<std::pair<const char*, Reader>> fields = {
        {"primaryAppId", Text(&Ad_Ids::primaryAppId)},
        {"primaryAppOpenId", Text(&Ad_Ids::primaryAppOpenId)},
        {"primarySmallBannerId", Text(&Ad_Ids::primarySmallBannerId)},
        {"primaryLargeBannerId", Text(&Ad_Ids::primaryLargeBannerId)},
        {"interstitialMainId", Text(&Ad_Ids::interstitialMainId)},
        {"interstitialGameId", Text(&Ad_Ids::interstitialGameId)},
        {"interstitialRewardedId", Text(&Ad_Ids::interstitialRewardedId)},
        {"primaryRewardedVideoId", Text(&Ad_Ids::primaryRewardedVideoId)},
        {"smallBannerPosition", Position(&Ad_Ids::smallBannerPosition, engine::ads::ParseBannerPosition, 7)},
        {"largeBannerPosition", Position(&Ad_Ids::largeBannerPosition, engine::ads::ParseBannerPosition, 7)},
        {"isSecondSmallBannerRequired", Flag(&Ad_Ids::isSecondSmallBannerRequired)},
        {"smallBannerPosition2", Position(&Ad_Ids::smallBannerPosition2, engine::ads::ParseBannerPosition, 7)},
        {"isFallbackTestAds", Flag(&Ad_Ids::isFallbackTestAds)},
        {"fallbackGameId", Text(&Ad_Ids::fallbackGameId)},
        {"fallbackBannerPlacement", Text(&Ad_Ids::fallbackBannerPlacement)},
        {"fallbackSmallBannerPosition",
         Position(&Ad_Ids::fallbackSmallBannerPosition, engine::ads::ParseFallbackBannerPosition, 7)},
        {"fallbackInterstitialPlacement", Text(&Ad_Ids::fallbackInterstitialPlacement)},
        {"fallbackRewardedPlacement", Text(&Ad_Ids::fallbackRewardedPlacement)},
    };
    return fields;
}

}  // namespace

Ad_Ids Ad_Ids::Parse(const std::string& text, const std::string& label) {
    Ad_Ids ids;
    // With exceptions off, malformed text comes back as a discarded value. Valid JSON of another
    // kind, such as [1], is caught by the object test.
    nlohmann::json root = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded() || !root.is_object()) {
        engine::DefaultLog().Error("ad configuration " + label + " is not a JSON object; the test ids are used");
        return ids;
    }
    for (const auto& [name, read] : Fields()) {
        auto it = root.find(name);
        if (it == root.end()) continue;  // a field left out keeps its default
        // Readers assign only after their checks pass, so a refusal leaves this field's default
        // and the loop goes on with the others.
        if (!read(ids, *it))
            engine::DefaultLog().Error("ad configuration " + label + ": " + name + " has an invalid value " + it->dump() +
                                       "; its default is kept");
    }
    // A second pass goes over the file's own keys to catch misspellings: "primaryAppID" matches no
    // row, since the comparison is case-sensitive, and is logged.
    for (auto it = root.begin(); it != root.end(); ++it) {
        bool known = false;
        for (const auto& f : Fields()) known = known || it.key() == f.first;
        if (!known) engine::DefaultLog().Error("ad configuration " + label + ": unknown field " + it.key() + " is ignored");
    }
    return ids;
}

Ad_Ids Ad_Ids::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::DefaultLog().Error("ad configuration " + file.string() + " cannot be read; the test ids are used");
        return Ad_Ids{};
    }
    std::ostringstream text;
    // An empty file leaves the text empty, which Parse refuses as not being a JSON object.
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

// The order of the pushes is the priority, because the search below stops at the first folder
// holding the asset.
std::filesystem::path Ad_Ids::Resolve(const std::string& assetName) {
    std::vector<std::filesystem::path> folders;
    if (ExplicitFolder()) folders.push_back(*ExplicitFolder());
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("GLOOMHOLD_ASSETS"); env && *env) folders.emplace_back(env);
    if (engine::World::HasCurrent()) {
        const auto& scenes = engine::World::Current().options().sceneDir;
        // A scene folder of game/assets/scenes contributes game/assets.
        if (!scenes.empty()) folders.push_back(scenes.parent_path());
    }
    // This file lives in <source>/src/ads/: the source tree's assets are two folders up.
    folders.push_back(std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets");
    // The error code makes a folder that cannot be examined a miss instead of an exception.
    std::error_code ec;
    for (const auto& f : folders)
        if (std::filesystem::is_regular_file(f / assetName, ec)) return f / assetName;
    // Nothing was found, so the path in the highest-priority folder is returned and Load's error
    // line names it. The list is never empty, as the source tree's folder is added
    // unconditionally.
    return folders.front() / assetName;
}

// Passing nullopt removes the override again.
void Ad_Ids::SetAssetsFolder(std::optional<std::filesystem::path> folder) { ExplicitFolder() = std::move(folder); }
