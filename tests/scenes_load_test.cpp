// Every scene the game ships loads without a single error line: a broken reference or a misnamed
// field in content is caught here rather than by a player.
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/test_support.h"
#include "world.h"

namespace fs = std::filesystem;

namespace {
std::vector<std::string> SceneNames() {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(fs::path(GLOOMHOLD_TEST_DIR) / ".." / "assets" / "scenes", ec))
        if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}
class ShippedScene : public ::testing::TestWithParam<std::string> {};
}  // namespace

TEST_P(ShippedScene, LoadsWithoutErrors) {
    engine::World w(engine::WorldOptions{.sceneDir = fs::path(GLOOMHOLD_TEST_DIR) / ".." / "assets" / "scenes"});
    testing_support::LogCapture log;
    w.LoadScene(GetParam());
    ASSERT_TRUE(w.ApplyPendingLoad());
    w.RunFrame(1.0f / 60);
    EXPECT_TRUE(log.errors.empty()) << log.errors.size() << " error line(s), the first: " << log.errors.front();
}

INSTANTIATE_TEST_SUITE_P(Assets, ShippedScene, ::testing::ValuesIn(SceneNames()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });
