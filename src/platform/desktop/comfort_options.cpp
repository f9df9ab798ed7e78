// What the stored comfort options mean for the picture (comfort_options.h).
#include "desktop/comfort_options.h"

#include <algorithm>
#include <cmath>

#include "settings_store.h"

namespace desktop {

float StoredBrightness(const engine::SettingsStore& settings) {
    const float b = settings.GetFloat(kBrightnessKey, 1.0f);
    if (!std::isfinite(b)) return 1.0f;
    return std::clamp(b, kMinBrightness, kMaxBrightness);
}

float BrightnessExponent(float brightness) {
    if (!std::isfinite(brightness)) brightness = 1.0f;
    return 1.0f / std::clamp(brightness, kMinBrightness, kMaxBrightness);
}

HitLook HitLookFor(const engine::SettingsStore& settings) {
    // Reduced: a faint red at the edges, and the view holds still.
    if (settings.GetInt(kReducedFlashingKey, 0) != 0) return {0.35f, false};
    return {};
}

SubtitleSize StoredSubtitleSize(const engine::SettingsStore& settings) {
    return static_cast<SubtitleSize>(std::clamp(settings.GetInt(kSubtitleSizeKey, 1), 0, 2));
}

float CaptionPixels(SubtitleSize size) {
    switch (size) {
        case SubtitleSize::Small: return 24.0f;
        case SubtitleSize::Large: return 40.0f;
        case SubtitleSize::Medium: break;
    }
    return 30.0f;
}

}  // namespace desktop
