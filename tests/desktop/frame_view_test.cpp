// What the desktop draws of the 3D world, read from small fixture scenes.
#include <gtest/gtest.h>

#include <algorithm>

#include "../platform/test_support.h"
#include "cutscene_player.h"
#include "desktop/frame_view.h"
#include "desktop/props.h"
#include "mesh_burst.h"
#include "render_parts.h"
#include "world.h"

namespace {

using desktop::FrameView;
using desktop::GatherFrame;
using desktop::MeshKind;

// The fourth column of a glm matrix holds the translation, so the position can be checked whatever
// the size or rotation in the first three.
glm::vec3 Where(const glm::mat4& m) { return glm::vec3(m[3]); }

size_t Count(const FrameView& v, bool glow) {
    return std::count_if(v.items.begin(), v.items.end(), [&](const desktop::DrawItem& i) { return i.glow == glow; });
}

// Of the objects in this scene only Crate may yield an item. Hidden is inactive itself, Child is
// inactive through its parent, and Odd is active but told not to draw. Other is a camera without
// isMain and stands first, so taking the first camera found would fail the checks on Eye.
TEST(FrameView, DrawsActiveDrawnShapesFromTheMainCamera) {
    engine::World w;
    ASSERT_TRUE(w.LoadSceneFromText("View", R"({"objects": [
        {"name": "Other", "position": [5, 1, 0], "components": [{"type": "Camera"}]},
        {"name": "Eye", "position": [0, 1.6, -3], "rotation": [0, 90, 0], "components": [{"type": "Camera", "isMain": true, "fov": 70}]},
        {"name": "Crate", "position": [1, 0.5, 2], "components": [{"type": "Shape", "kind": "box", "size": [2, 1, 1], "color": [0.5, 0.4, 0.3]}]},
        {"name": "Hidden", "active": false, "components": [{"type": "Shape", "kind": "sphere"}]},
        {"name": "Parent", "active": false, "children": [{"name": "Child", "components": [{"type": "Shape"}]}]},
        {"name": "Odd", "components": [{"type": "Shape", "kind": "teapot"}]}]})"));
    // An unknown kind is still drawn as a box, so without this line the scene would give two items
    // instead of one.
    w.FindByName("Odd")->drawn = false;  // stops drawing, stays active
    w.RunFrame(1.0f / 60);

    const FrameView v = GatherFrame(w, {});
    ASSERT_TRUE(v.camera.found);
    EXPECT_FALSE(v.camera.cutscene);
    EXPECT_FLOAT_EQ(v.camera.fovDeg, 70.0f);
    // Only Eye stands at z -3; Other is at z 0, so this also tells which camera was picked.
    EXPECT_NEAR(v.camera.position.z, -3.0f, 1e-5f);
    EXPECT_NEAR(v.camera.forward.x, 1.0f, 1e-5f);  // turned 90 degrees: +Z becomes +X
    // Fatal on purpose: the lines below read items[0], which must exist.
    ASSERT_EQ(v.items.size(), 1u);
    EXPECT_EQ(v.items[0].mesh, MeshKind::Box);
    EXPECT_EQ(Where(v.items[0].model), glm::vec3(1, 0.5f, 2));
    // The first column is where the model sends the X axis, so its length is the scale along X:
    // size [2, 1, 1] must give 2.
    EXPECT_NEAR(glm::length(glm::vec3(v.items[0].model[0])), 2.0f, 1e-5f);  // the shape's size scales it
    // The scene has no ambient light, so nothing may be added to the base value.
    EXPECT_EQ(v.ambient, desktop::kBaseAmbient);

    // The player's field of view setting wins over the camera's.
    desktop::ViewOptions o;
    o.fieldOfView = 90.0f;
    EXPECT_FLOAT_EQ(GatherFrame(w, o).camera.fovDeg, 90.0f);
}

TEST(FrameView, PropsAreDrawnPartByPartWithTheirMaterials) {
    testing_support::LogCapture log;
    engine::World w;
    ASSERT_TRUE(w.LoadSceneFromText("Props", R"({"objects": [
        {"name": "Table", "position": [1, 0, 2], "components": [{"type": "Shape", "kind": "prop", "prop": "table", "size": [2, 1, 1], "color": [0.5, 0.5, 0.5]}]},
        {"name": "Floor", "components": [{"type": "Shape", "kind": "box", "material": "floorboards"}]},
        {"name": "Odd", "components": [{"type": "Shape", "kind": "prop", "prop": "teapot", "size": [0.3, 0.3, 0.3]}]}]})"));
    // Gathering the same scene twice lets the count after the loop tell an error logged once from
    // one logged on each frame.
    for (int frame = 0; frame < 2; ++frame) {
        const FrameView v = GatherFrame(w, {});
        // The expected values come from the prop's own table, so adding or recolouring a part of
        // the table needs no change here.
        const desktop::Prop* table = desktop::FindProp("table");
        ASSERT_NE(table, nullptr);
        // One item for each part of the table, then one each for Floor and Odd. Items follow the
        // order of the scene, and the indexes below rely on that.
        ASSERT_EQ(v.items.size(), table->parts.size() + 2);
        for (size_t i = 0; i < table->parts.size(); ++i) {
            const desktop::DrawItem& item = v.items[i];
            EXPECT_EQ(item.propPart, table->parts[i].id);
            EXPECT_EQ(item.material, table->parts[i].material);
            // The grey [0.5, 0.5, 0.5] halves each channel, and halving is exact in binary
            // floating point, so plain equality will do.
            EXPECT_EQ(item.color, 0.5f * table->parts[i].color);  // the shape's colour tints the part's
            // Each part carries the table's own position: the model matrix holds no offset for the
            // part's place within the prop.
            EXPECT_EQ(Where(item.model), glm::vec3(1, 0, 2));
            EXPECT_NEAR(glm::length(glm::vec3(item.model[0])), 2.0f, 1e-5f);
        }
        // The first index past the table's parts. A plain shape keeps the material named in the
        // scene, and a propPart of -1 marks an item that is not part of a prop.
        const desktop::DrawItem& floor = v.items[table->parts.size()];
        EXPECT_EQ(floor.material, "floorboards");
        EXPECT_EQ(floor.propPart, -1);
        const desktop::DrawItem& odd = v.items.back();  // unknown: a box of the shape's size
        EXPECT_EQ(odd.propPart, -1);
        EXPECT_EQ(odd.mesh, MeshKind::Box);
        EXPECT_NEAR(glm::length(glm::vec3(odd.model[0])), 0.3f, 1e-5f);
    }
    // Two frames were gathered, yet the unknown prop may be named in the errors just once.
    EXPECT_EQ(std::count_if(log.errors.begin(), log.errors.end(), [](auto& e) { return e.find("teapot") != std::string::npos; }), 1);
}

TEST(FrameView, UnknownShapeKindsAreDrawnAsBoxesWithOneLogLine) {
    testing_support::LogCapture log;
    engine::World w;
    ASSERT_TRUE(w.LoadSceneFromText("Odd", R"({"objects": [
        {"name": "Pot", "components": [{"type": "Shape", "kind": "kettle"}]}]})"));
    // at() throws on an empty list, so a shape that was dropped fails the test instead of reading
    // past the end.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(GatherFrame(w, {}).items.at(0).mesh, MeshKind::Box);
    EXPECT_EQ(std::count_if(log.errors.begin(), log.errors.end(), [](auto& e) { return e.find("kettle") != std::string::npos; }), 1);
}

// A playing cutscene takes the view and gives the caption; its end gives the camera back.
TEST(FrameView, APlayingCutsceneDrivesTheCameraAndCaption) {
    engine::World w;
    ASSERT_TRUE(w.LoadSceneFromText("Cut", R"({"objects": [
        {"name": "Eye", "position": [0, 1.6, 0], "components": [{"type": "Camera", "isMain": true}]},
        {"name": "Cut", "components": [{"type": "CutscenePlayer", "length": 2,
          "pathTimes": [0, 2], "pathPositions": [[0, 2, -4], [0, 2, 4]], "pathLookAts": [[0, 0, 10], [0, 0, 10]],
          "captionTimes": [0.5], "captionTexts": ["Someone is in the house."]}]}]})"));
    auto* cut = w.FindByName("Cut")->Find<engine::CutscenePlayer>();
    // The scene does not ask for the cutscene to play on start, so the test starts it by hand.
    cut->Play();
    testing_support::Frames(w, 60);  // one second in

    FrameView v = GatherFrame(w, {});
    EXPECT_TRUE(v.camera.cutscene);
    // Compared with the player's own answer, so the test does not depend on how the path is eased
    // between its two points.
    EXPECT_NEAR(v.camera.position.z, cut->CameraPosition().z, 1e-4f);
    // Looking at (0, 0, 10) from height 2, forward z is about 0.99 at the path's start (z -4) and
    // 0.95 at its end (z 4), so 0.9 holds wherever the camera is on the path.
    EXPECT_GT(v.camera.forward.z, 0.9f);
    // The caption starts at 0.5 seconds, so it is up by now.
    EXPECT_EQ(v.caption, "Someone is in the house.");

    // 130 frames in all, a little over 2.1 seconds, which is past the cutscene's length of 2.
    testing_support::Frames(w, 70);
    v = GatherFrame(w, {});
    EXPECT_FALSE(v.camera.cutscene);
    EXPECT_TRUE(v.caption.empty());
    // The path runs at height 2, so 1.6 shows that the view is back with Eye.
    EXPECT_NEAR(v.camera.position.y, 1.6f, 1e-5f);
}

// The torch hangs somewhere on the player's rig; it shines from the eye along the view.
TEST(FrameView, ThePlayersTorchShinesFromTheEyeWhereTheViewPoints) {
    engine::World w;
    ASSERT_TRUE(w.LoadSceneFromText("Torch", R"({"objects": [
        {"name": "Player", "position": [2, 0, 0], "rotation": [0, -90, 0], "children": [
          {"name": "Eye", "position": [0, 1.6, 0], "rotation": [0, 0, 0], "components": [{"type": "Camera", "isMain": true}]},
          {"name": "Torch", "position": [0.3, 1.0, 0.2], "components": [{"type": "Light", "kind": "spot", "spotAngle": 40, "range": 12}]}]},
        {"name": "Lamp", "position": [0, 2.8, 0], "components": [
          {"type": "Light", "kind": "spot", "spotAngle": 60, "intensity": 2, "color": [1, 0.5, 0.5]}]},
        {"name": "Moon", "components": [{"type": "Light", "kind": "ambient", "color": [0.1, 0.1, 0.2]}]}]})"));
    FrameView v = GatherFrame(w, {});
    // Three lights in the scene but two entries: the ambient one is folded into v.ambient. The
    // rest keep the scene's order, the torch before the lamp.
    ASSERT_EQ(v.lights.size(), 2u);
    const desktop::LightItem& torch = v.lights[0];
    EXPECT_TRUE(torch.kind == desktop::LightKind::Spot);
    // The dot product of two unit vectors is 1 only when they point the same way.
    EXPECT_NEAR(glm::dot(torch.direction, v.camera.forward), 1.0f, 1e-5f);
    // As placed in the scene the torch is (0.3, -0.6, 0.2) from the eye, a distance of 0.7, so a
    // limit of 0.4 rejects a torch left hanging there.
    EXPECT_LT(glm::length(torch.position - v.camera.position), 0.4f);
    // spotAngle is the width of the whole cone; the cosine is taken of half of it, 20 degrees for
    // an angle of 40.
    EXPECT_NEAR(torch.cosOuter, std::cos(glm::radians(20.0f)), 1e-5f);
    // A spot light that is not the player's stays where the scene put it.
    const desktop::LightItem& lamp = v.lights[1];
    EXPECT_EQ(lamp.position, glm::vec3(0, 2.8f, 0));
    // The colour arrives already multiplied by the intensity: 2 times [1, 0.5, 0.5].
    EXPECT_EQ(lamp.color, glm::vec3(2, 1, 1));
    EXPECT_EQ(v.ambient, desktop::kBaseAmbient + glm::vec3(0.1f, 0.1f, 0.2f));

    w.FindByName("Torch")->SetOn(false);  // switched off
    // Only the lamp is left; the ambient light was not in this list to begin with.
    EXPECT_EQ(GatherFrame(w, {}).lights.size(), 1u);
}

// Moonlight, flicker and fog are the scene's to ask for; the renderer only reads them here.
TEST(FrameView, MoonlightFlickerAndFogComeFromTheScene) {
    testing_support::LogCapture log;
    engine::World w;
    ASSERT_TRUE(w.LoadSceneFromText("Night", R"({"objects": [
        {"name": "Eye", "components": [{"type": "Camera", "isMain": true}]},
        {"name": "Yard", "components": [{"type": "Fog", "color": [0.05, 0.06, 0.08], "density": 0.04}]},
        {"name": "Moon", "position": [0, 6, -8], "components": [
          {"type": "Light", "kind": "moon", "spotAngle": 60, "range": 40, "castsShadows": true}]},
        {"name": "Bulb", "position": [1, 2.5, 1], "components": [{"type": "Light", "flicker": 1, "intensity": 2}]},
        {"name": "Wall", "components": [{"type": "Shape", "material": "brick"}]},
        {"name": "Odd", "components": [{"type": "Shape", "material": "marzipan"}]}]})"));
    FrameView v = GatherFrame(w, {});
    EXPECT_EQ(v.fogColor, glm::vec3(0.05f, 0.06f, 0.08f));
    EXPECT_FLOAT_EQ(v.fogDensity, 0.04f);
    // Moon, then Bulb, in scene order; the fog is no light and goes into its own two fields.
    ASSERT_EQ(v.lights.size(), 2u);
    EXPECT_EQ(v.lights[0].kind, desktop::LightKind::Moon);
    EXPECT_TRUE(v.lights[0].castsShadows);
    // The moon has a cone like a spot light, yet it must not be taken for the player's torch.
    EXPECT_FALSE(v.lights[0].torch);
    EXPECT_NEAR(v.lights[0].cosOuter, std::cos(glm::radians(30.0f)), 1e-5f);
    EXPECT_EQ(v.items[0].material, "brick");
    // A material nobody knows is reported by name in the log, and the gather still goes through.
    EXPECT_EQ(std::count_if(log.errors.begin(), log.errors.end(), [](auto& e) { return e.find("marzipan") != std::string::npos; }), 1);
    // The failing bulb gives out now and then, and is never brighter than itself.
    float dimmest = 2.0f;
    for (int i = 0; i < 200; ++i) {
        desktop::ViewOptions o;
        // Flicker follows the time given in the options, not the world's clock, so 200 steps of
        // 0.05 cover ten seconds without running a frame.
        o.seconds = i * 0.05f;
        const float strength = GatherFrame(w, o).lights[1].color.r;
        EXPECT_LE(strength, 2.0f);
        dimmest = std::min(dimmest, strength);
    }
    // Under a third of the bulb's intensity of 2, so somewhere in the ten seconds it must truly
    // drop, not just waver.
    EXPECT_LT(dimmest, 0.6f);

    // With no active fog in the scene, the gather falls back to the constants of the Fog class.
    w.FindByName("Yard")->SetOn(false);  // indoors again: the house's own dark
    v = GatherFrame(w, {});
    EXPECT_EQ(v.fogColor, engine::Fog::kHouseColor);
    EXPECT_FLOAT_EQ(v.fogDensity, engine::Fog::kHouseDensity);
}

TEST(FrameView, DestinationsGlowAndBurstsFlyAsPieces) {
    engine::World w;
    ASSERT_TRUE(w.LoadSceneFromText("Marks", R"({"objects": [
        {"name": "Dest", "tag": "Destination", "position": [0, 1, 5], "components": [
          {"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true}]},
        {"name": "Shaped", "tag": "Destination", "components": [{"type": "Shape", "emission": [0, 1, 0], "kind": "sphere"}]},
        {"name": "Burst", "position": [0, 1, 0], "components": [{"type": "BurstPieces", "pieces": 7, "force": 3, "lifetime": 5}]}]})"));
    testing_support::Frames(w, 30);
    const FrameView v = GatherFrame(w, {});
    // The bare destination: a ring on its floor, a column of light and motes drifting up it, all
    // soft glows, and a warm light; the one with a shape is drawn as that shape, with a halo.
    const auto glows = [](const FrameView& view, MeshKind mesh) {
        std::vector<glm::vec3> at;
        for (const auto& i : view.items)
            if (i.glow && i.mesh == mesh) at.push_back(Where(i.model));
        return at;
    };
    EXPECT_EQ(glows(v, MeshKind::Ring).size(), 1u);
    ASSERT_EQ(glows(v, MeshKind::Beam).size(), 1u);
    EXPECT_NEAR(glows(v, MeshKind::Ring)[0].y, 0.0f, 0.05f);  // on the floor of its 2 m box
    EXPECT_EQ(glows(v, MeshKind::Sphere).size(), 1u);  // the shaped one's halo
    ASSERT_EQ(glows(v, MeshKind::Motes).size(), 1u);   // every mote in one draw
    for (const auto& i : v.items) {
        if (i.glow && i.mesh != MeshKind::Sphere) {
            EXPECT_TRUE(i.soft);
        }
    }
    // The motes' mesh rises and turns about the column's axis, never more than one step above its
    // foot (the next step looks the same again), so the motes stay in the column.
    const auto motesAt = [&](float seconds) {
        desktop::ViewOptions o;
        o.seconds = seconds;
        const FrameView f = GatherFrame(w, o);
        for (const auto& i : f.items)
            if (i.mesh == MeshKind::Motes) return i.model;
        return glm::mat4(0.0f);
    };
    float lowest = 10, highest = -10;
    for (int k = 0; k < 40; ++k) {
        const glm::mat4 m = motesAt(k * 0.1f);
        EXPECT_NEAR(glm::length(glm::vec2(m[3].x, m[3].z - 5.0f)), 0.0f, 1e-4f);
        const float rise = glm::length(glm::vec3(m[1]));
        const float foot = m[3].y - 0.5f * rise;  // where the mesh's -0.5 is
        lowest = std::min(lowest, foot), highest = std::max(highest, foot);
        EXPECT_GE(foot, -1e-4f);
        EXPECT_LE(foot, desktop::kMoteStep * rise + 1e-4f);
    }
    EXPECT_GT(highest - lowest, 0.1f);  // they move
    EXPECT_NE(motesAt(0.0f)[0], motesAt(0.3f)[0]);  // and turn
    ASSERT_EQ(v.lights.size(), 1u);
    EXPECT_NEAR(v.lights[0].position.z, 5.0f, 1e-4f);
    const auto pieces = std::count_if(v.items.begin(), v.items.end(), [](const desktop::DrawItem& i) {
        return i.mesh == MeshKind::Box && !i.glow && i.emission == glm::vec3(0);
    });
    EXPECT_EQ(pieces, 7);
    auto* b = w.FindByName("Burst")->Find<engine::BurstPieces>();
    bool found = false;
    for (const auto& i : v.items) found = found || glm::length(Where(i.model) - b->PiecePosition(3)) < 1e-4f;
    EXPECT_TRUE(found);
}

TEST(FrameView, FiguresAreBuiltFromPiecesAtTheirFeet) {
    engine::World w;
    ASSERT_TRUE(w.LoadSceneFromText("Figures", R"({"objects": [
        {"name": "Ghost", "position": [0, 0, 3], "components": [{"type": "Shape", "kind": "figure", "figure": "ghost"}]},
        {"name": "Bat", "position": [1, 2, 3], "components": [{"type": "Shape", "kind": "figure", "figure": "bat", "size": [2, 2, 2]}]}]})"));
    // Off for the first gather, so that each item in it belongs to the ghost.
    w.FindByName("Bat")->SetOn(false);
    const FrameView ghost = GatherFrame(w, {});
    ASSERT_GT(ghost.items.size(), 5u);
    // Start values beyond the reach of the figure, so the first piece replaces both.
    float top = 0, bottom = 10;
    for (const auto& i : ghost.items) {
        // The eyes are glow items and are left out, so the heights are those of the body alone.
        if (i.glow) continue;
        // These are the origins of the pieces, not their outer edges. The ghost stands at y 0, so
        // they read as heights above its feet.
        top = std::max(top, Where(i.model).y);
        bottom = std::min(bottom, Where(i.model).y);
    }
    EXPECT_GT(top, 1.3f);  // a girl's head
    EXPECT_LT(bottom, 0.8f);
    EXPECT_GT(Count(ghost, true), 0u);  // her eyes glow

    w.FindByName("Ghost")->SetOn(false);
    w.FindByName("Bat")->SetOn(true);
    const FrameView bat = GatherFrame(w, {});
    ASSERT_FALSE(bat.items.empty());
    // Glowing pieces count here too: even at size 2 the whole bat stays within 1 of its own
    // position.
    for (const auto& i : bat.items) EXPECT_LT(glm::length(Where(i.model) - glm::vec3(1, 2, 3)), 1.0f);
}

}  // namespace
