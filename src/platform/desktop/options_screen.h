// The options screen, drawn and worked like every other panel of the game: built of the engine's
// own widgets (a panel that holds the screen, labels, buttons, a slider), so the painter draws it
// in the menu's style and the input router moves the keyboard's and the pad's highlight through
// it. Three pages: the general options (graphics, look, comfort), the controls (each binding a
// button that waits for the next key or controller button) and the brightness screen (a dark
// symbol on black, shown on the first start too). It lives in the desktop layer because what it
// offers is the window's: key names, graphics quality, the picture's brightness.
#pragma once
#include <string>
#include <vector>

#include "component.h"
#include "desktop/control_bindings.h"
#include "handles.h"
#include "reflection.h"

namespace engine {
class World;
class Button;
class Label;
class Image;
class Slider;
}  // namespace engine

namespace desktop {

class OptionsScreen : public engine::Component {
public:
    enum class Page { General, Controls, Brightness };
    // What a binding button is waiting for.
    enum class Waiting { Nothing, Key, Button };

    static constexpr float kBrightnessStep = 0.05f;

    // Builds the screen on top of the scene on the given page (or shows that page of the one
    // already open). `firstStart`: the brightness page closes the whole screen once confirmed.
    static OptionsScreen* Open(engine::World& world, ControlBindings& bindings, Page page, bool firstStart = false);
    static OptionsScreen* Find(engine::World& world);  // the open one, or nullptr

    void Close();
    void Show(Page page);
    Page page() const { return page_; }

    // The buttons' one operation: "quality+1", "fov-1", "page:controls", "key:3", "pad:1",
    // "brightness+1", "confirm", "defaults", "record+1" (start writing this run's recording to a
    // new file in the data folder; -1 stops it), "back".
    void Press(const std::string& what);

    // The brightness page: a step up or down, and the value it would store.
    void AdjustBrightness(int steps);
    float pendingBrightness() const { return brightness_; }
    void ConfirmBrightness();

    // A binding button pressed: the next key or controller button is the new binding.
    Waiting waiting() const { return waiting_; }
    void TakeKey(const std::string& name);
    void TakeButton(const std::string& name);
    void CancelWait();
    const std::string& status() const { return status_; }

    // Every settings key the screen writes; and whether an object is part of the screen (a
    // recording keeps what the screen stores, not its buttons, which exist only in the window).
    static std::vector<std::string> Keys();
    static bool Holds(const engine::GameObject& object);

    // The first button of the page, for the keyboard's and the pad's highlight.
    engine::Button* FirstButton() const;

    void OnFrame() override;
    static void Describe(engine::TypeBuilder<OptionsScreen>& t);

private:
    void Build();
    void Refresh();
    void SetStatus(std::string text);
    std::string ValueText(int row) const;

    ControlBindings* bindings_ = nullptr;
    Page page_ = Page::General;
    bool firstStart_ = false;
    float brightness_ = 1.0f;
    float sliderShown_ = -1.0f;  // the slider's value as last set, so a drag shows as a change
    Waiting waiting_ = Waiting::Nothing;
    int waitingFor_ = -1;
    std::string status_;

    engine::GameObject* pages_[3] = {};
    std::vector<engine::Ref<engine::Label>> values_;  // the general rows' value labels, in row order
    std::vector<engine::Ref<engine::Label>> keyNames_, padNames_;
    std::vector<engine::Ref<engine::Button>> firstButtons_;  // per page
    engine::Ref<engine::Label> statusLabel_, brightnessValue_, brightnessShown_, recordValue_, recordFile_;
    engine::Ref<engine::Image> symbol_;
    engine::Ref<engine::Slider> slider_;
};

// The dark grey a scene's near-black surface shows as at this brightness: the symbol's colour.
float SymbolShade(float brightness);

}  // namespace desktop
