// The figures' skeletons and motions, and the axe's swing, without a window.
#include <gtest/gtest.h>

#include <algorithm>

#include "animator.h"
#include "desktop/figure_poses.h"
#include "desktop/figure_rig.h"
#include "desktop/frame_view.h"
#include "world.h"

namespace {

using namespace desktop;

// Poses figures by hand-set motions and checks where joints, hands and wing tips end up. A
// FigureMotion goes through PoseFor to a pose, BoneMatrices combines that with the rig into one
// matrix per bone, and the fourth column of a matrix is the joint's position. The later tests take
// the same poses through GatherFrame, where the motion comes from animators and from objects
// moving between frames. Forward is +z and up is +y, and the limits are loose, so they pin down
// the gesture and not its exact angles.
glm::vec3 JointOf(std::string_view figure, const FigureMotion& m, Bone b) {
    return glm::vec3(BoneMatrices(BuildRig(figure, glm::vec3(1)), PoseFor(figure, m))[BoneIndex(b)][3]);
}
// Where the hand is: the end of the lower arm.
glm::vec3 HandOf(std::string_view figure, const FigureMotion& m) {
    // The hand has no bone of its own, so a point 0.27 down the lower arm is carried through that
    // bone's matrix; the 1 in w lets the joint's position count.
    const auto bones = BoneMatrices(BuildRig(figure, glm::vec3(1)), PoseFor(figure, m));
    return glm::vec3(bones[BoneIndex(Bone::LowerArmL)] * glm::vec4(0, -0.27f, 0, 1));
}

TEST(FigureRig, PeopleHaveJointedLimbsAndBatsTwoPartWings) {
    const struct {
        const char* figure;
        std::vector<std::pair<Bone, Bone>> childOf;
    } cases[] = {
        {"friend", {{Bone::Torso, Bone::Hips}, {Bone::Head, Bone::Torso}, {Bone::LowerArmL, Bone::UpperArmL},
                    {Bone::LowerArmR, Bone::UpperArmR}, {Bone::LowerLegL, Bone::UpperLegL}, {Bone::LowerLegR, Bone::UpperLegR}}},
        {"ghost", {{Bone::Head, Bone::Torso}, {Bone::LowerArmL, Bone::UpperArmL}, {Bone::LowerLegR, Bone::UpperLegR}}},
        {"bat", {{Bone::WingTipL, Bone::WingL}, {Bone::WingTipR, Bone::WingR}, {Bone::WingL, Bone::Hips}}},
    };
    for (const auto& c : cases) {
        const Rig rig = BuildRig(c.figure, glm::vec3(1));
        for (auto [child, parent] : c.childOf) {
            EXPECT_TRUE(rig.used[BoneIndex(child)]) << c.figure << " bone " << BoneIndex(child);
            EXPECT_EQ(rig.parent[BoneIndex(child)], BoneIndex(parent)) << c.figure << " bone " << BoneIndex(child);
            // A bone that carries no piece would turn without anything being seen to move.
            const bool dressed = std::any_of(rig.pieces.begin(), rig.pieces.end(), [&](const RigPiece& p) { return p.bone == child; });
            EXPECT_TRUE(dressed) << c.figure << " bone " << BoneIndex(child) << " carries no piece";
        }
    }
    // An elbow bent moves the hand but not the elbow.
    FigurePose straight, bent;
    // Turns are in degrees. A quarter turn back about x takes the point 0.3 below the elbow to 0.3
    // in front of it, which clears the 0.25 asked for below.
    bent.turn[BoneIndex(Bone::LowerArmL)] = {-90, 0, 0};
    const Rig person = BuildRig("friend", glm::vec3(1));
    const auto a = BoneMatrices(person, straight), b = BoneMatrices(person, bent);
    EXPECT_EQ(glm::vec3(a[BoneIndex(Bone::LowerArmL)][3]), glm::vec3(b[BoneIndex(Bone::LowerArmL)][3]));
    const glm::vec3 handA(a[BoneIndex(Bone::LowerArmL)] * glm::vec4(0, -0.3f, 0, 1)), handB(b[BoneIndex(Bone::LowerArmL)] * glm::vec4(0, -0.3f, 0, 1));
    EXPECT_GT(handB.z - handA.z, 0.25f);  // forward
}

TEST(FigurePoses, TheGirlFloatsStrikesRecoilsAndFalls) {
    FigureMotion idle;
    // The motions below are copies that keep this time, so what differs from the idle pose comes
    // from the clip or the speed and not from her floating.
    idle.seconds = 3;
    const glm::vec3 head = JointOf("ghost", idle, Bone::Head), hand = HandOf("ghost", idle);
    EXPECT_GT(JointOf("ghost", idle, Bone::Hips).y, 0.93f);  // floating above where she would stand
    EXPECT_LT(hand.y, 1.0f);                                 // arms down

    FigureMotion windUp = idle;
    windUp.clip = "Attack";
    windUp.clipLength = 1;
    windUp.clipTime = 0.42f;
    windUp.clipPlaying = true;
    EXPECT_GT(HandOf("ghost", windUp).y, head.y + 0.2f);  // both arms over her head

    FigureMotion strike = windUp;
    strike.clipTime = 0.66f;
    EXPECT_GT(HandOf("ghost", strike).z, hand.z + 0.4f);  // at the player, in front of her
    EXPECT_GT(JointOf("ghost", strike, Bone::Head).z, head.z + 0.2f);

    FigureMotion over = strike;
    // The clip name and time stay set, so the pose has to go by the playing flag.
    over.clipPlaying = false;  // an ended strike is her float again
    EXPECT_NEAR(glm::length(HandOf("ghost", over) - hand), 0.0f, 1e-4f);

    FigureMotion hit = idle;
    hit.clip = "Hit";
    hit.clipLength = 0.5f;
    hit.clipTime = 0.1f;
    hit.clipPlaying = true;
    EXPECT_LT(JointOf("ghost", hit, Bone::Head).z, head.z - 0.2f);  // thrown back

    FigureMotion fall = idle;
    fall.clip = "Defeat";
    fall.clipLength = 2.4f;
    fall.clipPlaying = true;
    fall.clipTime = 1.3f;
    EXPECT_LT(JointOf("ghost", fall, Bone::Head).y, 0.5f);  // on the floor
    EXPECT_FALSE(PoseRig(BuildRig("ghost", glm::vec3(1)), PoseFor("ghost", fall)).empty());
    // Unlike the strike, an ended fall does not return to the float: the pose yields no pieces at
    // all.
    fall.clipPlaying = false;  // over: she has faded away, and stays gone
    EXPECT_TRUE(PoseRig(BuildRig("ghost", glm::vec3(1)), PoseFor("ghost", fall)).empty());

    FigureMotion coming = idle;
    coming.speed = 1.2f;
    EXPECT_GT(HandOf("ghost", coming).z, hand.z + 0.3f);  // reaching out as she comes
}

TEST(FigurePoses, PeopleWalkAndVanishBatsFlapAndDive) {
    FigureMotion walk;
    walk.speed = 1.0f;
    // Compares the joints at the top of the lower legs, the knees, along the walking direction.
    auto feetApart = [](const FigureMotion& m) {
        return std::fabs(JointOf("friend", m, Bone::LowerLegL).z - JointOf("friend", m, Bone::LowerLegR).z);
    };
    walk.stride = 0.35f;  // a quarter of a stride: the legs furthest apart
    EXPECT_GT(feetApart(walk), 0.3f);
    // Keeps the stride at 0.35, so only the speed of zero can bring the legs together.
    FigureMotion still = walk;
    still.speed = 0;
    EXPECT_LT(feetApart(still), 0.01f);

    FigureMotion vanish = still;
    vanish.clip = "Vanish";
    vanish.clipLength = 1;
    vanish.clipTime = 0.5f;
    vanish.clipPlaying = true;
    EXPECT_NEAR(PoseFor("friend", vanish).presence, 0.5f, 1e-4f);

    // The wing tips move through more height than the inner wings, and not in step with them.
    const Rig bat = BuildRig("bat", glm::vec3(1));
    // The bounds start reversed, so the first sample sets both as long as the tips stay within 1
    // of the origin's height.
    float low = 1, high = -1;
    for (int i = 0; i < 12; ++i) {
        FigureMotion flap;
        flap.seconds = i / 72.0f;
        const auto bones = BoneMatrices(bat, PoseFor("bat", flap));
        // Measured at a point 0.16 out along the tip bone, since the joint itself shows only what
        // the inner wing does.
        const float tip = (bones[BoneIndex(Bone::WingTipL)] * glm::vec4(0.16f, 0, 0, 1)).y;
        low = std::min(low, tip);
        high = std::max(high, tip);
    }
    EXPECT_GT(high - low, 0.2f);
    FigureMotion dive;
    dive.speed = 3;
    EXPECT_GT(PoseFor("bat", dive).tilt.x, 15.0f);  // nose down at the player
}

TEST(HeldThings, TheAxeSwingsOnlyWhileItsAttackPlaysAndTheTorchBobsOnlyWalking) {
    const glm::vec4 blade(0, 0, 0.35f, 1);
    EXPECT_EQ(HeldSwing("Attack", 0.3f, 0.6f, false), glm::mat4(1.0f));
    EXPECT_EQ(HeldSwing("Other", 0.3f, 0.6f, true), glm::mat4(1.0f));
    // These are a sixth and 45 hundredths of the way through a 0.6 second swing: first the blade
    // is up, then down and across.
    const glm::vec3 raised(HeldSwing("Attack", 0.1f, 0.6f, true) * blade), down(HeldSwing("Attack", 0.27f, 0.6f, true) * blade);
    EXPECT_GT(raised.y, 0.2f);
    EXPECT_LT(down.y, -0.2f);
    EXPECT_LT(down.x, -0.1f);  // across the middle of the view
    // At its last moment the swing is back at rest, so the switch to the identity when the clip
    // stops causes no jump.
    EXPECT_LT(glm::length(glm::vec3(HeldSwing("Attack", 0.6f, 0.6f, true) * blade) - glm::vec3(blade)), 1e-4f);

    EXPECT_EQ(TorchBob(1.3f, 0), glm::vec3(0));
    float spread = 0;
    // A bob passes through its middle again and again, so the largest offset over almost a second
    // is taken and not a single sample.
    for (int i = 0; i < 20; ++i) spread = std::max(spread, glm::length(TorchBob(i * 0.05f, 1)));
    EXPECT_GT(spread, 0.01f);
}

TEST(FrameView, FiguresAndHeldThingsTakeTheirPosesFromTheWorld) {
    engine::World w;
    ASSERT_TRUE(w.LoadSceneFromText("Posed", R"({"objects": [
        {"name": "Girl", "components": [{"type": "Shape", "kind": "figure", "figure": "ghost"},
                                        {"type": "Animator", "clipNames": ["Attack"], "clipLengths": [1]}]},
        {"name": "Axe", "position": [5, 0, 0], "components": [{"type": "Animator", "clipNames": ["Attack"], "clipLengths": [0.6]},
                                        {"type": "Shape", "size": [0.06, 0.06, 0.7]}],
         "children": [{"name": "Blade", "position": [0, 0.08, 0.33], "components": [{"type": "Shape", "size": [0.03, 0.2, 0.16]}]}]}]})"));
    // Positions are compared index by index, which relies on both gathers listing the same items
    // in the same order; the size check below guards part of that.
    auto gather = [&] {
        std::vector<glm::vec3> at;
        for (const auto& i : GatherFrame(w, {}).items) at.push_back(glm::vec3(i.model[3]));
        return at;
    };
    const auto before = gather();
    w.FindByName("Girl")->Find<engine::Animator>()->SetTrigger("Attack");
    w.FindByName("Axe")->Find<engine::Animator>()->SetTrigger("Attack");
    // Sixteen frames are about 0.27 seconds, the moment at which the axe was found low in the test
    // above, and about a quarter of the way through the girl's one second attack.
    for (int i = 0; i < 16; ++i) w.RunFrame(1.0f / 60);
    const auto during = gather();
    ASSERT_EQ(before.size(), during.size());
    // The blade is the last item: it moves with the axe's swing, though its own object does not.
    EXPECT_GT(glm::length(during.back() - before.back()), 0.1f);
    size_t moved = 0;
    // Stops before the last two items, the axe's handle and blade, so only the girl's pieces
    // count. More than four must have moved over 0.05.
    for (size_t i = 0; i + 2 < before.size(); ++i) moved += glm::length(during[i] - before[i]) > 0.05f;
    EXPECT_GT(moved, 4u);  // her arms and head
}

TEST(FrameView, AFigureMovedBetweenFramesWalksAndAHitShakesTheView) {
    engine::World w;
    ASSERT_TRUE(w.LoadSceneFromText("Walk", R"({"objects": [
        {"name": "Eye", "position": [0, 1.6, -4], "components": [{"type": "Camera", "isMain": true}]},
        {"name": "Friend", "components": [{"type": "Shape", "kind": "figure", "figure": "friend"}]},
        {"name": "DamageImage", "active": false}]})"));
    ViewMemory memory;
    ViewOptions o;
    o.memory = &memory;
    auto feet = [&](const FrameView& v) {
        std::vector<float> z;  // the shoes, by their colour
        for (const auto& i : v.items)
            if (glm::length(i.color - glm::vec3(0.05f, 0.04f, 0.04f)) < 1e-4f) z.push_back(i.model[3].z);
        return z.size() == 2 ? std::fabs(z[0] - z[1]) : -1.0f;
    };
    engine::GameObject* f = w.FindByName("Friend");
    FrameView v;
    for (int i = 0; i <= 20; ++i) {
        o.seconds = i / 60.0f;
        f->SetPosition({0, 0, i * 0.02f});  // 1.2 m/s
        v = GatherFrame(w, o);
    }
    EXPECT_GT(feet(v), 0.1f);
    for (int i = 21; i <= 60; ++i) {  // stopped
        o.seconds = i / 60.0f;
        v = GatherFrame(w, o);
    }
    EXPECT_LT(feet(v), 0.05f);
    EXPECT_GE(feet(v), 0.0f);

    const glm::vec3 eye = v.camera.position;
    w.FindByName("DamageImage")->SetOn(true);
    o.seconds += 0.05f;
    EXPECT_GT(glm::length(GatherFrame(w, o).camera.position - eye), 0.005f);
    o.seconds += kHitShakeSeconds + 0.01f;
    EXPECT_EQ(GatherFrame(w, o).camera.position, eye);  // over, though the flash is still up

    ASSERT_EQ(memory.figures.size(), 1u);
    f->SetOn(false);  // out of sight for longer than the memory keeps it
    o.seconds += 2.5f;
    GatherFrame(w, o);
    EXPECT_TRUE(memory.figures.empty());
}

}  // namespace
