// The comfort options of the desktop window, read from the settings store: how bright the 3D
// picture is drawn, whether hits flash and shake the view or only tint its edges, and how large
// the subtitles are. Kept apart from drawing so what each stored value does is tested headless.
#pragma once

namespace engine {
class SettingsStore;
}

namespace desktop {

inline constexpr const char* kBrightnessKey = "Brightness";            // float, 1 is as drawn
inline constexpr const char* kReducedFlashingKey = "ReducedFlashing";  // 0 or 1
inline constexpr const char* kSubtitleSizeKey = "SubtitleSize";        // 0 small, 1 medium, 2 large

inline constexpr float kMinBrightness = 0.5f, kMaxBrightness = 2.0f;

// The stored brightness within its range; 1 when absent or not a number.
float StoredBrightness(const engine::SettingsStore& settings);
// The exponent the last pass raises the shown picture to: dark parts come up as brightness rises,
// black stays black and white stays white.
float BrightnessExponent(float brightness);

// How a hit shows: the red edge image's strength (0..1) and whether the view shakes.
struct HitLook {
    float tintAlpha = 1.0f;
    bool shake = true;
};
HitLook HitLookFor(const engine::SettingsStore& settings);

enum class SubtitleSize { Small, Medium, Large };
SubtitleSize StoredSubtitleSize(const engine::SettingsStore& settings);
// The caption's letters in pixels of the 1280x720 screen.
float CaptionPixels(SubtitleSize size);

}  // namespace desktop
