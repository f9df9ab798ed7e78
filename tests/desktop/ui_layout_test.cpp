// Where the interface lands in the window and what a pointer hits, on small fixture canvases.
#include <gtest/gtest.h>

#include <chrono>

#include <sstream>

#include "console.h"
#include "desktop/ad_overlay.h"
#include "desktop/live_controls.h"
#include "desktop/script_pacer.h"
#include "desktop/ui_layout.h"
#include "platform/ads/ad_services.h"
#include "settings_store.h"
#include "widgets.h"
#include "world.h"

namespace {

using desktop::HitTest;
using desktop::LayoutWidgets;
using desktop::ScreenMap;
using desktop::UiKind;

// Checks how interface widgets are placed in the window and picked by the pointer, what the ad
// overlay shows and how its close control ends an ad, and how a script is spread over frames. The
// layout tests load small JSON scenes into a World, turn them into a flat list with LayoutWidgets,
// and pass that list to HitTest and LiveControl, so its order decides what lies on top. The ad
// tests step frames and deliver the ad reports after each one, because callbacks arrive that way.
// The pacer tests let NextFrame run script lines until one of them asks for a frame.
TEST(UiLayout, TheReferenceScreenIsScaledToFitAndCentred) {
    struct Case {
        float w, h, scale, offsetX, offsetY;
    };
    // The smaller of the two ratios to 1280x720 gives the scale, and the space left over is split
    // evenly. At 1920x720 the ratios are 1.5 and 1, so the scale is 1 and (1920 - 1280) / 2 = 320
    // is left on each side. At 640x720 the scale is 0.5, the picture is 360 high, and 180 is left
    // above it.
    const Case cases[] = {{1280, 720, 1, 0, 0}, {2560, 1440, 2, 0, 0}, {1920, 720, 1, 320, 0}, {1280, 1024, 1, 0, 152}, {640, 720, 0.5f, 0, 180}};
    for (const Case& c : cases) {
        const ScreenMap m = ScreenMap::ForWindow(c.w, c.h);
        EXPECT_FLOAT_EQ(m.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(m.offsetX, c.offsetX) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(m.offsetY, c.offsetY) << c.w << "x" << c.h;
        // The input is given as x, y, width and height, the result as corners, so the lower edge
        // comes from 50 + 100 = 150 before scaling.
        const desktop::Rect r = m.ToWindow({100, 50, 200, 100});
        EXPECT_FLOAT_EQ(r.x0, c.offsetX + 100 * c.scale);
        EXPECT_FLOAT_EQ(r.y1, c.offsetY + 150 * c.scale);
        // A backdrop covers the whole window, whatever its shape.
        const desktop::Rect full = m.ToWindow({0, 0, 1280, 720});
        // Scaling alone would end the backdrop at 320 + 1280 = 1600 in the 1920 wide window. A
        // rectangle that fills the reference screen is expected to reach the window's own edges
        // instead.
        EXPECT_FLOAT_EQ(full.x1, c.w);
        EXPECT_FLOAT_EQ(full.y1, c.h);
    }
}

// Positions are relative to the parent's rectangle. With the panel at 100,100 the first button
// covers 120..220 by 120..160, the cover 300..450 by 120..220, the second button 320..370 by
// 140..190, and the slider 120..320 by 300..320. The first button lists its label before its image
// on purpose, so that the layout has to reorder them. The inactive object would cover the whole
// screen if it were laid out.
const char* kCanvas = R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Image", "x": 0, "y": 0, "w": 1280, "h": 720, "fill": 0}], "children": [
      {"name": "Panel", "components": [{"type": "Image", "sprite": "panel", "x": 100, "y": 100, "w": 400, "h": 300}], "children": [
        {"name": "ActionButton", "components": [
          {"type": "Label", "text": "Use", "x": 20, "y": 20, "w": 100, "h": 40},
          {"type": "Button", "answersTo": "action", "x": 20, "y": 20, "w": 100, "h": 40},
          {"type": "Image", "sprite": "button", "x": 20, "y": 20, "w": 100, "h": 40}], "children": [
          {"name": "Words", "components": [{"type": "Label", "text": "Use it", "x": 0, "y": 0, "w": 100, "h": 40}]}]},
        {"name": "Cover", "components": [{"type": "Image", "x": 200, "y": 20, "w": 150, "h": 100}]},
        {"name": "ActionButton", "components": [{"type": "Button", "answersTo": "action", "x": 220, "y": 40, "w": 50, "h": 50}]},
        {"name": "Volume", "components": [{"type": "Slider", "x": 20, "y": 200, "w": 200, "h": 20}]}]},
      {"name": "Off", "active": false, "components": [{"type": "Button", "x": 0, "y": 0, "w": 1280, "h": 720}]}]}]})";

TEST(UiLayout, WidgetsComeInHierarchyOrderWithBackingsBeforeWords) {
    engine::World w;
    ASSERT_TRUE(w.LoadSceneFromText("Canvas", kCanvas));
    const auto items = LayoutWidgets(w, ScreenMap::ForWindow(1280, 720));
    std::vector<std::string> order;
    for (const auto& i : items) order.push_back(i.object->name + ":" + std::to_string(static_cast<int>(i.kind)));
    // Builds the same "name:kind" text as the loop above, so one comparison checks order, owner
    // and kind together and a failure prints readable names.
    const auto code = [](const char* name, UiKind k) { return std::string(name) + ":" + std::to_string(static_cast<int>(k)); };
    EXPECT_EQ(order, (std::vector<std::string>{code("Canvas", UiKind::Image), code("Panel", UiKind::Image),
                                                code("ActionButton", UiKind::Image), code("ActionButton", UiKind::Button),
                                                code("ActionButton", UiKind::Label), code("Words", UiKind::Label),
                                                code("Cover", UiKind::Image), code("ActionButton", UiKind::Button),
                                                code("Volume", UiKind::Slider)}));
    // Children sit in their parent widget's rectangle.
    EXPECT_FLOAT_EQ(items[5].rect.x0, 100 + 20);
    EXPECT_FLOAT_EQ(items[5].rect.y0, 100 + 20);
    // This item is the first ActionButton's Button, whose object also carries an Image.
    EXPECT_TRUE(items[3].hasPicture);
    EXPECT_FALSE(desktop::Shows(items[0]));  // no fill: drawn as nothing
}

TEST(UiLayout, ThePointerPressesTheButtonUnderItUnlessSomethingCoversIt) {
    engine::World w;
    ASSERT_TRUE(w.LoadSceneFromText("Canvas", kCanvas));
    const auto items = LayoutWidgets(w, ScreenMap::ForWindow(1280, 720));
    // The cast relies on the item being a Button, which holds as long as the order checked in the
    // previous test does. Adding a widget to the canvas shifts these indices.
    auto* first = static_cast<engine::Button*>(items[3].widget);
    // On the button's words (a child label): the button.
    EXPECT_EQ(HitTest(items, 150, 135).button, first);
    // The second button lies under the cover image but is drawn after it: it is hit; where only
    // the cover is, nothing is pressed; the unfilled backdrop shields nothing.
    auto* second = static_cast<engine::Button*>(items[7].widget);
    EXPECT_EQ(HitTest(items, 330, 150).button, second);
    auto cover = HitTest(items, 440, 200);
    // The cover must be reported as the item hit even though nothing is pressed, which tells a
    // blocked press apart from a miss.
    ASSERT_NE(cover.item, nullptr);
    EXPECT_EQ(cover.item->object->name, "Cover");
    EXPECT_EQ(cover.button, nullptr);
    // Only the unfilled canvas and the inactive object's button span this point, and neither may
    // catch the pointer.
    EXPECT_EQ(HitTest(items, 1000, 600).item, nullptr);
    // The slider takes the pointer and reads its value from the pointer's place.
    auto slider = HitTest(items, 170, 310);
    ASSERT_NE(slider.slider, nullptr);
    // The slider starts at x = 120 and is 200 wide, so 170 gives (170 - 120) / 200 = 0.25. Places
    // beyond either end are held to 0 and 1.
    EXPECT_FLOAT_EQ(desktop::SliderValueAt(slider.sliderItem->rect, 170), 0.25f);
    EXPECT_FLOAT_EQ(desktop::SliderValueAt(slider.sliderItem->rect, 0), 0.0f);
    EXPECT_FLOAT_EQ(desktop::SliderValueAt(slider.sliderItem->rect, 9999), 1.0f);

    // The live control: the topmost pressable button that answers to it.
    const desktop::ScreenState inPlay{.player = true};
    EXPECT_EQ(desktop::LiveControl(items, inPlay, desktop::kActionControl), second);
    // The items hold pointers to the widgets, so this change shows through the list already built
    // and the choice falls back to the earlier button.
    second->interactable = false;
    EXPECT_EQ(desktop::LiveControl(items, inPlay, desktop::kActionControl), first);
    first->object().SetOn(false);
    // The list is laid out afresh because switched-off objects are left out when it is built, and
    // the old list still holds the first button.
    EXPECT_EQ(desktop::LiveControl(LayoutWidgets(w, ScreenMap::ForWindow(1280, 720)), inPlay, desktop::kActionControl), nullptr);
}

TEST(UiLayout, AScrollViewShiftsItsContentByItsPositionAndClipsIt) {
    EXPECT_FLOAT_EQ(desktop::ScrollShift(400, 0, 1000, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(desktop::ScrollShift(400, 0, 1000, 0.5f), -300.0f);
    EXPECT_FLOAT_EQ(desktop::ScrollShift(400, 0, 1000, 1.0f), -600.0f);
    EXPECT_FLOAT_EQ(desktop::ScrollShift(400, 0, 300, 1.0f), 0.0f);  // fits: never moves
    // Past the ends (an arrow held on) the list shows the end it is past, not empty space.
    EXPECT_FLOAT_EQ(desktop::ScrollShift(400, 0, 1000, 4.0f), -600.0f);
    EXPECT_FLOAT_EQ(desktop::ScrollShift(400, 0, 1000, -3.0f), 0.0f);

    engine::World w;
    ASSERT_TRUE(w.LoadSceneFromText("List", R"({"objects": [
        {"id": "view", "name": "Levels", "components": [{"type": "ScrollView", "x": 100, "y": 100, "w": 400, "h": 120, "content": "@content"}],
         "children": [{"id": "content", "name": "Content", "children": [
            {"name": "L1", "components": [{"type": "Button", "x": 0, "y": 10, "w": 100, "h": 100}]},
            {"name": "L10", "components": [{"type": "Button", "x": 900, "y": 10, "w": 100, "h": 100}]}]}]}]})"));
    auto* sv = w.FindByName("Levels")->Find<engine::ScrollView>();
    EXPECT_FLOAT_EQ(desktop::ScrollOverflow(*sv), 600.0f);
    sv->SetHorizontalPosition(1.0f);
    const auto items = LayoutWidgets(w, ScreenMap::ForWindow(1280, 720));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_FLOAT_EQ(items[2].rect.x0, 100 + 900 - 600);  // the last level at the view's right end
    EXPECT_FLOAT_EQ(items[1].clip.x0, 100);
    EXPECT_FLOAT_EQ(items[1].clip.x1, 500);
    // Scrolled out of the view, the first level cannot be pressed; the view still takes drags.
    auto off = HitTest(items, 120, 150);
    EXPECT_EQ(off.button, nullptr);
    auto on = HitTest(items, 450, 150);
    EXPECT_EQ(on.button, static_cast<engine::Button*>(items[2].widget));
    EXPECT_EQ(on.scroll, sv);
}

// The world is drawn only when no backdrop hides it; the last such backdrop hides the widgets
// before it too.
TEST(UiLayout, ABackdropHidesTheWorldOnlyWhenShownWholeOverTheWholeWindow) {
    struct Case {
        const char* image;  // the top backdrop's Image fields
        bool inScrollView;
        const char* hides;  // the object whose backdrop hides the world
    };
    const Case cases[] = {
        {R"("sprite": "bg_menu", "x": 0, "y": 0, "w": 1280, "h": 720)", false, "Top"},
        {R"("x": 0, "y": 0, "w": 1280, "h": 720)", false, "Top"},  // no name: a plain rectangle
        {R"("sprite": "bg", "x": 0, "y": 0, "w": 1280, "h": 720, "fill": 0)", false, "Back"},
        {R"("sprite": "bg", "x": 0, "y": 0, "w": 1280, "h": 720, "fill": 0.5, "fillMode": "Horizontal")", false, "Back"},
        {R"("sprite": "bg", "x": 0, "y": 0, "w": 1280, "h": 720, "fill": 0.9, "fillMode": "radial")", false, "Back"},
        {R"("sprite": "bg", "x": 0, "y": 0, "w": 1280, "h": 720, "fill": 0.5)", false, "Top"},  // no fill mode: drawn whole
        {R"("sprite": "vignette", "x": 0, "y": 0, "w": 1280, "h": 720)", false, "Back"},  // a symbol alone, no backing
        {R"("sprite": "bg", "x": 0, "y": 0, "w": 1280, "h": 700)", false, "Back"},
        {R"("sprite": "bg", "x": 0, "y": 0, "w": 1280, "h": 720)", true, "Back"},  // clipped to its view
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        const std::string top = std::string(R"({"name": "Top", "components": [{"type": "Image", )") + c.image + "}]}";
        const std::string scene = std::string(R"({"objects": [
            {"name": "Back", "components": [{"type": "Image", "sprite": "bg", "x": 0, "y": 0, "w": 1280, "h": 720}]},
            {"name": "Button", "components": [{"type": "Button", "x": 10, "y": 10, "w": 100, "h": 40}]},)") +
                                  (c.inScrollView ? std::string(R"({"name": "View", "components": [{"type": "ScrollView", "x": 0, "y": 0, "w": 400, "h": 300, "content": "@content"}],
                                       "children": [{"id": "content", "name": "Content", "children": [)") + top + "]}]}"
                                                  : top) +
                                  "]}";
        engine::World w;
        ASSERT_TRUE(w.LoadSceneFromText("Screen", scene));
        const ScreenMap map = ScreenMap::ForWindow(1280, 720);
        const auto items = LayoutWidgets(w, map);
        ASSERT_EQ(items.back().object->name, "Top");  // laid out, drawn last
        const int hidden = desktop::HidingBackdrop(items, map);
        ASSERT_GE(hidden, 0);
        EXPECT_EQ(items[static_cast<size_t>(hidden)].object->name, c.hides);
    }
    // Nothing over the whole window: the world shows.
    engine::World w;
    ASSERT_TRUE(w.LoadSceneFromText("Canvas", kCanvas));
    EXPECT_EQ(desktop::HidingBackdrop(LayoutWidgets(w, ScreenMap::ForWindow(1280, 720)), ScreenMap::ForWindow(1280, 720)), -1);
}

// ---------------------------------------------------------------- the ad screens

TEST(AdOverlay, ReadsWhatTheNetworksSayIsOnScreen) {
    struct Case {
        const char* description;
        const char* network;
        const char* kind;
        const char* unit;
        bool rewarded;
    };
    // For the primary network the second word gives the kind and the rest is the unit. The
    // fallback network's text has no separate kind, so its one word serves as the unit and the
    // kind is read from it. "rewarded-interstitial" counts as rewarded, so the word interstitial
    // alone must not decide that flag.
    const Case cases[] = {{"primary rewarded gloomhold-test/rewarded", "primary", "Rewarded", "gloomhold-test/rewarded", true},
                          {"primary interstitial main", "primary", "Interstitial", "main", false},
                          {"primary app-open open-unit", "primary", "App open", "open-unit", false},
                          {"primary rewarded-interstitial ri", "primary", "Rewarded interstitial", "ri", true},
                          {"fallback rewarded-video-test", "fallback", "Rewarded video", "rewarded-video-test", true},
                          {"fallback video-interstitial-test", "fallback", "Video", "video-interstitial-test", false}};
    for (const Case& c : cases) {
        const desktop::AdView v = desktop::ParseShow(c.description);
        EXPECT_EQ(v.network, c.network) << c.description;
        EXPECT_EQ(v.kind, c.kind) << c.description;
        EXPECT_EQ(v.unit, c.unit) << c.description;
        EXPECT_EQ(v.rewarded, c.rewarded) << c.description;
    }
}

// Holds what the ad callbacks report. They capture its raw address, so it lives on the heap behind
// a unique_ptr, and the test must keep it until the last report has been delivered.
struct ShownAd {
    std::shared_ptr<engine::ads::RewardedAd> ad;
    bool rewarded = false, closed = false;
};

// Steps the world by 0.1 s at a time and hands out the pending ad reports after each step. Without
// the second call the load, reward and close callbacks would not be expected to run.
void Frames(engine::World& w, int n) {
    for (int i = 0; i < n; ++i) {
        w.RunFrame(0.1f);
        engine::ads::DeliverAdReports(w);
    }
}

// Loads an ad, gives it one frame to arrive, and shows it with callbacks that only set flags.
// Returns null if no ad came, which the callers must assert on before going further.
std::unique_ptr<ShownAd> ShowRewarded(engine::World& w) {
    auto s = std::make_unique<ShownAd>();
    ShownAd* p = s.get();
    engine::ads::RewardedAd::Load("unit", {}, [p](auto ad, auto) { p->ad = ad; });
    Frames(w, 1);
    if (!p->ad) return nullptr;
    // Set before Show, so that a close reported right after the show begins is not missed.
    p->ad->onClosed = [p] { p->closed = true; };
    p->ad->Show([p](const engine::ads::Reward&) { p->rewarded = true; });
    return s;
}

// The close control: before the countdown is over it skips the ad (no reward), after it the ad
// was watched (the reward is earned, then the close).
TEST(AdOverlay, TheCloseControlEndsTheShowAsWatchedOnlyAfterTheCountdown) {
    for (bool waited : {false, true}) {
        SCOPED_TRACE(waited ? "waited" : "skipped");
        engine::World w;
        engine::ads::Primary().config.ending = {};  // stays until it is closed
        auto shown = ShowRewarded(w);
        ASSERT_TRUE(shown);
        desktop::AdOverlay overlay;
        overlay.Update(w.realTime());
        desktop::AdView v = overlay.View(w.realTime());
        ASSERT_TRUE(v.showing);
        EXPECT_TRUE(v.rewarded);
        // The view is taken at the same time as the update, so none of the countdown has run yet.
        EXPECT_FLOAT_EQ(v.secondsLeft, desktop::AdOverlay::kDefaultSeconds);
        EXPECT_EQ(v.closeLabel, "Skip");
        if (waited) {
            // 51 frames of 0.1 s make 5.1 s, which has to exceed kDefaultSeconds. A longer default
            // would need more frames here.
            Frames(w, 51);
            overlay.Update(w.realTime());
            v = overlay.View(w.realTime());
            EXPECT_TRUE(v.rewardEarned);
            EXPECT_EQ(v.closeLabel, "Close");
        }
        EXPECT_TRUE(overlay.Close(w.realTime()));
        // The outcome of Close reaches the callbacks through delivered reports, so the flags are
        // read only after stepping frames.
        Frames(w, 2);
        EXPECT_EQ(shown->rewarded, waited);
        EXPECT_TRUE(shown->closed);
        // The overlay learns that the show is over by being updated. After that there is nothing
        // left to end, and a second Close has to answer false.
        overlay.Update(w.realTime());
        EXPECT_FALSE(overlay.View(w.realTime()).showing);
        EXPECT_FALSE(overlay.Close(w.realTime()));
    }
}

TEST(AdOverlay, TheCountdownIsTheNetworksOwnEndingWhenItHasOne) {
    engine::World w;
    // An ending of 2 s set by the network replaces the overlay's default length, so the countdown
    // shown matches the moment the ad really ends.
    engine::ads::Primary().config.ending = {engine::ads::ShowEnd::Watched, 2.0};
    auto shown = ShowRewarded(w);
    ASSERT_TRUE(shown);
    desktop::AdOverlay overlay;
    overlay.Update(w.realTime());
    EXPECT_FLOAT_EQ(overlay.View(w.realTime()).secondsLeft, 2.0f);
}

TEST(AdOverlay, BannersAreStripsAtTheirPositions) {
    engine::World w;
    using engine::ads::BannerPosition;
    auto bottom = std::make_shared<engine::ads::BannerView>("small", engine::ads::AdSize::Banner(), BannerPosition::Bottom);
    auto centre = std::make_shared<engine::ads::BannerView>("large", engine::ads::AdSize::MediumRectangle(), BannerPosition::Center);
    auto hidden = std::make_shared<engine::ads::BannerView>("gone", engine::ads::AdSize::Banner(), BannerPosition::Top);
    // The hidden banner is loaded like the others, so its absence from the strips can only come
    // from Hide.
    for (auto& b : {bottom, centre, hidden}) b->LoadAd({});
    hidden->Hide();
    Frames(w, 1);
    const auto strips = desktop::AdOverlay::Banners();
    ASSERT_EQ(strips.size(), 2u);
    const float k = desktop::AdOverlay::kBannerScale;
    EXPECT_EQ(strips[0].unit, "small");
    // Strips are placed on the 1280x720 reference screen. The bottom banner's lower edge lies on
    // 720, and the centred one splits the height left over after 250 * k.
    EXPECT_FLOAT_EQ(strips[0].rect.y + strips[0].rect.h, 720.0f);
    EXPECT_FLOAT_EQ(strips[0].rect.w, 320 * k);
    EXPECT_FLOAT_EQ(strips[0].rect.x, (1280 - 320 * k) / 2);
    EXPECT_FLOAT_EQ(strips[1].rect.y, (720 - 250 * k) / 2);
}

// ---------------------------------------------------------------- scripts in the window

TEST(ScriptPacer, OnlyTheWordsThatPassTimeBecomeFrames) {
    engine::World w;
    std::ostringstream out;
    engine::Console console(w, out, {1.0f / 60.0f, false});
    // The script mixes lines that pass time with lines that do not. "frames lots" is its fifth
    // line, which the error message must name, and "run 0.05" makes 0.05 * 60 = 3 frames, while
    // "frames 0" makes none.
    std::istringstream script(
        "prefs set A int 1   # runs before any frame\n"
        "frames 3\n"
        "prefs set B int 2\n"
        "# a comment, and a frame count that is not one\n"
        "frames lots\n"
        "run 0.05\n"
        "frames 0\n"
        "quit\n"
        "prefs set C int 3\n");
    desktop::ScriptPacer pacer(console, script, 1.0f / 60.0f);
    std::vector<std::string> seen;
    while (pacer.NextFrame()) {
        // The settings are read after NextFrame and before the frame runs, so each entry shows
        // which script lines had been carried out by the time that frame was handed over.
        seen.push_back(std::string(w.settings().HasKey("A") ? "A" : "-") + (w.settings().HasKey("B") ? "B" : "-"));
        w.RunFrame(1.0f / 60.0f);
    }
    // Three frames after A, three (0.05 s at 1/60) after B; nothing runs after quit.
    EXPECT_EQ(seen, (std::vector<std::string>{"A-", "A-", "A-", "AB", "AB", "AB"}));
    EXPECT_TRUE(pacer.over());
    // Asking again after the end must stay false and must not read on, or the line after quit
    // would store C.
    EXPECT_FALSE(pacer.NextFrame());
    EXPECT_FALSE(w.settings().HasKey("C"));
    // The malformed line got the console's own error, with its real line number.
    EXPECT_NE(out.str().find("line 5"), std::string::npos) << out.str();
}

// "listen" is "run" at the wall clock's pace: its frames are not handed out faster than they last.
TEST(ScriptPacer, ListenRunsFramesAtTheWallClocksPace) {
    engine::World w;
    std::ostringstream out;
    engine::Console console(w, out, {1.0f / 60.0f, false});
    std::istringstream script("listen 0.1\nframes 2\n");
    desktop::ScriptPacer pacer(console, script, 1.0f / 60.0f);
    const auto start = std::chrono::steady_clock::now();
    int frames = 0;
    // The count is tested before NextFrame, so a seventh frame is not asked for inside the timed
    // part. 0.1 s at 1/60 makes the six frames.
    for (; frames < 6 && pacer.NextFrame(); ++frames) w.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(frames, 6);
    // Six frames have five gaps between them, 5/60 s or about 83 ms, and 80 leaves a little slack.
    // There is no upper limit, so a slow machine cannot fail the test.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(80)) << "six frames of 1/60 s, the first at once";
    EXPECT_TRUE(pacer.NextFrame());
    EXPECT_TRUE(pacer.NextFrame());
    EXPECT_FALSE(pacer.NextFrame()) << "then the two plain frames, and the end";
    EXPECT_EQ(out.str().find("error"), std::string::npos) << out.str();
}

}  // namespace
