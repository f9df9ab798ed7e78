// The graphics quality setting: what each of low, medium and high draws, where the choice is kept,
// and how the first start picks one from the frames it has drawn. No GL here.
#pragma once
#include <optional>
#include <string_view>
#include <vector>

namespace engine {
class SettingsStore;
}

namespace desktop {

enum class Quality { Low = 0, Medium = 1, High = 2 };

// "GraphicsQuality": int 0 low, 1 medium, 2 high; absent until the first start has measured.
inline constexpr const char* kGraphicsQualityKey = "GraphicsQuality";

struct QualityParts {
    int downscale = 1;         // the 3D picture's size is the window's divided by this, each way
    int multisamples = 0;      // 0: none
    int lightsPerDraw = 4;     // a shape is lit by at most this many of the lights that reach it
    bool edgeSmoothing = false;  // the post-process pass that softens stair-stepped edges
    bool relief = false;       // the materials' normal detail
    bool packedMaterials = false;  // colour and relief from one picture read instead of two
    int highlights = 1;        // how many of a shape's lights give it a highlight, strongest first
    int torchShadowSize = 0;   // 0: the torch casts no shadow
    int sceneShadowSize = 0;   // 0: the scene's lights cast none, whatever castsShadows says
};

QualityParts PartsOf(Quality q);
std::string_view QualityName(Quality q);  // "low", "medium", "high"

// The stored setting; out-of-range numbers are clamped; nothing when absent.
std::optional<Quality> StoredQuality(const engine::SettingsStore& settings);

// The first start's choice: fed the time of each frame drawn in play at medium, it decides once it
// has enough of them, by their median (fast: high; slow: low).
class QualityChooser {
public:
    static constexpr int kFrames = 90;
    static constexpr double kHighBelowMs = 20.0;  // a 60 Hz display's frames with room to spare
    static constexpr double kLowAboveMs = 40.0;   // medium below 25 frames a second

    // The decision once it is made (the same on every later call), else nothing.
    std::optional<Quality> Feed(double frameMs);

private:
    std::vector<double> frames_;
    std::optional<Quality> decided_;
};

}  // namespace desktop
