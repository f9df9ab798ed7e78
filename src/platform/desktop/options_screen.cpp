// The options screen (options_screen.h).
#include "desktop/options_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "desktop/comfort_options.h"
#include "desktop/graphics_quality.h"
#include "desktop/ui_draw.h"
#include "game_object.h"
#include "physics.h"
#include "recording.h"
#include "settings_store.h"
#include "widgets.h"
#include "world.h"

namespace desktop {

namespace {

constexpr const char* kRootName = "OptionsScreen";
constexpr glm::vec3 kTitleColor{0.75f, 0.12f, 0.1f};
constexpr glm::vec3 kTextColor{0.85f, 0.82f, 0.78f};
constexpr glm::vec3 kQuietColor{0.55f, 0.52f, 0.5f};

// A row of the general page: a number in the store stepped with the row's two arrows.
struct Row {
    const char* id;
    const char* label;
    const char* key;
    float standard, lo, hi, step;
    const char* names[3];  // words for 0, 1, 2; none: the number is shown
    bool isFloat;
};

constexpr Row kRows[] = {
    {"quality", "GRAPHICS", kGraphicsQualityKey, 1, 0, 2, 1, {"LOW", "MEDIUM", "HIGH"}, false},
    {"sensitivity", "MOUSE SENSITIVITY", kMouseSensitivityKey, kDefaultMouseSensitivity, 0.1f, 4.0f, 0.1f, {}, true},
    {"invert", "INVERT LOOK", kInvertLookKey, 0, 0, 1, 1, {"OFF", "ON"}, false},
    {"fov", "FIELD OF VIEW", kFieldOfViewKey, 60, 45, 100, 5, {}, true},
    {"headbob", "HEAD BOB", engine::kHeadBobKey, 1, 0, 1, 1, {"OFF", "ON"}, false},
    {"flashing", "FLASHES ON HITS", kReducedFlashingKey, 0, 0, 1, 1, {"FULL", "REDUCED"}, false},
    {"subtitles", "SUBTITLES", kSubtitleSizeKey, 1, 0, 2, 1, {"SMALL", "MEDIUM", "LARGE"}, false},
};
constexpr int kRowCount = static_cast<int>(std::size(kRows));

float RowValue(const engine::SettingsStore& s, const Row& r) {
    const float v = r.isFloat ? s.GetFloat(r.key, r.standard) : static_cast<float>(s.GetInt(r.key, static_cast<int>(r.standard)));
    return std::isfinite(v) ? std::clamp(v, r.lo, r.hi) : r.standard;
}

engine::GameObject* Child(engine::World& world, engine::GameObject* parent, const char* name) {
    return world.CreateObject(name, parent);
}

engine::Label* AddLabel(engine::World& world, engine::GameObject* parent, const char* name, std::string text, float x, float y,
                        float w, float h, int size, const char* align, glm::vec3 color) {
    auto* l = Child(world, parent, name)->Add<engine::Label>();
    l->text = std::move(text);
    l->x = x, l->y = y, l->w = w, l->h = h;
    l->fontSize = size;
    l->align = align;
    l->color = color;
    return l;
}

}  // namespace

float SymbolShade(float brightness) { return std::pow(0.035f, BrightnessExponent(brightness)); }

OptionsScreen* OptionsScreen::Find(engine::World& world) {
    for (auto& o : world.objects())
        if (!o->destroyed() && o->name == kRootName && !o->parent())
            if (auto* s = o->Find<OptionsScreen>()) return s;
    return nullptr;
}

std::vector<std::string> OptionsScreen::Keys() {
    std::vector<std::string> keys{kBrightnessKey};
    for (const Row& r : kRows) keys.emplace_back(r.key);
    for (int i = 0; i < kKeyControls; ++i) keys.emplace_back(InfoOf(static_cast<KeyControl>(i)).key);
    for (int i = 0; i < kPadControls; ++i) keys.emplace_back(InfoOf(static_cast<PadControl>(i)).key);
    return keys;
}

bool OptionsScreen::Holds(const engine::GameObject& object) {
    const engine::GameObject* o = &object;
    while (o->parent()) o = o->parent();
    return o->name == kRootName && o->Find<OptionsScreen>();
}

OptionsScreen* OptionsScreen::Open(engine::World& world, ControlBindings& bindings, Page page, bool firstStart) {
    OptionsScreen* screen = Find(world);
    if (!screen) {
        engine::GameObject* root = world.CreateObject(kRootName);
        auto* backing = root->Add<engine::Image>();
        backing->sprite = "bg_panel";
        backing->color = {0.04f, 0.035f, 0.05f};
        backing->x = 0, backing->y = 0, backing->w = engine::kReferenceWidth, backing->h = engine::kReferenceHeight;
        backing->holdsScreen = true;
        screen = root->Add<OptionsScreen>();
        screen->bindings_ = &bindings;
        screen->Build();
    }
    screen->firstStart_ = firstStart;
    screen->Show(page);
    return screen;
}

void OptionsScreen::Close() {
    CancelWait();
    world().Destroy(&object());
}

void OptionsScreen::Show(Page page) {
    CancelWait();
    page_ = page;
    status_.clear();
    if (page == Page::Brightness) brightness_ = StoredBrightness(world().settings());
    for (int i = 0; i < 3; ++i) pages_[i]->SetOn(i == static_cast<int>(page));
    Refresh();
}

engine::Button* OptionsScreen::FirstButton() const { return firstButtons_[static_cast<size_t>(page_)].get(); }

// ---------------------------------------------------------------- building

void OptionsScreen::Build() {
    engine::World& w = world();
    engine::GameObject* root = &object();
    auto button = [&](engine::GameObject* parent, const char* name, const char* sprite, std::string caption, float x, float y,
                      float bw, float bh, std::string what, const char* answersTo = "") {
        engine::GameObject* o = Child(w, parent, name);
        auto* img = o->Add<engine::Image>();
        img->sprite = sprite;
        img->color = {0.35f, 0.08f, 0.08f};
        img->x = x, img->y = y, img->w = bw, img->h = bh;
        auto* b = o->Add<engine::Button>();
        b->x = x, b->y = y, b->w = bw, b->h = bh;
        b->answersTo = answersTo;
        b->onClick.push_back(engine::Binding{engine::ComponentRef(this), "Press", std::move(what)});
        engine::Label* text = nullptr;
        if (!caption.empty()) text = AddLabel(w, o, "Text", std::move(caption), 0, 0, bw, bh, bh > 50 ? 24 : 20, "center", glm::vec3(1.0f));
        return std::pair{b, text};
    };

    // The general page.
    engine::GameObject* general = pages_[0] = Child(w, root, "General");
    AddLabel(w, general, "Title", "OPTIONS", 0, 40, 1280, 70, 54, "center", kTitleColor);
    firstButtons_.emplace_back();
    for (int i = 0; i < kRowCount; ++i) {
        const Row& r = kRows[i];
        const float y = 130.0f + 58.0f * static_cast<float>(i);
        engine::GameObject* row = Child(w, general, r.id);
        AddLabel(w, row, "Label", r.label, 250, y, 400, 48, 26, "left", kTextColor);
        auto [less, lessText] = button(row, "Less", "btn_left", "", 680, y, 60, 48, std::string(r.id) + "-1");
        values_.emplace_back(AddLabel(w, row, "Value", "", 750, y, 220, 48, 26, "center", glm::vec3(1.0f)));
        button(row, "More", "btn_right", "", 980, y, 60, 48, std::string(r.id) + "+1");
        if (i == 0) firstButtons_[0] = engine::Ref<engine::Button>(less);
    }
    {
        const float y = 130.0f + 58.0f * kRowCount;
        engine::GameObject* row = Child(w, general, "brightness");
        AddLabel(w, row, "Label", "BRIGHTNESS", 250, y, 400, 48, 26, "left", kTextColor);
        brightnessValue_ = engine::Ref<engine::Label>(button(row, "Adjust", "btn", " ", 680, y, 360, 48, "page:brightness").second);
    }
    {
        // Recording is the run's, not a stored setting: it starts off in every run.
        const float y = 130.0f + 58.0f * (kRowCount + 1);
        engine::GameObject* row = Child(w, general, "record");
        AddLabel(w, row, "Label", "RECORD THIS RUN", 250, y, 400, 48, 26, "left", kTextColor);
        button(row, "Less", "btn_left", "", 680, y, 60, 48, "record-1");
        recordValue_ = engine::Ref<engine::Label>(AddLabel(w, row, "Value", "", 750, y, 220, 48, 26, "center", glm::vec3(1.0f)));
        button(row, "More", "btn_right", "", 980, y, 60, 48, "record+1");
        recordFile_ = engine::Ref<engine::Label>(AddLabel(w, row, "File", "", 0, y + 52, 1280, 30, 20, "center", kQuietColor));
    }
    button(general, "BackButton", "btn_back", "BACK", 30, 30, 150, 60, "back", "back");
    button(general, "ControlsButton", "btn", "CONTROLS", 1050, 30, 200, 60, "page:controls");

    // The controls page: the keyboard on the left, the controller on the right.
    engine::GameObject* controls = pages_[1] = Child(w, root, "Controls");
    AddLabel(w, controls, "Title", "CONTROLS", 0, 40, 1280, 70, 54, "center", kTitleColor);
    AddLabel(w, controls, "KeyboardTitle", "KEYBOARD", 120, 120, 480, 40, 28, "center", kQuietColor);
    AddLabel(w, controls, "ControllerTitle", "CONTROLLER", 700, 120, 480, 40, 28, "center", kQuietColor);
    // One column of binding buttons: its controls' labels at `x`, their buttons beside them.
    auto column = [&](int count, auto infoOf, float x, const char* what, std::vector<engine::Ref<engine::Label>>& names) {
        engine::Button* first = nullptr;
        for (int i = 0; i < count; ++i) {
            const float y = 170.0f + 54.0f * static_cast<float>(i);
            const ControlInfo& info = infoOf(i);
            engine::GameObject* row = Child(w, controls, info.key);
            AddLabel(w, row, "Label", info.label, x, y, 220, 46, 24, "left", kTextColor);
            auto [b, text] = button(row, "Binding", "btn", " ", x + 240, y, 220, 46, what + std::to_string(i));
            names.emplace_back(text);
            if (!first) first = b;
        }
        return first;
    };
    firstButtons_.emplace_back(column(kKeyControls, [](int i) -> const ControlInfo& { return InfoOf(static_cast<KeyControl>(i)); }, 140,
                                      "key:", keyNames_));
    column(kPadControls, [](int i) -> const ControlInfo& { return InfoOf(static_cast<PadControl>(i)); }, 670, "pad:", padNames_);
    statusLabel_ = engine::Ref<engine::Label>(AddLabel(w, controls, "Status", "", 0, 620, 1280, 40, 24, "center", kQuietColor));
    button(controls, "BackButton", "btn_back", "BACK", 30, 30, 150, 60, "back", "back");
    button(controls, "DefaultsButton", "btn", "DEFAULTS", 1050, 30, 200, 60, "defaults");

    // The brightness page: black, one dark symbol, and the value.
    engine::GameObject* bright = pages_[2] = Child(w, root, "Brightness");
    auto* black = bright->Add<engine::Image>();
    black->sprite = "solid_black";
    black->color = glm::vec3(0.0f);
    black->x = 0, black->y = 0, black->w = engine::kReferenceWidth, black->h = engine::kReferenceHeight;
    black->holdsScreen = true;
    symbol_ = engine::Ref<engine::Image>(Child(w, bright, "Symbol")->Add<engine::Image>());
    symbol_->sprite = "ghost";
    symbol_->x = 540, symbol_->y = 140, symbol_->w = 200, symbol_->h = 200;
    AddLabel(w, bright, "Words", "adjust until it is barely visible", 0, 380, 1280, 50, 32, "center", kTextColor);
    firstButtons_.emplace_back();
    auto [less, lessText] = button(bright, "Less", "btn_left", "", 440, 460, 70, 56, "brightness-1");
    slider_ = engine::Ref<engine::Slider>(Child(w, bright, "Slider")->Add<engine::Slider>());
    slider_->x = 530, slider_->y = 473, slider_->w = 220, slider_->h = 30;
    button(bright, "More", "btn_right", "", 770, 460, 70, 56, "brightness+1");
    brightnessShown_ = engine::Ref<engine::Label>(AddLabel(w, bright, "Value", "", 0, 520, 1280, 40, 24, "center", kQuietColor));
    auto [confirm, confirmText] = button(bright, "ConfirmButton", "btn_check", "CONFIRM", 490, 590, 300, 66, "confirm", "back");
    firstButtons_[2] = engine::Ref<engine::Button>(confirm);
    (void)less, (void)lessText, (void)confirmText;
}

// ---------------------------------------------------------------- the buttons

void OptionsScreen::Press(const std::string& what) {
    engine::SettingsStore& s = world().settings();
    if (what == "back") {
        if (page_ == Page::General) Close();
        else Show(Page::General);
        return;
    }
    if (what == "page:controls") return Show(Page::Controls);
    if (what == "page:brightness") return Show(Page::Brightness);
    if (what == "confirm") return ConfirmBrightness();
    if (what == "brightness-1") return AdjustBrightness(-1);
    if (what == "brightness+1") return AdjustBrightness(1);
    if (what == "record-1" || what == "record+1") {
        engine::PlayRecorder* r = engine::PlayRecorder::Current();
        if (!r) return world().log().Info("options: this run has no recorder");
        if (what == "record+1" && !r->filing()) {
            std::string error;
            if (!r->StartFile(r->NewFileName(), error)) world().log().Error("options: cannot record: " + error);
        } else if (what == "record-1" && r->filing()) {
            r->StopFile();
        }
        return Refresh();
    }
    if (what == "defaults") {
        for (int i = 0; i < kKeyControls; ++i) bindings_->Rebind(s, static_cast<KeyControl>(i), InfoOf(static_cast<KeyControl>(i)).standard);
        for (int i = 0; i < kPadControls; ++i) bindings_->Rebind(s, static_cast<PadControl>(i), InfoOf(static_cast<PadControl>(i)).standard);
        SetStatus("The default controls are back.");
        return Refresh();
    }
    if (what.rfind("key:", 0) == 0 || what.rfind("pad:", 0) == 0) {
        waiting_ = what[0] == 'k' ? Waiting::Key : Waiting::Button;
        waitingFor_ = std::atoi(what.c_str() + 4);
        SetStatus(waiting_ == Waiting::Key ? "Press the new key (Escape keeps the old one)." : "Press the new button (the cross keeps the old one).");
        return Refresh();
    }
    for (const Row& r : kRows) {
        const std::string id = r.id;
        if (what.size() != id.size() + 2 || what.compare(0, id.size(), id) != 0) continue;
        const float dir = what.back() == '1' && what[what.size() - 2] == '-' ? -1.0f : 1.0f;
        const float v = std::clamp(RowValue(s, r) + dir * r.step, r.lo, r.hi);
        if (r.isFloat) s.SetFloat(r.key, std::round(v / r.step) * r.step);
        else s.SetInt(r.key, static_cast<int>(std::lround(v)));
        return Refresh();
    }
    world().log().Error("options: no option \"" + what + "\"");
}

void OptionsScreen::AdjustBrightness(int steps) {
    brightness_ = std::clamp(brightness_ + static_cast<float>(steps) * kBrightnessStep, kMinBrightness, kMaxBrightness);
    brightness_ = std::round(brightness_ * 100.0f) / 100.0f;
    Refresh();
}

void OptionsScreen::ConfirmBrightness() {
    world().settings().SetFloat(kBrightnessKey, brightness_);
    if (firstStart_) Close();
    else Show(Page::General);
}

void OptionsScreen::TakeKey(const std::string& name) {
    if (waiting_ != Waiting::Key) return;
    const auto c = static_cast<KeyControl>(waitingFor_);
    const std::string before = bindings_->Key(c);
    switch (bindings_->Rebind(world().settings(), c, name)) {
        case RebindResult::Refused: SetStatus(name + " is kept for the menus; " + InfoOf(c).label + " stays " + before + "."); break;
        case RebindResult::Swapped:
            SetStatus(std::string(InfoOf(c).label) + " is now " + name + "; " + InfoOf(bindings_->KeyFor(before)).label + " took " + before + ".");
            break;
        case RebindResult::Set: SetStatus(std::string(InfoOf(c).label) + " is now " + name + "."); break;
        case RebindResult::Unchanged: SetStatus(""); break;
    }
    waiting_ = Waiting::Nothing;
    Refresh();
}

void OptionsScreen::TakeButton(const std::string& name) {
    if (waiting_ != Waiting::Button) return;
    const auto c = static_cast<PadControl>(waitingFor_);
    const std::string before = bindings_->Button(c);
    switch (bindings_->Rebind(world().settings(), c, name)) {
        case RebindResult::Refused: SetStatus("The cross is kept for the menus; " + std::string(InfoOf(c).label) + " stays " + before + "."); break;
        case RebindResult::Swapped:
            SetStatus(std::string(InfoOf(c).label) + " is now " + ShownButtonName(name) + "; " + InfoOf(bindings_->ButtonFor(before)).label + " took " + ShownButtonName(before) + ".");
            break;
        case RebindResult::Set: SetStatus(std::string(InfoOf(c).label) + " is now " + ShownButtonName(name) + "."); break;
        case RebindResult::Unchanged: SetStatus(""); break;
    }
    waiting_ = Waiting::Nothing;
    Refresh();
}

void OptionsScreen::CancelWait() {
    if (waiting_ == Waiting::Nothing) return;
    waiting_ = Waiting::Nothing;
    SetStatus("");
    Refresh();
}

void OptionsScreen::SetStatus(std::string text) { status_ = std::move(text); }

// ---------------------------------------------------------------- what it shows

std::string OptionsScreen::ValueText(int row) const {
    const Row& r = kRows[row];
    const float v = RowValue(world().settings(), r);
    if (r.names[0]) return r.names[std::clamp(static_cast<int>(std::lround(v)), 0, 2)];
    char buf[32];
    std::snprintf(buf, sizeof buf, r.step < 1 ? "%.1f" : "%.0f", v);
    return buf;
}

void OptionsScreen::Refresh() {
    auto set = [](engine::Label* l, const std::string& text) {
        if (l && l->text != text) l->text = text;
    };
    if (page_ == Page::General) {
        for (int i = 0; i < kRowCount; ++i) set(values_[static_cast<size_t>(i)].get(), ValueText(i));
        char buf[32];
        std::snprintf(buf, sizeof buf, "ADJUST  %.2f", StoredBrightness(world().settings()));
        set(brightnessValue_.get(), buf);
        const engine::PlayRecorder* r = engine::PlayRecorder::Current();
        const bool filing = r && r->filing();
        set(recordValue_.get(), filing ? "ON" : "OFF");
        set(recordFile_.get(), filing ? "to " + r->filePath().string() : "");
    } else if (page_ == Page::Controls) {
        for (int i = 0; i < kKeyControls; ++i)
            set(keyNames_[static_cast<size_t>(i)].get(), waiting_ == Waiting::Key && waitingFor_ == i ? "PRESS A KEY" : bindings_->Key(static_cast<KeyControl>(i)));
        for (int i = 0; i < kPadControls; ++i)
            set(padNames_[static_cast<size_t>(i)].get(),
                waiting_ == Waiting::Button && waitingFor_ == i ? "PRESS A BUTTON" : ShownButtonName(bindings_->Button(static_cast<PadControl>(i))));
        set(statusLabel_.get(), status_);
    } else {
        const float shade = SymbolShade(brightness_);
        if (symbol_) symbol_->color = glm::vec3(shade);
        const float at = (brightness_ - kMinBrightness) / (kMaxBrightness - kMinBrightness);
        if (slider_) slider_->value = at;
        sliderShown_ = at;
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.2f", brightness_);
        set(brightnessShown_.get(), buf);
    }
}

void OptionsScreen::OnFrame() {
    // The first start's question answered elsewhere (a script, a recording played back): done.
    if (firstStart_ && page_ == Page::Brightness && world().settings().HasKey(kBrightnessKey)) return Close();
    // A drag on the brightness slider, and values changed from elsewhere (the console).
    if (page_ == Page::Brightness && slider_ && std::fabs(slider_->value.get() - sliderShown_) > 1e-4f) {
        brightness_ = std::round((kMinBrightness + slider_->value.get() * (kMaxBrightness - kMinBrightness)) * 100.0f) / 100.0f;
    }
    Refresh();
}

void OptionsScreen::Describe(engine::TypeBuilder<OptionsScreen>& t) { t.op("Press", &OptionsScreen::Press); }

ENGINE_COMPONENT(OptionsScreen)

}  // namespace desktop
