// Brings a Gameplay level into play for the frame benchmarks (see gameplay_fixture.h).
#include "gameplay_fixture.h"

#include <cstdio>

#include "ads/ad_ids.h"
#include "settings_store.h"

namespace bench {

namespace {
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMaxWaitFrames = 60 * 30;   // for the opening cutscene to hand over
constexpr int kWalkPeriodFrames = 30;     // half a second forward, half a second back

// What a level needs beyond its start to be at its busiest: the fight of chapter one's level 6
// starts when the player takes up the axe.
std::vector<std::string> ExtraSetup(const LevelChoice& l) {
    if (l.mode == 0 && l.level == 5)
        return {"player look /Chapter1/Level6/Axe", "frames 1", "press /MainCanvas/ActionButton"};
    return {};
}
}  // namespace

std::filesystem::path AssetsDir() { return GLOOMHOLD_BENCH_ASSETS; }

std::string LevelChoice::Label() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "ch%d-L%02d", mode + 1, level + 1);
    return buf;
}

std::vector<LevelChoice> AllLevels() {
    std::vector<LevelChoice> out;
    for (int m = 0; m < 2; ++m)
        for (int l = 0; l < 10; ++l) out.push_back({m, l});
    return out;
}

void CopyInactiveLevels(engine::World& world, int copies) {
    std::vector<engine::GameObject*> roots;
    for (const auto& o : world.objects()) {
        const engine::GameObject* p = o->parent();
        if (!o->destroyed() && !o->IsOn() && p && (p->name == "Chapter1" || p->name == "Chapter2")) roots.push_back(o.get());
    }
    for (engine::GameObject* r : roots)
        for (int k = 0; k < copies; ++k) world.Clone(*r, r->relativePosition, r->relativeRotation);
}

GameplayInPlay::GameplayInPlay(LevelChoice level) {
    Ad_Ids::SetAssetsFolder(AssetsDir());
    engine::WorldOptions options;
    options.sceneDir = AssetsDir() / "scenes";  // no data folder: settings stay in memory
    world_ = std::make_unique<engine::World>(options);
    console_ = std::make_unique<engine::Console>(*world_, null_, engine::ConsoleOptions{kFrame, false});
    world_->settings().SetInt("CurrentMode", level.mode);
    world_->settings().SetInt("CurrentLevel", level.level);
    console_->RunLine("load Gameplay");
    console_->RunLine("frames 1");
    player_ = world_->FindByPath("/Player");
    if (!player_) {
        problem_ = "the scene has no /Player";
        return;
    }
    for (int i = 0; i < kMaxWaitFrames && !player_->IsOnInTree(); ++i) console_->Frame();
    for (const auto& line : ExtraSetup(level))
        if (!console_->RunLine(line)) problem_ = "setup step failed: " + line;
    if (!InPlay() && problem_.empty()) problem_ = "the level is not in play after its start";
}

void GameplayInPlay::Frame() {
    world_->input().forward = (frame_++ / kWalkPeriodFrames) % 2 == 0 ? 1.0f : -1.0f;
    world_->RunFrame(kFrame);
}

bool GameplayInPlay::InPlay() {
    if (!problem_.empty() || !player_ || !player_->IsOnInTree()) return false;
    std::string error;
    auto ended = console_->Resolve("GameManager.missionEnded", error);
    return ended && ended->as<bool>() && !*ended->as<bool>() && world_->timeScale > 0;
}

}  // namespace bench
