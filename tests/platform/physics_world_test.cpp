// Colliders in the world: ray casts with layer masks, trigger entry and stay, the character body
// in a room.
#include <gtest/gtest.h>

#include "game_object.h"
#include "physics.h"
#include "settings_store.h"
#include "test_support.h"
#include "world.h"

using namespace engine;
using testing_support::Frames;

namespace {

// Counts trigger callbacks. It can sit on the trigger or on the object that enters, since both
// sides are notified.
class ContactLog : public Component {
public:
    int enters = 0, stays = 0;
    void OnVolumeEntered(Collider&) override { ++enters; }
    void OnVolumeStay(Collider&) override { ++stays; }
    static void Describe(TypeBuilder<ContactLog>&) {}
};
ENGINE_COMPONENT(ContactLog)

GameObject* Box(World& w, const char* name, glm::vec3 pos, glm::vec3 size, int layer = 0, bool trigger = false) {
    GameObject* o = w.CreateObject(name);
    o->relativePosition = pos;
    o->layer = layer;
    auto* b = o->Add<BoxCollider>();
    // `size` holds full edge lengths, not half extents: a floor at y = -0.5 with height 1 has its
    // top at y = 0.
    b->size = size;
    b->isTrigger = trigger;
    return o;
}

}  // namespace

TEST(PhysicsWorld, RayCastsHitTheNearestColliderWithinLengthAndMask) {
    World w;
    Box(w, "Near", {0, 0, 3}, {1, 1, 1}, 10);
    Box(w, "Far", {0, 0, 6}, {1, 1, 1}, 0);
    Box(w, "Ignored", {0, 0, 1.5f}, {1, 1, 0.2f}, kIgnoreRaycastLayer);
    // The ignored box is the closest, with its front at 1.5 - 0.1 = 1.4, yet the default mask
    // passes over it. Near, on layer 10, is hit at 3 - 0.5 = 2.5.
    auto hit = w.physics().Raycast({0, 0, 0}, {0, 0, 1}, 5);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name, "Near");
    EXPECT_NEAR(hit->distance, 2.5f, 1e-4);
    // Bit n of the mask selects layer n, so with only bit 0 set the ray passes through Near on
    // layer 10 and reaches Far.
    auto onlyZero = w.physics().Raycast({0, 0, 0}, {0, 0, 1}, 10, 1u << 0);
    ASSERT_TRUE(onlyZero);
    EXPECT_EQ(onlyZero->object->name, "Far");
    EXPECT_FALSE(w.physics().Raycast({0, 0, 0}, {0, 0, 1}, 2.4f));
    // No frame runs between switching the object off and the next cast, so the change must take
    // effect at once.
    w.FindByName("Near")->SetOn(false);
    EXPECT_EQ(w.physics().Raycast({0, 0, 0}, {0, 0, 1}, 10)->object->name, "Far");
}

TEST(PhysicsWorld, TriggerEntryOnceAndStayEveryStepWhileInside) {
    World w;
    Box(w, "Floor", {0, -0.5f, 0}, {40, 1, 40});
    // The zone spans z = 4 to 6, ahead of the player, who first stands still for 30 frames to show
    // that nothing fires early.
    GameObject* zone = Box(w, "Zone", {0, 1, 5}, {2, 2, 2}, 0, true);
    auto* zoneLog = zone->Add<ContactLog>();
    GameObject* player = w.CreateObject("Player");
    auto* body = player->Add<CharacterBody>();
    (void)body;
    auto* playerLog = player->Add<ContactLog>();
    Frames(w, 30, 0.02f);
    EXPECT_EQ(playerLog->enters, 0);
    w.input().forward = 1;
    // At most 200 frames are run, so a trigger that never fires ends in the failed assert below
    // instead of an endless loop.
    int steps = 0;
    while (playerLog->enters == 0 && steps++ < 200) w.RunFrame(0.02f);
    w.input().forward = 0;
    ASSERT_EQ(playerLog->enters, 1);
    EXPECT_EQ(zoneLog->enters, 1);
    // Stays are counted from here, so it does not matter whether the entry step reported one as
    // well. Each of the next 10 frames must then add exactly one.
    int staysBefore = playerLog->stays;
    Frames(w, 10, 0.02f);
    EXPECT_EQ(playerLog->enters, 1);
    EXPECT_EQ(playerLog->stays, staysBefore + 10);
}

TEST(PhysicsWorld, TheBodyStandsOnTheFloorAndStopsAtWalls) {
    World w;
    Box(w, "Floor", {0, -0.5f, 0}, {20, 1, 20});
    Box(w, "Wall", {0, 1.5f, 3}, {10, 3, 0.2f});
    GameObject* player = w.CreateObject("Player");
    // Starts 1 m above the floor, so the body has to fall and land before `grounded` can hold.
    player->relativePosition = {0, 1, 0};
    auto* body = player->Add<CharacterBody>();
    Frames(w, 60, 0.02f);
    EXPECT_TRUE(body->grounded);
    EXPECT_NEAR(player->Position().y, 0.0f, 0.05f);
    w.input().forward = 1;
    Frames(w, 150, 0.02f);
    // The wall's near face is at 3 - 0.1 = 2.9 and the body's centre must stay a radius before it,
    // with 2 cm of tolerance. The lower bound below shows that the body really walked up to the
    // wall.
    EXPECT_LT(player->Position().z, 3.0f - 0.1f - body->radius + 0.02f);
    EXPECT_GT(player->Position().z, 2.0f);
    // Held input still counts as walking while the wall blocks the way.
    EXPECT_TRUE(body->walking);
}

// The body gathers speed, bobs the view while walking (not when "HeadBob" is 0), and stops dead
// where it is placed.
TEST(PhysicsWorld, TheBodyEasesIntoTheWalkBobsTheViewAndStopsWhenPlaced) {
    World w;
    Box(w, "Floor", {0, -0.5f, 0}, {60, 1, 60});
    GameObject* player = w.CreateObject("Player");
    GameObject* eye = w.CreateObject("Eye", player);
    // The eye is a child of the player, so its relative position changes only through the bob and
    // not through the walk.
    eye->relativePosition = {0, 1.6f, 0};
    auto* body = player->Add<CharacterBody>();
    body->view = ObjectRef(eye);
    Frames(w, 20, 0.02f);
    ASSERT_TRUE(body->grounded);
    EXPECT_EQ(eye->relativePosition, glm::vec3(0, 1.6f, 0)) << "standing still: no bob";

    w.input().forward = 1;
    // After only 0.1 s the speed must lie strictly between rest and full walk, which rules out a
    // jump to full speed.
    Frames(w, 5, 0.02f);
    EXPECT_GT(body->speed, 0.5f);
    EXPECT_LT(body->speed, body->walkSpeed - 0.5f) << "still gathering speed";
    float lowest = 1.6f, highest = 1.6f, leftmost = 0, rightmost = 0;
    // Frames run one at a time so that the extremes are sampled after each one.
    for (int i = 0; i < 100; ++i) {
        Frames(w, 1, 0.02f);
        lowest = std::min(lowest, eye->relativePosition.y);
        highest = std::max(highest, eye->relativePosition.y);
        leftmost = std::min(leftmost, eye->relativePosition.x);
        rightmost = std::max(rightmost, eye->relativePosition.x);
    }
    EXPECT_NEAR(body->speed, body->walkSpeed, 1e-4f);
    EXPECT_NEAR(lowest, 1.6f - body->bobHeight, 0.003f);
    EXPECT_FLOAT_EQ(highest, 1.6f) << "the bob dips below the eye, never above";
    // The sway goes to both sides of the centre, so the full width is twice bobSway, while the dip
    // goes one way only.
    EXPECT_NEAR(rightmost - leftmost, 2 * body->bobSway, 0.003f);

    w.settings().SetInt(kHeadBobKey, 0);
    Frames(w, 30, 0.02f);
    // Forward is still held here, so the view must return exactly to its rest position while the
    // body keeps walking.
    EXPECT_EQ(eye->relativePosition, glm::vec3(0, 1.6f, 0));
    EXPECT_NEAR(body->speed, body->walkSpeed, 1e-4f) << "the switch only stills the view";
    w.settings().SetInt(kHeadBobKey, 1);

    // Placed somewhere else mid-walk: no speed carried over.
    w.input().forward = 0;
    player->SetPosition({10, 0, 10});
    Frames(w, 1, 0.02f);
    // Checked after a single frame, so speed that merely faded over several frames would be
    // caught. The position checks below would show any drift away from the new place.
    EXPECT_EQ(body->speed, 0.0f);
    EXPECT_NEAR(player->Position().x, 10.0f, 1e-4f);
    EXPECT_NEAR(player->Position().z, 10.0f, 1e-4f);
}
