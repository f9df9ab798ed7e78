// The console's ads words: fill per unit, what is on screen, ending the ad on screen, banners.
#include <sstream>

#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "console.h"

using ads_testing::AdsFixture;

namespace {

// The fill settings are given before Start because the start-up loads already obey them: the one
// primary unit without fill leaves its slot empty, while the rewarded ad still loads.
TEST_F(AdsFixture, ConsoleWordsConfigureTheNetworksAndPlayTheViewer) {
    std::ostringstream out;
    engine::Console console(w, out);
    const Ad_Ids ids;
    ASSERT_TRUE(console.RunLine("ads primary nofill " + ids.interstitialMainId));
    ASSERT_TRUE(console.RunLine("ads fallback fill"));
    Start();
    EXPECT_FALSE(manager->interstitialMainAd);
    EXPECT_TRUE(manager->rewardedAd);

    // Empties the stream first, so each result holds the output of its own line only.
    auto said = [&](const std::string& line) {
        out.str("");
        EXPECT_TRUE(console.RunLine(line)) << line;
        return out.str();
    };
    EXPECT_EQ(said("ads showing"), "none\n");
    EXPECT_EQ(said("ads banners"), "banner " + ids.primarySmallBannerId + " 320x50 bottom\nbanner " +
                                       ids.primaryLargeBannerId + " 300x250 top-left\n");
    // The main interstitial never filled, so the priority show passes to the fallback network.
    manager->ShowPriorityInterstitialAds();
    EXPECT_EQ(said("ads showing"), "fallback " + ids.fallbackInterstitialPlacement + "\n");
    said("frames 1");
    EXPECT_TRUE(w.appPaused());
    said("ads finish skipped");
    said("frames 1");
    EXPECT_FALSE(w.appPaused());
    EXPECT_EQ(said("ads showing"), "none\n");

    out.str("");
    EXPECT_FALSE(console.RunLine("ads finish watched"));  // nothing on screen
    EXPECT_FALSE(console.RunLine("ads finish later"));
    EXPECT_FALSE(console.RunLine("ads primary delay soon"));
    ASSERT_TRUE(console.RunLine("ads primary delay 2"));
    ASSERT_TRUE(console.RunLine("ads fallback ending watched 4"));
    // The settings are read back from the networks themselves, which shows that the words reach
    // the live configuration and not just the console's own state.
    EXPECT_EQ(primary().config.loadDelay, 2.0);
    ASSERT_TRUE(fallback().config.ending.end);
    EXPECT_EQ(*fallback().config.ending.end, engine::ads::ShowEnd::Watched);
}

}  // namespace
