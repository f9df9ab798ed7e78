// What the three settings draw, and the first start's choice between them.
#include "desktop/graphics_quality.h"

#include <algorithm>

#include "settings_store.h"

namespace desktop {

QualityParts PartsOf(Quality q) {
    QualityParts p;
    switch (q) {
        case Quality::Low:
            p.downscale = 2;  // a weak machine keeps the half-size 3D picture, filtered up
            p.lightsPerDraw = 2;
            break;
        case Quality::Medium:
            p.lightsPerDraw = 2;
            p.edgeSmoothing = true;
            p.relief = true;
            p.packedMaterials = true;
            p.torchShadowSize = 512;
            break;
        case Quality::High:
            p.lightsPerDraw = 4;
            p.highlights = 4;
            p.multisamples = 4;
            p.edgeSmoothing = true;
            p.relief = true;
            p.torchShadowSize = 1024;
            p.sceneShadowSize = 1024;
            break;
    }
    return p;
}

std::string_view QualityName(Quality q) {
    switch (q) {
        case Quality::Low: return "low";
        case Quality::Medium: return "medium";
        case Quality::High: return "high";
    }
    // Reached only by a value outside the three names.
    return "medium";
}

std::optional<Quality> StoredQuality(const engine::SettingsStore& settings) {
    if (!settings.HasKey(kGraphicsQualityKey)) return std::nullopt;
    // Clamping comes before the cast, so a stored 7 reads as High and a stored -1 as Low.
    return static_cast<Quality>(std::clamp(settings.GetInt(kGraphicsQualityKey, 1), 0, 2));
}

std::optional<Quality> QualityChooser::Feed(double frameMs) {
    if (decided_) return decided_;
    frames_.push_back(frameMs);
    if (static_cast<int>(frames_.size()) < kFrames) return std::nullopt;
    // With 90 frames this puts the 46th smallest time at index 45 without sorting the rest. A few
    // very slow frames, such as loading hitches, hardly move it. A median of 16.7 ms gives High,
    // 45 ms gives Low, and exactly 20 or 40 stays Medium.
    std::nth_element(frames_.begin(), frames_.begin() + kFrames / 2, frames_.end());
    const double median = frames_[kFrames / 2];
    decided_ = median < kHighBelowMs ? Quality::High : median > kLowAboveMs ? Quality::Low : Quality::Medium;
    frames_.clear();
    return decided_;
}

}  // namespace desktop
