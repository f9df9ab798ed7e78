// The engine's lifecycle: the order of one frame, creation on activation, timed sequences, weak
// references, scene loads.
#include <gtest/gtest.h>

#include "component.h"
#include "game_object.h"
#include "instance.h"
#include "test_support.h"
#include "world.h"

using namespace engine;
using testing_support::Frames;

namespace {

// Records every hook it receives, in one shared journal.
std::vector<std::string> g_journal;

// Each line it writes starts with label, which tells the probes in one journal apart. The tests
// steer it through its fields, either set directly or, for those named in Describe, from scene
// text.
class Probe : public Component {
public:
    std::string label = "p";
    // Holds no ownership and reads as null when empty or when its object is gone, so get() is
    // checked before use.
    ObjectRef activateOnCreate;
    bool offOnFrame = false;      // switches its own object off in its per-frame step
    bool spawnOnFrame = false;    // makes a new probed object in its per-frame step
    std::vector<std::pair<GameObject*, bool>> switchOnFrame;  // objects it switches in its per-frame step
    int frames = 0;

    void OnCreate() override {
        g_journal.push_back(label + ".create");
        // Comes after its own line is written, so the creation of the other object shows up nested
        // behind it in the journal.
        if (auto* o = activateOnCreate.get()) o->SetOn(true);
    }
    void OnFirstFrame() override { g_journal.push_back(label + ".first"); }
    void OnFrame() override {
        ++frames;
        g_journal.push_back(label + ".frame");
        if (offOnFrame) object().SetOn(false);
        // Empties the list before switching anything, so the switches happen in one frame only and
        // not again in the next.
        for (auto [o, on] : std::exchange(switchOnFrame, {})) o->SetOn(on);
        if (spawnOnFrame) {
            // Cleared first, so this probe spawns a single object.
            spawnOnFrame = false;
            GameObject* spawned = world().CreateObject("Spawned");
            // Off while the component is added, so that label is set before OnCreate writes it. On
            // an object that is on, the journal would say "p.create".
            spawned->SetOn(false);
            spawned->Add<Probe>()->label = "spawned";
            spawned->SetOn(true);
        }
    }
    void OnPhysicsStep() override { g_journal.push_back(label + ".physics"); }
    void OnDestroyed() override { g_journal.push_back(label + ".destroyed"); }

    // Goes through both kinds of wait: first a second of game time, then a single frame. The
    // numbers in the journal tell how far it got.
    Sequence Ticker() {
        g_journal.push_back(label + ".seq0");
        co_await Wait{1.0};
        g_journal.push_back(label + ".seq1");
        co_await NextFrame{};
        g_journal.push_back(label + ".seq2");
    }
    void StartTicker() { StartSequence(Ticker()); }

    static void Describe(TypeBuilder<Probe>& t) {
        // The names scene text and CallLater can use. The other members, such as offOnFrame, can
        // be set only from code.
        t.field("label", &Probe::label).field("activateOnCreate", &Probe::activateOnCreate).op("StartTicker", &Probe::StartTicker);
    }
};
ENGINE_COMPONENT(Probe)

class ProbeTest : public ::testing::Test {
protected:
    void SetUp() override { g_journal.clear(); }
    // Hands over the journal and leaves it empty, so each check sees only what happened since the
    // last one.
    std::vector<std::string> Take() { return std::exchange(g_journal, {}); }
};

}  // namespace

TEST_F(ProbeTest, SceneLoadCreatesAllBeforeAnyFirstFrameThenFrameOrder) {
    World w;
    ASSERT_TRUE(w.LoadSceneFromText("Order", R"({"objects": [
        {"name": "A", "components": [{"type": "Probe", "label": "a"}]},
        {"name": "B", "components": [{"type": "Probe", "label": "b"}]}]})"));
    // Both are created within the load itself, before any frame has run.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.create", "b.create"}));
    // 0.02 s frames: exactly one physics step per frame.
    w.RunFrame(0.02f);
    // Each phase goes over all objects before the next begins; it is not one object doing its
    // first frame, physics and frame in a row.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.first", "b.first", "a.physics", "b.physics", "a.frame", "b.frame"}));
}

TEST_F(ProbeTest, ActivatingAnObjectCreatesItsComponentsAtOnceInsideTheCallersCreation) {
    World w;
    ASSERT_TRUE(w.LoadSceneFromText("Nested", R"({"objects": [
        {"name": "Manager", "components": [{"type": "Probe", "label": "manager", "activateOnCreate": "@level"}]},
        {"name": "Level", "id": "level", "active": false, "components": [{"type": "Probe", "label": "level"}]},
        {"name": "Late", "components": [{"type": "Probe", "label": "late"}]}]})"));
    // The manager's OnCreate switches the level on, and the level is created before that call
    // returns. It is not created a second time when the load gets to it.
    EXPECT_EQ(Take(), (std::vector<std::string>{"manager.create", "level.create", "late.create"}));
    w.RunFrame(0.01f);  // no physics step in this frame
    EXPECT_EQ(Take(), (std::vector<std::string>{"manager.first", "level.first", "late.first", "manager.frame", "level.frame", "late.frame"}));
}

TEST_F(ProbeTest, InactiveObjectsRunNothingUntilActivated) {
    World w;
    GameObject* o = w.CreateObject("Off");
    o->SetOn(false);
    auto* p = o->Add<Probe>();
    Frames(w, 3);
    EXPECT_TRUE(Take().empty());
    o->SetOn(true);
    // Creation happens inside SetOn, without waiting for a frame.
    EXPECT_EQ(Take(), (std::vector<std::string>{"p.create"}));
    // Three frames of 1/60 s made 0.05 s. Physics steps fall at 0.02, 0.04 and 0.06, so 0.055 does
    // not reach the next one.
    w.RunFrame(0.005f);  // 0.055 s of game time so far: no new physics step
    EXPECT_EQ(Take(), (std::vector<std::string>{"p.first", "p.frame"}));
    o->SetOn(false);
    Frames(w, 2);
    // The two frames with the object off again added nothing.
    EXPECT_EQ(p->frames, 1);
}

TEST_F(ProbeTest, AStepThatSwitchesItsObjectOffEndsItsWalkThereAndNewObjectsJoinNextFrame) {
    World w;
    w.timeScale = 0;  // per-frame steps only
    GameObject* o = w.CreateObject("Two");
    o->Add<Probe>()->label = "first";
    o->Add<Probe>()->label = "second";
    w.CreateObject("Other")->Add<Probe>()->label = "other";
    // Uses up the creations and first frames, so that the lists below hold only what the switches
    // cause.
    w.RunFrame(0.01f);
    Take();
    // Find gives the first of the two probes on this object, so the second is still to come when
    // the object goes off.
    o->Find<Probe>()->offOnFrame = true;
    w.FindByName("Other")->Find<Probe>()->spawnOnFrame = true;
    w.RunFrame(0.01f);
    // "second" is missing because its object went off before its turn. The spawned object is
    // created at once, but has neither a first frame nor a step yet.
    EXPECT_EQ(Take(), (std::vector<std::string>{"first.frame", "other.frame", "spawned.create"}));
    w.RunFrame(0.01f);
    // First frames come before all per-frame steps, so the new object leads here although it is
    // last in the walk.
    EXPECT_EQ(Take(), (std::vector<std::string>{"spawned.first", "other.frame", "spawned.frame"}));
}

// The frame walks only the objects that are on, in the order they were made, and a step that
// switches others keeps the order: one switched on further along runs in the same pass, one
// switched on behind waits for the next frame, one switched off is passed over.
TEST_F(ProbeTest, StepsThatSwitchOtherObjectsKeepTheWalkInOrder) {
    World w;
    w.timeScale = 0;  // per-frame steps only
    std::vector<GameObject*> o;
    for (const char* name : {"z", "a", "b", "c", "d", "e"}) {
        o.push_back(w.CreateObject(name));
        o.back()->Add<Probe>()->label = name;
    }
    w.RunFrame(0.01f);  // every one has had its first frame
    o[0]->SetOn(false);  // z
    o[4]->SetOn(false);  // d
    Take();
    // Set on b, the third of six: c is ahead and goes off, d is ahead and comes on, z is behind
    // and comes on, a is behind and goes off.
    o[2]->Find<Probe>()->switchOnFrame = {{o[3], false}, {o[4], true}, {o[0], true}, {o[1], false}};
    w.RunFrame(0.01f);
    // a had already run when b switched it off, so it is still listed. d was created earlier and
    // only comes back on, so it logs no creation.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.frame", "b.frame", "d.frame", "e.frame"}));
    w.RunFrame(0.01f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"z.frame", "b.frame", "d.frame", "e.frame"}));
    // Listed in the order they were made: z comes first although d was switched on before it.
    EXPECT_EQ(w.objectsOn(), (std::vector<GameObject*>{o[0], o[2], o[4], o[5]}));
}

TEST_F(ProbeTest, PhysicsStepsFollowGameTimeAndStopAtTimeScaleZero) {
    World w;
    auto* p = w.CreateObject("P")->Add<Probe>();
    (void)p;
    Frames(w, 60);  // one second: 50 steps of 0.02
    auto j = Take();
    // 60 frames share 50 steps, so some frames have none; the steps follow the game time, not the
    // frames.
    EXPECT_EQ(std::count(j.begin(), j.end(), "p.physics"), 50);
    w.timeScale = 0;
    Frames(w, 60);
    j = Take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "p.physics"), 0);
    // Per-frame steps go on at time scale 0, only the physics stops.
    EXPECT_EQ(std::count(j.begin(), j.end(), "p.frame"), 60);
}

TEST_F(ProbeTest, SequencesRunToTheirFirstWaitAtOnceAndWaitInGameTime) {
    World w;
    auto* p = w.CreateObject("P")->Add<Probe>();
    w.RunFrame(1.0f / 60);
    Take();
    p->StartTicker();
    // The body runs to its first co_await inside StartSequence, with no frame in between.
    EXPECT_EQ(Take(), (std::vector<std::string>{"p.seq0"}));
    w.timeScale = 0;
    Frames(w, 120);  // held: no game time passes
    auto j = Take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "p.seq1"), 0);
    w.timeScale = 1;
    // 59/60 of a second, one frame short of the wait. The 120 held frames must not have counted.
    Frames(w, 59);
    j = Take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "p.seq1"), 0);
    w.RunFrame(1.0f / 60);  // exactly one second of game time since the start
    j = Take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "p.seq1"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "p.seq2"), 0);  // the next frame, not this one
    w.RunFrame(1.0f / 60);
    j = Take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "p.seq2"), 1);
    // The body ended after its last line, so the scheduler has dropped the sequence.
    EXPECT_EQ(w.scheduler().RunningCount(), 0u);
}

TEST_F(ProbeTest, DeactivatingOrDestroyingTheOwnerStopsItsSequences) {
    World w;
    GameObject* a = w.CreateObject("A");
    auto* pa = a->Add<Probe>();
    pa->label = "a";
    GameObject* b = w.CreateObject("B");
    auto* pb = b->Add<Probe>();
    pb->label = "b";
    // One owner is switched off and the other destroyed, and both have to end what they started.
    pa->StartTicker();
    auto handle = pb->StartSequence(pb->Ticker());
    a->SetOn(false);
    w.Destroy(b);
    w.Destroy(b);  // twice is harmless
    // Two seconds, twice the wait, so a sequence that was still alive would have logged its next
    // line.
    Frames(w, 120);
    auto j = Take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "a.seq1"), 0);
    EXPECT_EQ(std::count(j.begin(), j.end(), "b.seq1"), 0);
    EXPECT_EQ(std::count(j.begin(), j.end(), "b.destroyed"), 1);
    // The handle outlives both the sequence and its owner and can still be asked.
    EXPECT_FALSE(handle.Running());
    handle.Stop();  // stopping a stopped sequence does nothing
}

TEST_F(ProbeTest, StoppingThroughTheHandle) {
    World w;
    auto* p = w.CreateObject("P")->Add<Probe>();
    auto h = p->StartSequence(p->Ticker());
    EXPECT_TRUE(h.Running());
    h.Stop();
    EXPECT_FALSE(h.Running());
    Frames(w, 120);
    auto j = Take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "p.seq1"), 0);
}

TEST_F(ProbeTest, ReferencesReadEmptyOnceTheTargetIsFreed) {
    World w;
    GameObject* o = w.CreateObject("Target");
    auto* p = o->Add<Probe>();
    ObjectRef ro(o);
    Ref<Probe> rp(p);
    w.Destroy(o);
    EXPECT_TRUE(ro);  // destruction happens at the end of the frame
    w.RunFrame(1.0f / 60);
    EXPECT_FALSE(ro);
    // The reference to the component goes empty along with the one to its object.
    EXPECT_FALSE(rp);
    EXPECT_EQ(rp.get(), nullptr);
}

TEST_F(ProbeTest, InstanceKeepsTheFirstActiveFoundAndForgetsItWithItsScene) {
    World w;
    ASSERT_TRUE(w.LoadSceneFromText("One", R"({"objects": [
        {"name": "Off", "active": false, "components": [{"type": "Probe", "label": "off"}]},
        {"name": "On", "components": [{"type": "Probe", "label": "on"}]}]})"));
    Probe* found = Singleton<Probe>::Get();
    ASSERT_NE(found, nullptr);
    // "Off" comes first in the scene but is passed over because it is inactive.
    EXPECT_EQ(found->label, "on");
    ASSERT_TRUE(w.LoadSceneFromText("Two", R"({"objects": [{"name": "X", "components": [{"type": "Probe", "label": "two"}]}]})"));
    // The instance found above went away with its scene, so this has to be a new search and not
    // the old pointer.
    EXPECT_EQ(Singleton<Probe>::Get()->label, "two");
}

TEST_F(ProbeTest, DelayedCallsByNameCountGameTime) {
    World w;
    auto* p = w.CreateObject("P")->Add<Probe>();
    // Works by the name given to op() in Describe.
    p->CallLater("StartTicker", 0.5);
    // 29/60 s is about 0.483 s, just short of 0.5; the 30th frame reaches it.
    Frames(w, 29);
    EXPECT_EQ(std::count(g_journal.begin(), g_journal.end(), "p.seq0"), 0);
    w.RunFrame(1.0f / 60);
    EXPECT_EQ(std::count(g_journal.begin(), g_journal.end(), "p.seq0"), 1);
}

TEST(Scenes, LoadByNameIgnoresCaseKeepsKeptObjectsAndReplacesTheRest) {
    testing_support::SceneDir dir;
    dir.Write("MainMenu.json", R"({"objects": [{"name": "Menu"}, {"name": "Survivor", "keep": true}]})");
    dir.Write("Gameplay.json", R"({"objects": [{"name": "Level"}]})");
    World w(WorldOptions{.sceneDir = dir.path()});
    w.LoadScene("mainmenu");
    w.RunFrame(1.0f / 60);
    // The name is spelled as the file is, not as it was asked for.
    EXPECT_EQ(w.sceneName(), "MainMenu");
    ASSERT_NE(w.FindByPath("/Menu"), nullptr);
    w.LoadScene("GAMEPLAY");
    w.RunFrame(1.0f / 60);
    EXPECT_EQ(w.sceneName(), "Gameplay");
    EXPECT_EQ(w.FindByPath("/Menu"), nullptr);
    // Marked with keep, so it passes into the new scene, while Menu next to it is dropped.
    EXPECT_NE(w.FindByPath("/Survivor"), nullptr);
    EXPECT_NE(w.FindByPath("/Level"), nullptr);
}

TEST(Scenes, ABrokenOrMissingSceneLeavesTheCurrentOneRunning) {
    testing_support::SceneDir dir;
    dir.Write("Good.json", R"({"objects": [{"name": "Here"}]})");
    // Breaks off inside the first object, so the text cannot be parsed.
    dir.Write("Broken.json", R"({"objects": [{"name": "Half")");
    World w(WorldOptions{.sceneDir = dir.path()});
    w.LoadScene("Good");
    w.RunFrame(1.0f / 60);
    // Starts after the good load, so it counts only what the two bad ones report.
    testing_support::LogCapture log;
    w.LoadScene("Broken");
    w.RunFrame(1.0f / 60);
    w.LoadScene("Nowhere");
    w.RunFrame(1.0f / 60);
    EXPECT_EQ(w.sceneName(), "Good");
    EXPECT_NE(w.FindByPath("/Here"), nullptr);
    EXPECT_TRUE(log.HasError("Broken.json: not valid JSON"));
    EXPECT_TRUE(log.HasError("scene Nowhere"));
    // One line for each failed load, with no follow-up errors.
    EXPECT_EQ(log.errors.size(), 2u);
}

TEST(Scenes, BackgroundLoadWaitsForActivationToBeAllowed) {
    testing_support::SceneDir dir;
    dir.Write("A.json", R"({"objects": [{"name": "First"}]})");
    dir.Write("B.json", R"({"objects": [{"name": "Second"}]})");
    World w(WorldOptions{.sceneDir = dir.path()});
    w.LoadScene("A");
    w.RunFrame(1.0f / 60);
    auto load = w.LoadSceneInBackground("b");
    // Holds back only the switch; the loading itself goes on in the frames below.
    load->switchAllowed = false;
    Frames(w, 10);
    // Progress stops at 0.9 while the switch is held, however many frames pass.
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(w.sceneName(), "A");
    load->switchAllowed = true;
    // One frame is enough, as only the switch was left to do.
    w.RunFrame(1.0f / 60);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(w.sceneName(), "B");
    EXPECT_NE(w.FindByPath("/Second"), nullptr);
}

TEST(Scenes, FaultsInAFileAreLoggedOnceEachAndTheRestLoads) {
    World w;
    testing_support::LogCapture log;
    // The load succeeds in spite of four faults: each costs only the component or field it is in.
    ASSERT_TRUE(w.LoadSceneFromText("Faults", R"({"objects": [
        {"name": "Obj", "components": [
            {"type": "NoSuchThing"},
            {"type": "Probe", "label": 5, "activateOnCreate": "@missing", "colour": 1}]}]})"));
    ASSERT_NE(w.FindByPath("/Obj"), nullptr);
    EXPECT_TRUE(log.HasError("Faults: /Obj: unknown component type NoSuchThing"));
    EXPECT_TRUE(log.HasError("Probe.label: wants text"));
    // The id is reported without the @ that marks a reference in the scene text.
    EXPECT_TRUE(log.HasError("Probe.activateOnCreate: no object with id 'missing'"));
    EXPECT_TRUE(log.HasError("Probe: unknown field colour"));
    EXPECT_EQ(log.errors.size(), 4u);
    auto* p = w.FindByPath("/Obj")->Find<Probe>();
    // The unknown component before it did not keep this one from being added.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->label, "p");  // kept its default
    EXPECT_FALSE(p->activateOnCreate);
}

TEST(Scenes, TemplatesExpandWithOverridesAndScopedIds) {
    World w;
    // The same template is used twice, so its id "lamp" occurs twice in the scene. The name given
    // with each use replaces the template's and so decides the path.
    ASSERT_TRUE(w.LoadSceneFromText("Templates", R"({
        "templates": {"Room": {"name": "Room", "children": [
            {"id": "lamp", "name": "Lamp"},
            {"name": "Switch", "components": [{"type": "Probe", "label": "switch", "activateOnCreate": "@lamp"}]}]}},
        "objects": [
            {"id": "r1", "template": "Room", "name": "Kitchen", "position": [1, 0, 0]},
            {"id": "r2", "template": "Room", "name": "Hall", "children": [{"name": "Extra"}]}]})"));
    GameObject* k = w.FindByPath("/Kitchen/Switch");
    GameObject* h = w.FindByPath("/Hall/Switch");
    ASSERT_TRUE(k && h);
    // @lamp is looked up within the same use of the template, so each switch finds the lamp of its
    // own room.
    EXPECT_EQ(k->Find<Probe>()->activateOnCreate.get(), w.FindByPath("/Kitchen/Lamp"));
    EXPECT_EQ(h->Find<Probe>()->activateOnCreate.get(), w.FindByPath("/Hall/Lamp"));
    // Children given where the template is used are added to the template's own; Switch and Lamp
    // are still in the hall.
    EXPECT_NE(w.FindByPath("/Hall/Extra"), nullptr);
    EXPECT_FLOAT_EQ(w.FindByPath("/Kitchen")->Position().x, 1.0f);
}

TEST(Scenes, CopiesTakeTheirFieldsAndPointIntoThemselves) {
    World w;
    ASSERT_TRUE(w.LoadSceneFromText("Copy", R"({"objects": [
        {"name": "Originals", "active": false, "children": [
            {"id": "blood", "name": "Blood", "children": [
                {"id": "drop", "name": "Drop"},
                {"name": "Keeper", "components": [{"type": "Probe", "label": "copy", "activateOnCreate": "@drop"}]}]}]}]})"));
    // These tests have no fixture to clear the journal, so it may hold lines from earlier ones.
    g_journal.clear();
    // The quaternion takes w first, so this is no rotation.
    GameObject* copy = w.Clone(*w.FindByPath("/Originals/Blood"), {0, 1.5f, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    // The original lies under an inactive parent; the copy does not, so it is on at once.
    EXPECT_TRUE(copy->IsOnInTree());
    // A single creation, with the label taken from the original, which itself was not created
    // since it was not on.
    EXPECT_EQ(g_journal, (std::vector<std::string>{"copy.create"}));
    auto* keeper = copy->FindChild("Keeper")->Find<Probe>();
    // A reference inside the copied tree is turned to the copy's own Drop and does not lead back
    // to the original.
    EXPECT_EQ(keeper->activateOnCreate.get(), copy->FindChild("Drop"));
    EXPECT_FLOAT_EQ(copy->Position().y, 1.5f);
}

TEST(Scenes, IncludesBringInPartFilesAndStayInsideTheSceneFolder) {
    testing_support::SceneDir dir;
    // Write does not make subfolders, so this one has to exist first.
    std::filesystem::create_directories(dir.path() / "Parts");
    // The template is defined and used in the part file, so including it must bring in its
    // templates as well as its objects.
    dir.Write("Parts/rooms.json", R"({"templates": {"Lamp": {"name": "Lamp"}},
        "objects": [{"name": "Kitchen", "children": [{"template": "Lamp"}]}]})");
    dir.Write("House.json", R"({"objects": [
        {"name": "House", "children": [{"include": "Parts/rooms.json"}, {"include": "../escape.json"}]}]})");
    World w(WorldOptions{.sceneDir = dir.path()});
    testing_support::LogCapture log;
    w.LoadScene("House");
    w.RunFrame(1.0f / 60);
    EXPECT_NE(w.FindByPath("/House/Kitchen/Lamp"), nullptr);
    // The path leads out of the scene folder. It is refused with one error, and the other include
    // beside it still loads.
    EXPECT_TRUE(log.HasError("include \"../escape.json\" refused"));
    EXPECT_EQ(log.errors.size(), 1u);
}
