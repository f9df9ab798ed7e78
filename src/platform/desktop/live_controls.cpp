// Choosing the live control and reading what holds the screen.
#include "desktop/live_controls.h"

#include "cutscene_player.h"
#include "game_object.h"
#include "physics.h"
#include "widgets.h"
#include "world.h"

namespace desktop {

namespace {
// The kind has to be tested first: it is what makes the cast of the widget to Button valid.
bool Pressable(const UiItem& item) {
    return item.kind == UiKind::Button && static_cast<engine::Button*>(item.widget)->CanBePressed();
}
}  // namespace

ScreenState ReadScreen(engine::World& world, const std::vector<UiItem>& items, bool adShowing) {
    ScreenState s;
    s.adShowing = adShowing || world.worldHeld();  // the window's ad screen, or any full-screen ad holding the world
    s.stopped = world.timeScale <= 0 || world.appPaused();
    s.player = world.FindFirst<engine::CharacterBody>() != nullptr;
    for (const auto& o : world.objects())
        if (!o->destroyed() && o->IsOnInTree())
            if (auto* c = o->Find<engine::CutscenePlayer>(); c && c->playing) s.cutscene = true;
    // Items are in drawing order: the last shown panel is the one on top.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->kind == UiKind::Image && Shows(*it) && static_cast<engine::Image*>(it->widget)->holdsScreen) {
            s.panel = it->object;
            break;
        }
    return s;
}

bool ActsOnWorld(const engine::Button& button) {
    return button.answersTo == kActionControl || button.answersTo == kDoorControl;
}

// Climbs from the object through its parents, so a button nested at any depth in the panel counts,
// as does the panel itself. A null panel restricts nothing.
bool InsidePanel(const engine::GameObject* panel, const engine::GameObject& object) {
    if (!panel) return true;
    for (const engine::GameObject* o = &object; o; o = o->parent())
        if (o == panel) return true;
    return false;
}

engine::Button* LiveControl(const std::vector<UiItem>& items, const ScreenState& screen, std::string_view control) {
    // Resume and back are left out of this group because they must still work while the game is
    // stopped or a panel is up.
    const bool world = control == kActionControl || control == kDoorControl || control == kPauseControl;
    if (world && !screen.InPlay()) return nullptr;
    engine::Button* topmost = nullptr;
    // Going backwards through the drawing order makes the first match the topmost one. It is only
    // remembered, not returned, since a button for the looked-at thing may lie beneath it. If A is
    // drawn over B and only B has forLookAt, B is returned; with neither set, A is.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        // In play there is no panel, so this test narrows the search only for controls that work
        // outside play.
        if (!Pressable(*it) || !InsidePanel(screen.panel, *it->object)) continue;
        auto* b = static_cast<engine::Button*>(it->widget);
        if (b->answersTo != control) continue;
        if (b->forLookAt) return b;
        if (!topmost) topmost = b;
    }
    return topmost;
}

}  // namespace desktop
