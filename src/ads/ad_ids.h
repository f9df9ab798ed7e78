// The ad configuration asset: every ad unit of the primary network, the fallback network's game
// id and placements, and the banner positions. Plain data, read from a JSON file in the assets
// folder (assets/config/ad_ids.json); the defaults here are the networks' test ids, the same as
// the shipped file, so a missing or broken file still leaves a game that asks for test ads.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "platform/ads/fallback_network.h"
#include "platform/ads/primary_network.h"

struct Ad_Ids {
    std::string primaryAppId = "gloomhold-test~app";
    std::string primaryAppOpenId = "gloomhold-test/app-open";
    std::string primarySmallBannerId = "gloomhold-test/banner-small";
    std::string primaryLargeBannerId = "gloomhold-test/banner-large";
    std::string interstitialMainId = "gloomhold-test/interstitial-main";
    std::string interstitialGameId = "gloomhold-test/interstitial-game";
    std::string interstitialRewardedId = "gloomhold-test/rewarded-interstitial";
    std::string primaryRewardedVideoId = "gloomhold-test/rewarded";
    engine::ads::BannerPosition smallBannerPosition = engine::ads::BannerPosition::Bottom;
    engine::ads::BannerPosition largeBannerPosition = engine::ads::BannerPosition::Center;
    bool isSecondSmallBannerRequired = false;
    engine::ads::BannerPosition smallBannerPosition2 = engine::ads::BannerPosition::Top;
    bool isFallbackTestAds = true;
    std::string fallbackGameId = "gloomhold-test-game";
    std::string fallbackBannerPlacement = "banner-test";
    engine::ads::FallbackBannerPosition fallbackSmallBannerPosition = engine::ads::FallbackBannerPosition::BottomCenter;
    std::string fallbackInterstitialPlacement = "video-interstitial-test";
    std::string fallbackRewardedPlacement = "rewarded-video-test";

    // Reads the asset. A file that cannot be read or parsed gives one error line and the
    // defaults; a field with a wrong value gives one error line and keeps its default.
    static Ad_Ids Load(const std::filesystem::path& file);
    static Ad_Ids Parse(const std::string& text, const std::string& label);

    // The assets folder an asset name such as "config/ad_ids.json" is resolved against: the one
    // set with SetAssetsFolder, else $GLOOMHOLD_ASSETS, else the folder above the world's scene
    // folder, else the source tree's assets folder; the first of them that holds the asset.
    static std::filesystem::path Resolve(const std::string& assetName);
    static void SetAssetsFolder(std::optional<std::filesystem::path> folder);
};
