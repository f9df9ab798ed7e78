// Where the destination marker goes and what the action prompt says, without a window.
#include <gtest/gtest.h>

#include "action_prompt.h"
#include "widgets.h"
#include "desktop/play_guides.h"
#include "physics.h"
#include "world.h"

namespace {

using namespace desktop;

TEST(DestinationMarker, SitsOverTheNearestDestinationOrPointsFromTheEdge) {
    CameraPose eye;  // at the origin, looking along +Z: screen right is -X
    const float w = 1280, h = 720, margin = 48;
    EXPECT_FALSE(PlaceMarker(eye, {}, w, h, margin).shown);

    // Both targets lie straight ahead, so either projects to the middle of the screen, 640 by 360.
    const MarkerPlace ahead = PlaceMarker(eye, {{0, 0, 30}, {0, 0, 5}}, w, h, margin);
    ASSERT_TRUE(ahead.shown);
    EXPECT_TRUE(ahead.onScreen);
    EXPECT_NEAR(ahead.at.x, 640, 0.5f);
    EXPECT_NEAR(ahead.at.y, 360, 0.5f);
    const MarkerPlace right = PlaceMarker(eye, {{-1, 0, 5}}, w, h, margin);
    EXPECT_TRUE(right.onScreen);
    EXPECT_GT(right.at.x, 700);

    const struct {
        // Screen y grows downward, so {0, 1} points down and {0, -1} up. A target directly behind
        // has no left or right to prefer, and its arrow must point down.
        glm::vec3 where;
        glm::vec2 way;  // the arrow's way on screen
    } off[] = {{{-10, 0, 1}, {1, 0}}, {{10, 0, 1}, {-1, 0}}, {{-3, 0, -5}, {1, 0}}, {{0, 0, -5}, {0, 1}}, {{0, 20, 2}, {0, -1}}};
    for (const auto& c : off) {
        const MarkerPlace m = PlaceMarker(eye, {c.where}, w, h, margin);
        ASSERT_TRUE(m.shown);
        EXPECT_FALSE(m.onScreen) << c.where.x << " " << c.where.z;
        // Both vectors have length 1, so a dot product above 0.7 keeps the arrow within about 45
        // degrees of the expected way.
        EXPECT_GT(glm::dot(glm::vec2(std::cos(m.angle), std::sin(m.angle)), c.way), 0.7f) << c.where.x << " " << c.where.z;
        // on the edge, inside the margin
        const bool onEdge = std::fabs(m.at.x - margin) < 1 || std::fabs(m.at.x - (w - margin)) < 1 || std::fabs(m.at.y - margin) < 1 ||
                            std::fabs(m.at.y - (h - margin)) < 1;
        // Touching one of the four margin lines is enough, with a pixel of tolerance; which one
        // depends on the arrow.
        EXPECT_TRUE(onEdge) << m.at.x << "," << m.at.y;
    }
}

TEST(ActionPrompt, NamesTheButtonOfTheDeviceInUseAndTheLookedAtThingsWords) {
    EXPECT_EQ(PromptText("Take the axe", InputDevice::KeyboardMouse, false), "E  Take the axe");
    EXPECT_EQ(PromptText("Take the axe", InputDevice::Controller, false), "A  Take the axe");
    EXPECT_EQ(PromptText("Take the axe", InputDevice::Touch, false), "Take the axe");
    EXPECT_EQ(PromptText("Open the door", InputDevice::KeyboardMouse, true), "F  Open the door");
    // Rebound, the prompt names the player's own key and button.
    const PromptKeys rebound{"Q", "G", "Y", "B"};
    EXPECT_EQ(PromptText("Take the axe", InputDevice::KeyboardMouse, false, rebound), "Q  Take the axe");
    EXPECT_EQ(PromptText("Open the door", InputDevice::Controller, true, rebound), "B  Open the door");
    EXPECT_EQ(PromptText("Open the door", InputDevice::Controller, true), "X  Open the door");

    engine::World w;
    ASSERT_TRUE(w.LoadSceneFromText("Look", R"({"objects": [
        {"name": "Axe", "position": [0, 0, 2], "components": [{"type": "BoxCollider", "size": [1, 1, 0.2]},
                                                             {"type": "ActionPrompt", "words": "Take the axe"}]},
        {"name": "ActionButton", "components": [{"type": "Button", "answersTo": "action", "forLookAt": true, "x": 0, "y": 0, "w": 100, "h": 100}]},
        {"name": "TorchButton", "active": false, "components": [{"type": "Button", "answersTo": "action", "x": 200, "y": 0, "w": 100, "h": 100},
                                                                {"type": "ActionPrompt", "words": "Turn the torch on"}]}]})"));
    w.RunFrame(1.0f / 60);
    CameraPose eye;
    ScreenState play;
    play.player = true;
    engine::ObjectRef last;
    auto prompt = [&] { return FindPrompt(w, eye, LayoutWidgets(w, ScreenMap::ForWindow(1280, 720)), play, InputDevice::KeyboardMouse, last); };
    EXPECT_EQ(prompt(), "E  Take the axe");
    // Looking away the button still shows and still acts on the axe: its words stay, while it is
    // there; once it is gone, the words are the plain ones.
    eye.forward = {1, 0, 0};
    EXPECT_EQ(prompt(), "E  Take the axe");
    w.FindByName("Axe")->SetOn(false);
    EXPECT_EQ(prompt(), "E  Use");
    // A control of its own says its own words, and only while E would press it.
    w.FindByName("TorchButton")->SetOn(true);
    EXPECT_EQ(prompt(), "E  Use");  // the look-at button still wins the key
    w.FindByName("ActionButton")->SetOn(false);
    EXPECT_EQ(prompt(), "E  Turn the torch on");
    play.cutscene = true;
    EXPECT_EQ(prompt(), "");
    play.cutscene = false;
    w.FindByName("TorchButton")->SetOn(false);
    EXPECT_EQ(prompt(), "");
}

}  // namespace

namespace {

TEST(DeviceWords, ALabelSaysWhatFitsTheDeviceInUseElseItsOwnText) {
    engine::World w;
    // DeviceWords sits on the same object as the label it speaks for and gives no words for touch.
    // The second label has no such component, so it covers the other way of falling back to its
    // own text.
    ASSERT_TRUE(w.LoadSceneFromText("Words", R"({"objects": [
        {"name": "Play", "components": [{"type": "DeviceWords", "keyboard": "CLICK TO PLAY", "controller": "PRESS A TO PLAY"},
                                        {"type": "Label", "text": "TAP TO PLAY"}]},
        {"name": "Plain", "components": [{"type": "Label", "text": "Finish a level"}]}]})"));
    // These are references to components owned by the world, so w must outlive them.
    const auto& play = *w.FindByName("Play")->Find<engine::Label>();
    const auto& plain = *w.FindByName("Plain")->Find<engine::Label>();
    EXPECT_EQ(desktop::WordsFor(play, desktop::InputDevice::KeyboardMouse), "CLICK TO PLAY");
    EXPECT_EQ(desktop::WordsFor(play, desktop::InputDevice::Controller), "PRESS A TO PLAY");
    EXPECT_EQ(desktop::WordsFor(play, desktop::InputDevice::Touch), "TAP TO PLAY");  // none for touch: its own text
    EXPECT_EQ(desktop::WordsFor(plain, desktop::InputDevice::Controller), "Finish a level");
}

}  // namespace
