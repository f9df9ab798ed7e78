// Drawing the interface with Dear ImGui's draw lists: the laid-out widgets (labels, images with
// their sprites, materials and fill, sliders, buttons greyed when not interactable, scroll views
// clipped), the cutscene's caption as a subtitle, the ad screens and banners and the touch
// controls. The options screen is made of widgets (options_screen.h).
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "desktop/ad_overlay.h"
#include "desktop/play_guides.h"
#include "desktop/sprites.h"
#include "desktop/ui_layout.h"

struct ImFont;
struct ImDrawList;

namespace engine {
class Button;
class Label;
class SettingsStore;
}

namespace desktop {

// The pointer's state over the widgets, for hover and pressed looks.
struct PointerLook {
    const engine::Button* hover = nullptr;
    const engine::Button* pressed = nullptr;
};

struct TouchLook {
    bool shown = false;
    glm::vec2 stickCentre{0.0f};  // window pixels
    glm::vec2 stickKnob{0.0f};
    float stickRadius = 0;
};

// Keys of the player's options in the settings store, and their defaults.
inline constexpr const char* kMouseSensitivityKey = "MouseSensitivity";
inline constexpr const char* kInvertLookKey = "InvertLook";
inline constexpr const char* kFieldOfViewKey = "FieldOfView";
inline constexpr float kDefaultMouseSensitivity = 1.0f;

class UiPainter {
public:
    ~UiPainter();
    // Loads the fonts into ImGui's atlas; call after ImGui's context exists, before its first frame.
    bool LoadFonts(const std::string& fontDir, std::string& error);
    // Builds the letters' picture and uploads it in one channel, read as white of that coverage (a
    // quarter of the four-channel copy the interface's back end makes), then frees the CPU copies.
    // Call once the back end's own objects exist, so it never builds a picture of its own.
    void UploadLetters();

    // Labels with words for each device show the ones for this device.
    void SetDevice(InputDevice device) { device_ = device; }
    // With `backdrop` a hiding backdrop (HidingBackdrop) whose colour the window was cleared to:
    // its backing and the widgets under it are not drawn again, only its symbol and material.
    void DrawWidgets(const std::vector<UiItem>& items, const ScreenMap& map, float seconds, const PointerLook& pointer,
                     int backdrop = -1);
    // The colour an image's backing is drawn in.
    static glm::vec3 BackingColour(const UiItem& image);
    void DrawCaption(const std::string& caption, const ScreenMap& map, float letterPixels = 30);
    // How strongly the hit's red edge ("DamageImage") is drawn, 0..1 (the player's reduced flashing).
    void SetHitTint(float alpha) { hitTint_ = alpha; }
    // The world's notice (what the game cannot do for the player, such as saving): one line at
    // the top of the screen, over everything.
    void DrawNotice(const std::string& notice, const ScreenMap& map);
    void DrawCrosshair(const ScreenMap& map);
    // The action prompt under the crosshair ("E  Take the axe").
    void DrawPrompt(const std::string& prompt, const ScreenMap& map);
    // The destination marker as an arrow at the screen's edge; `tip` in window pixels.
    void DrawEdgeArrow(const glm::vec2& tip, float angle, const glm::vec3& color, const ScreenMap& map);
    void DrawTouch(const TouchLook& touch, const ScreenMap& map);
    void DrawBanners(const std::vector<BannerStrip>& banners, const ScreenMap& map);
    // Returns the close control's rectangle (window pixels).
    Rect DrawAd(const AdView& ad, const ScreenMap& map, float seconds);
    // Gives Dear ImGui's draw lists room for the busiest screen from the first frame on, so they
    // never grow (allocate) when a screen draws more than any before it. Once a frame, after NewFrame.
    void ReserveRoom();
    // Draws and uploads one symbol that has not been used yet, if any is left: called once a frame
    // from the start, so the menu's first frame finds every symbol made.
    void WarmNextSymbol();

private:
    struct Texture {
        unsigned id = 0;
    };
    ImFont* FontFor(float pixels, bool bold) const;
    unsigned SymbolTexture(SpriteSymbol s);
    // The steps of DrawWidgets that need the fonts or the symbol textures.
    void DrawLabel(const UiItem& item, float scale);
    float WordsWidth(const engine::Label& label, float scale) const;
    void DrawImage(ImDrawList* dl, const UiItem& item, const ScreenMap& map, float seconds, bool backing = true);
    void Text(const std::string& text, const Rect& r, float pixels, unsigned color, const std::string& align, bool bold,
              bool shadow, bool onTop = false);

    std::map<float, ImFont*> regular_, bold_;
    std::vector<std::vector<unsigned char>> fontFiles_;  // one copy of each font file for all its sizes
    unsigned letters_ = 0;
    float hitTint_ = 1.0f;
    InputDevice device_ = InputDevice::KeyboardMouse;
    std::map<SpriteSymbol, Texture> symbols_;
    // Working room kept between frames, so drawing text allocates nothing.
    std::vector<std::pair<const char*, const char*>> textLines_;
    std::string bannerLine_;
};

}  // namespace desktop
