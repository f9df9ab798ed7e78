// Colliders in the world: ray casts with layer masks, trigger entry and stay, the character body
// in a room.
#include <gtest/gtest.h>

#include "game_object.h"
#include "physics.h"
#include "test_support.h"
#include "world.h"

using namespace engine;
using testing_support::Frames;

namespace {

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
    auto hit = w.physics().Raycast({0, 0, 0}, {0, 0, 1}, 5);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name, "Near");
    EXPECT_NEAR(hit->distance, 2.5f, 1e-4);
    auto onlyZero = w.physics().Raycast({0, 0, 0}, {0, 0, 1}, 10, 1u << 0);
    ASSERT_TRUE(onlyZero);
    EXPECT_EQ(onlyZero->object->name, "Far");
    EXPECT_FALSE(w.physics().Raycast({0, 0, 0}, {0, 0, 1}, 2.4f));
    w.FindByName("Near")->SetOn(false);
    EXPECT_EQ(w.physics().Raycast({0, 0, 0}, {0, 0, 1}, 10)->object->name, "Far");
}

TEST(PhysicsWorld, TriggerEntryOnceAndStayEveryStepWhileInside) {
    World w;
    Box(w, "Floor", {0, -0.5f, 0}, {40, 1, 40});
    GameObject* zone = Box(w, "Zone", {0, 1, 5}, {2, 2, 2}, 0, true);
    auto* zoneLog = zone->Add<ContactLog>();
    GameObject* player = w.CreateObject("Player");
    auto* body = player->Add<CharacterBody>();
    (void)body;
    auto* playerLog = player->Add<ContactLog>();
    Frames(w, 30, 0.02f);
    EXPECT_EQ(playerLog->enters, 0);
    w.input().forward = 1;
    int steps = 0;
    while (playerLog->enters == 0 && steps++ < 200) w.RunFrame(0.02f);
    w.input().forward = 0;
    ASSERT_EQ(playerLog->enters, 1);
    EXPECT_EQ(zoneLog->enters, 1);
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
    player->relativePosition = {0, 1, 0};
    auto* body = player->Add<CharacterBody>();
    Frames(w, 60, 0.02f);
    EXPECT_TRUE(body->grounded);
    EXPECT_NEAR(player->Position().y, 0.0f, 0.05f);
    w.input().forward = 1;
    Frames(w, 150, 0.02f);
    EXPECT_LT(player->Position().z, 3.0f - 0.1f - body->radius + 0.02f);
    EXPECT_GT(player->Position().z, 2.0f);
    EXPECT_TRUE(body->walking);
}
