// The ad configuration asset: the shipped file names every field with the test ids, positions
// read as the networks' enumerations, and a missing or broken file falls back to the test ids.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../platform/test_support.h"
#include "ads/ad_ids.h"

using engine::ads::BannerPosition;
using engine::ads::FallbackBannerPosition;

namespace {

// The raw JSON is parsed beside the typed load because a field missing from the file keeps its
// default without an error, so the comparisons below could not tell it from one that is there.
TEST(AdIds, TheShippedAssetNamesEveryFieldAndMatchesTheTestIds) {
    testing_support::LogCapture log;
    const auto file = Ad_Ids::Resolve("config/ad_ids.json");
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    std::stringstream text;
    text << in.rdbuf();
    auto root = nlohmann::json::parse(text.str());
    // Adding or dropping a field in the shipped asset has to change this count too. Together with
    // the empty error list, which rules out unknown names, it ties the file to the known fields.
    EXPECT_EQ(root.size(), 18u);

    Ad_Ids ids = Ad_Ids::Load(file);
    EXPECT_TRUE(log.errors.empty());
    const Ad_Ids defaults;
    EXPECT_EQ(ids.primaryAppOpenId, defaults.primaryAppOpenId);
    EXPECT_EQ(ids.interstitialMainId, defaults.interstitialMainId);
    EXPECT_EQ(ids.primaryRewardedVideoId, defaults.primaryRewardedVideoId);
    EXPECT_EQ(ids.fallbackRewardedPlacement, defaults.fallbackRewardedPlacement);
    EXPECT_EQ(ids.smallBannerPosition, BannerPosition::Bottom);
    EXPECT_EQ(ids.largeBannerPosition, BannerPosition::TopLeft);
    EXPECT_EQ(ids.fallbackSmallBannerPosition, FallbackBannerPosition::BottomCenter);
    EXPECT_TRUE(ids.isFallbackTestAds);
}

// One document mixes good and bad fields to show that a bad one costs no more than itself: parsing
// goes on and the rest still take their values.
TEST(AdIds, FieldsReadTheirValuesAndABadFieldKeepsItsDefault) {
    testing_support::LogCapture log;
    Ad_Ids ids = Ad_Ids::Parse(R"({
        "interstitialMainId": "live/main",
        "smallBannerPosition": "Top-Left",
        "largeBannerPosition": 6,
        "fallbackSmallBannerPosition": "top centre",
        "isFallbackTestAds": false,
        "primaryRewardedVideoId": 7,
        "smallBannerPosition2": "middle",
        "fallbackGameID": "typo"
    })", "test");
    EXPECT_EQ(ids.interstitialMainId, "live/main");
    EXPECT_EQ(ids.smallBannerPosition, BannerPosition::TopLeft);
    // A position may be a number, here 6 for Center, or a name; "Top-Left" and "top centre" show
    // that case, hyphen, space and the British spelling do not matter.
    EXPECT_EQ(ids.largeBannerPosition, BannerPosition::Center);
    EXPECT_EQ(ids.fallbackSmallBannerPosition, FallbackBannerPosition::TopCenter);
    EXPECT_FALSE(ids.isFallbackTestAds);
    EXPECT_EQ(ids.primaryRewardedVideoId, Ad_Ids{}.primaryRewardedVideoId);
    EXPECT_EQ(ids.smallBannerPosition2, Ad_Ids{}.smallBannerPosition2);
    // One error for each bad field: a number where text belongs, a position name that does not
    // exist, and a key that differs from fallbackGameId in the case of its last letter.
    ASSERT_EQ(log.errors.size(), 3u);
    EXPECT_TRUE(log.HasError("primaryRewardedVideoId"));
    EXPECT_TRUE(log.HasError("smallBannerPosition2"));
    EXPECT_TRUE(log.HasError("unknown field fallbackGameID"));
}

TEST(AdIds, AMissingOrBrokenFileGivesOneErrorAndTheTestIds) {
    testing_support::SceneDir dir;
    dir.Write("broken.json", "{\"interstitialMainId\": ");
    for (const auto& file : {dir.path() / "broken.json", dir.path() / "absent.json"}) {
        SCOPED_TRACE(file.filename().string());
        // The capture is made anew for each file, so the count of one below is per file and not a
        // running total.
        testing_support::LogCapture log;
        Ad_Ids ids = Ad_Ids::Load(file);
        EXPECT_EQ(log.errors.size(), 1u);
        EXPECT_EQ(ids.interstitialMainId, Ad_Ids{}.interstitialMainId);
    }
}

TEST(AdIds, AnAssetsFolderSetByTheAppComesFirst) {
    testing_support::SceneDir dir;
    std::filesystem::create_directories(dir.path() / "config");
    dir.Write("config/ad_ids.json", R"({"fallbackGameId": "from-the-app"})");
    // The folder is static state shared by every test in the process. It is cleared again straight
    // after the load, or later tests would resolve their paths inside this temporary directory.
    Ad_Ids::SetAssetsFolder(dir.path());
    Ad_Ids ids = Ad_Ids::Load(Ad_Ids::Resolve("config/ad_ids.json"));
    Ad_Ids::SetAssetsFolder(std::nullopt);
    EXPECT_EQ(ids.fallbackGameId, "from-the-app");
}

}  // namespace
