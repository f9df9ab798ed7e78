// Tests of the engine's state components: clamped fields on every write path, sounds in real time,
// tweens, animation events, cutscene timelines, bursting meshes and buttons. Frame times are
// powers of two so that expected times are exact.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/animator.h"
#include "platform/audio_source.h"
#include "platform/cutscene_player.h"
#include "platform/game_object.h"
#include "platform/mesh_burst.h"
#include "platform/render_parts.h"
#include "platform/sound_space.h"
#include "platform/required_refs.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "test_support.h"

namespace engine {
namespace {

// A quarter second is exact in binary, so four frames add up to exactly 1.0. Tests can therefore
// demand that a 1 second clip, tween or cutscene ends on frame 4 and not on frame 5.
constexpr float kFrame = 0.25f;

// Gives each test its own World and log capture, so objects, timeScale and logged errors can't
// leak from one test to the next.
class ComponentsTest : public testing::Test {
protected:
    // Builds the scene and requires a log without errors, so a bad field or reference in the JSON
    // fails here and not in a later check. The ASSERT macros return from this helper, not from the
    // calling test, which goes on after a failed load. errors.front() is evaluated just in the
    // failure branch, when the list has an entry.
    void Load(const std::string& json) {
        ASSERT_TRUE(w.LoadSceneFromText("Test", json));
        ASSERT_TRUE(log_.errors.empty()) << log_.errors.front();
    }
    // The seconds are the unscaled frame time: with timeScale at 0 the same call still moves
    // sounds on, while tweens and cutscenes hold.
    void Frames(int n, float seconds = kFrame) {
        for (int i = 0; i < n; ++i) w.RunFrame(seconds);
    }
    // Looks the object up by name on each call. A missing object records a failure and yields
    // null. EXPECT is used because ASSERT needs a function that returns void.
    template <class T> T* Get(const char* name) {
        GameObject* o = w.FindByName(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->Find<T>() : nullptr;
    }
    // Compares axis by axis, so a failure shows which coordinate is off. The tolerance absorbs
    // rounding from rotations and normalizing.
    static void ExpectNear(const glm::vec3& got, const glm::vec3& want) {
        EXPECT_NEAR(got.x, want.x, 1e-4f);
        EXPECT_NEAR(got.y, want.y, 1e-4f);
        EXPECT_NEAR(got.z, want.z, 1e-4f);
    }

    // Declared before the world, so it is constructed first and destroyed last, and capture covers
    // the world's whole lifetime.
    testing_support::LogCapture log_;
    World w;
};

// A sound used as an observer: its playCount counts the calls bound to its Play.
std::string Sfx(const std::string& id) {
    // The id doubles as the object's name, so a scene can refer to it as "@id" while the test
    // finds it with Get. It is pasted into the JSON unescaped and must hold no quotes or
    // backslashes.
    return R"({"name": ")" + id + R"(", "id": ")" + id + R"(", "components": [{"type": "AudioSource", "clipLength": 10}]})";
}

// ---------------------------------------------------------------- clamped fields

TEST_F(ComponentsTest, FractionFieldsStayWithinZeroAndOneOnEveryWritePath) {
    // Each of the three fields starts outside the range, on either side of it: 3 and 1.5 must load
    // as 1, and -2 as 0. The button's argument is text, so that path also includes the conversion
    // to a number.
    Load(R"({"objects": [
        {"name": "bar", "id": "bar", "components": [{"type": "Image", "fill": 3}]},
        {"name": "slider", "components": [{"type": "Slider", "value": -2}]},
        {"name": "sound", "components": [{"type": "AudioSource", "volume": 1.5}]},
        {"name": "button", "components": [{"type": "Button", "onClick": [
            {"target": "@bar", "op": "SetFill", "arg": "-0.5"}]}]}]})");
    auto* image = Get<Image>("bar");
    auto* slider = Get<Slider>("slider");
    auto* sound = Get<AudioSource>("sound");
    EXPECT_EQ(image->fill, 1.0f);  // from the scene file
    EXPECT_EQ(slider->value, 0.0f);
    EXPECT_EQ(sound->volume, 1.0f);

    // The fill is 1 from loading, so reading 0 afterwards shows both that the call arrived and
    // that -0.5 was clamped.
    Get<Button>("button")->Press();  // through a bound call
    EXPECT_EQ(image->fill, 0.0f);

    struct Case {
        Component* c;
        const char* field;
        const char* op;
    };
    // Runs the same inputs through the field table and through the named operation, since these
    // are separate ways into the same value.
    for (const Case& k : {Case{image, "fill", "SetFill"}, Case{slider, "value", "SetValue"},
                          Case{sound, "volume", "SetVolume"}}) {
        SCOPED_TRACE(k.field);
        const FieldInfo* f = k.c->type()->Field(k.field);
        ASSERT_NE(f, nullptr);
        // NaN compares false with both bounds, so a clamp built on plain comparisons can let it
        // through; here it must become 0. The first pair names its type so that the rest of the
        // list can be deduced.
        for (auto [in, want] : {std::pair{2.0f, 1.0f}, {-1.0f, 0.0f}, {0.25f, 0.25f}, {NAN, 0.0f}}) {
            ASSERT_TRUE(f->set(*k.c, Value(in)));  // the console's "set" and object copies
            EXPECT_EQ(*f->get(*k.c).as<float>(), want) << in;
            // Moves the field to a value that no case expects. Without this, an operation that did
            // nothing would pass on the result left by the set above.
            ASSERT_TRUE(f->set(*k.c, Value(0.5f)));
            Value arg(in);
            ASSERT_TRUE(CallOperation(*k.c, k.op, {&arg, 1}));
            EXPECT_EQ(*f->get(*k.c).as<float>(), want) << in;
        }
    }
    // The field itself has to clamp on assignment, because no setter or table lies in between.
    image->fill = 7.0f;  // plain assignment in game code
    EXPECT_EQ(image->fill, 1.0f);
}

// ---------------------------------------------------------------- audio

TEST_F(ComponentsTest, SoundPlaysForClipLengthOverPitchOfRealTimeWhileGameTimeIsFrozen) {
    auto* a = w.CreateObject("sound")->Add<AudioSource>();
    a->clipLength = 1.0f;
    w.timeScale = 0.0f;
    // The frame count is clipLength / (pitch * kFrame): 1 / (2 * 0.25) = 2 frames at double pitch
    // and 1 / (0.5 * 0.25) = 8 at half pitch.
    for (auto [pitch, frames] : {std::pair{1.0f, 4}, {2.0f, 2}, {0.5f, 8}}) {
        SCOPED_TRACE(pitch);
        a->pitch = pitch;
        a->Play();
        // Stops one frame short of the end. At pitch 0.5 that is 7 frames, and time reads 7 * 0.25
        // * 0.5 = 0.875, so time is a position in the clip and not elapsed seconds.
        Frames(frames - 1);
        EXPECT_TRUE(a->IsPlaying());
        EXPECT_FLOAT_EQ(a->time, (frames - 1) * kFrame * pitch);
        Frames(1);
        EXPECT_FALSE(a->IsPlaying());
        // A finished sound goes back to position 0 instead of staying at the clip's length.
        EXPECT_EQ(a->time, 0.0f);
    }
    EXPECT_EQ(a->playCount, 3);
}

TEST_F(ComponentsTest, SoundLoopsPausesResumesAndRestarts) {
    auto* a = w.CreateObject("sound")->Add<AudioSource>();
    a->clipLength = 1.0f;
    a->loop = true;
    a->Play();
    // Five frames are 1.25 seconds, so the 1 second clip has wrapped once and carried the
    // remainder of 0.25 over.
    Frames(5);
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_FLOAT_EQ(a->time, 0.25f);

    // Pausing keeps the position, so the first frame after UnPause goes from 0.25 to 0.5.
    a->Pause();
    Frames(3);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FLOAT_EQ(a->time, 0.25f);
    a->UnPause();
    Frames(1);
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_FLOAT_EQ(a->time, 0.5f);

    a->Play();  // always from the start
    EXPECT_EQ(a->time, 0.0f);
    // The count is 2 after two calls to Play; UnPause resumes without counting as a play.
    EXPECT_EQ(a->playCount, 2);
    a->Stop();
    a->UnPause();  // nothing to resume after a stop
    Frames(1);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_EQ(a->time, 0.0f);
}

// The first frame starts the sound but doesn't advance it, so a 0.5 second clip is heard through
// frames 2 and 3 and has stopped after the third.
TEST_F(ComponentsTest, PlayOnStartCountsFromTheEndOfTheFirstFrame) {
    Load(R"({"objects": [{"name": "sound", "components": [
        {"type": "AudioSource", "clipLength": 0.5, "playOnStart": true}]}]})");
    auto* a = Get<AudioSource>("sound");
    EXPECT_FALSE(a->IsPlaying());
    Frames(1);
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_EQ(a->time, 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(a->time, 0.25f);
    Frames(1);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_EQ(a->playCount, 1);
}

// Where a sound is heard from: its own object, or what it was played from, which it follows and
// where it stays once that is gone.
TEST_F(ComponentsTest, SoundPlaysFromItsObjectOrFollowsWhatItWasPlayedFrom) {
    Load(R"({"objects": [
        {"name": "speaker", "position": [1, 2, 3], "components": [{"type": "AudioSource", "positional": true}]},
        {"name": "door", "position": [10, 0, 0]}]})");
    auto* a = Get<AudioSource>("speaker");
    GameObject* door = w.FindByName("door");
    Frames(1);
    ExpectNear(a->position, {1, 2, 3});
    // The position is read again each frame, so moving the object while nothing plays still moves
    // the source.
    w.FindByName("speaker")->SetPosition({4, 5, 6});
    Frames(1);
    ExpectNear(a->position, {4, 5, 6});

    // Turned off first to show that PlayFrom switches it back on. The new position must be there
    // at once, before a frame has run.
    a->positional = false;
    a->PlayFrom(*door);
    EXPECT_TRUE(a->positional);
    ExpectNear(a->position, {10, 0, 0});
    door->SetPosition({12, 0, 0});
    Frames(1);
    ExpectNear(a->position, {12, 0, 0});
    // The last known place, x = 12, has to survive the door. A jump back to the speaker would give
    // {4, 5, 6}.
    w.Destroy(door);
    Frames(2);
    ExpectNear(a->position, {12, 0, 0});
    EXPECT_TRUE(a->IsPlaying());
}

TEST_F(ComponentsTest, SoundSpaceKeepsKnownNamesAndFallsBackOnUnknownOnes) {
    struct Case {
        const char* reverb;
        const char* ambient;
        const char* wantReverb;
        const char* wantAmbient;
        int errors;
    };
    // An unknown reverb falls back to "room" and an unknown ambient to the empty string, each with
    // one error. An ambient that is empty in the scene is accepted silently. In both failing cases
    // the other field is valid and must be kept.
    for (const Case& c : {Case{"cave", "cave", "cave", "cave", 0}, Case{"outdoors", "night", "outdoors", "night", 0},
                          Case{"room", "", "room", "", 0}, Case{"cathedral", "house", "room", "house", 1},
                          Case{"cave", "seaside", "cave", "", 1}}) {
        SCOPED_TRACE(std::string(c.reverb) + " / " + c.ambient);
        // A new world and log for each case, so the error count starts at zero and "Place" is the
        // single object in its scene.
        World world;
        testing_support::LogCapture log;
        ASSERT_TRUE(world.LoadSceneFromText("Test", std::string(R"({"objects": [{"name": "Place", "components": [)") +
                                                        R"({"type": "SoundSpace", "reverb": ")" + c.reverb +
                                                        R"(", "ambient": ")" + c.ambient + R"("}]}]})"));
        world.RunFrame(kFrame);
        auto* space = world.FindByName("Place")->Find<SoundSpace>();
        EXPECT_EQ(space->reverb, c.wantReverb);
        EXPECT_EQ(space->ambient, c.wantAmbient);
        EXPECT_EQ(static_cast<int>(log.errors.size()), c.errors);
        if (c.errors) {
            EXPECT_TRUE(log.HasError("/Place")) << "the line names the object";
        }
    }
}

// ---------------------------------------------------------------- tweens

TEST_F(ComponentsTest, TweenMovesForwardBackwardAndRestartsFromItsBasePose) {
    Load(R"({"objects": [{"name": "door", "position": [1, 2, 3], "components": [
        {"type": "Tween", "kind": "move", "offset": [4, 0, 0], "duration": 1}]}]})");
    GameObject* door = w.FindByName("door");
    auto* t = door->Find<Tween>();
    Value result;
    // Reads the duration through the operation table, the same way bound calls reach it, with the
    // answer written to the last argument.
    ASSERT_TRUE(CallOperation(*t, "Duration", {}, nullptr, &result));
    EXPECT_EQ(*result.as<float>(), 1.0f);

    Frames(2);
    ExpectNear(door->relativePosition, {1, 2, 3});  // not playing yet
    t->Play();
    // Two of the four frames cover half of the offset: 1 + 4 * 0.5 = 3. The offset is added to the
    // pose the object was loaded with.
    Frames(2);
    ExpectNear(door->relativePosition, {3, 2, 3});
    w.timeScale = 0.0f;  // game time frozen: the tween holds
    Frames(3);
    ExpectNear(door->relativePosition, {3, 2, 3});
    w.timeScale = 1.0f;
    // Turning round keeps the progress: from 0.5 one frame back gives 0.25, so x = 1 + 4 * 0.25 =
    // 2. Starting from the far end would give 4.
    t->PlayBackwards();
    Frames(1);
    ExpectNear(door->relativePosition, {2, 2, 3});
    t->Play();  // forwards again from where it is
    // Three frames would finish the move from progress 0.25; the two extra ones show that it stops
    // at 1 and doesn't overshoot.
    Frames(5);
    ExpectNear(door->relativePosition, {5, 2, 3});
    EXPECT_EQ(t->progress, 1.0f);
    EXPECT_FALSE(t->playing);

    // The base is still x = 1 after a full run. Taking the current pose as the new base would put
    // the door at 5 here.
    t->Restart();
    ExpectNear(door->relativePosition, {1, 2, 3});  // jumps at once
    Frames(1);
    ExpectNear(door->relativePosition, {2, 2, 3});
    EXPECT_TRUE(t->playing);
}

TEST_F(ComponentsTest, TweenEasesAndTurnsOnTopOfTheStartingRotation) {
    Load(R"({"objects": [
        {"name": "eased", "components": [
            {"type": "Tween", "offset": [0, 4, 0], "easing": "inOut", "playOnStart": true}]},
        {"name": "hinge", "rotation": [0, 90, 0], "components": [
            {"type": "Tween", "kind": "turn", "offset": [0, 90, 0], "duration": 0.5, "playOnStart": true}]}]})");
    GameObject* eased = w.FindByName("eased");
    GameObject* hinge = w.FindByName("hinge");
    Frames(1);  // first frame: the tweens start
    Frames(1);
    // Progress 0.25 eases to 3 * 0.0625 - 2 * 0.015625 = 0.15625, well below the 0.25 a linear
    // tween would give.
    EXPECT_NEAR(eased->relativePosition.y, 4 * 0.15625f, 1e-5f);  // smoothstep(0.25)
    // Yaw 0 looks along +z and 90 along +x, so 135 degrees points halfway between +x and -z.
    // Ignoring the starting rotation would give a yaw of 45, with z positive.
    ExpectNear(hinge->Forward(), glm::normalize(glm::vec3(1, 0, -1)));  // 90 + 45 degrees of yaw
    Frames(1);
    // At the halfway point easing and linear motion agree, so y = 4 * 0.5 = 2. The hinge, with
    // half the duration, is done in the same frame.
    EXPECT_NEAR(eased->relativePosition.y, 2.0f, 1e-5f);
    ExpectNear(hinge->Forward(), {0, 0, -1});
    EXPECT_FALSE(hinge->Find<Tween>()->playing);
}

TEST_F(ComponentsTest, LoopTweenGoesBackAndForthAndStopReturnsToBase) {
    GameObject* ghost = w.CreateObject("ghost");
    // Set before Play so that the base height is 1; the offset then takes the ghost up to 3 and
    // back.
    ghost->relativePosition = {0, 1, 0};
    auto* t = ghost->Add<LoopTween>();
    t->offset = {0, 2, 0};
    t->easing = "linear";
    t->Play();
    std::vector<float> heights;
    for (int i = 0; i < 9; ++i) {
        Frames(1);
        heights.push_back(ghost->relativePosition.y);
    }
    // One way takes four frames of 0.5 each: the top is reached on frame 4, the base on frame 8,
    // and frame 9 climbs again. Nothing is held or repeated at the turning points.
    const std::vector<float> want = {1.5f, 2.0f, 2.5f, 3.0f, 2.5f, 2.0f, 1.5f, 1.0f, 1.5f};
    ASSERT_EQ(heights.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(heights[i], want[i], 1e-5f) << "frame " << i + 1;

    // Called at height 1.5, partway up, so the height of 1 comes from Stop itself and not from the
    // loop.
    t->Stop();
    EXPECT_FALSE(t->playing);
    EXPECT_FLOAT_EQ(ghost->relativePosition.y, 1.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(ghost->relativePosition.y, 1.0f);
}

// ---------------------------------------------------------------- animator

TEST_F(ComponentsTest, AnimatorEventsFireOncePerPlayAtTheirTimes) {
    // The event lists are parallel: entry i of eventClips, eventTimes and eventCalls belong
    // together. The times are deliberately out of order, and two events share time 1, the exact
    // end of "attack"; one of these starts another clip from inside the event call.
    Load(R"({"objects": [)" + Sfx("half") + "," + Sfx("end") + "," + Sfx("idle") + "," + Sfx("late") + R"(,
        {"name": "monster", "id": "anim", "components": [{"type": "Animator",
            "clipNames": ["attack", "idle"], "clipLengths": [1, 2],
            "eventClips": ["attack", "attack", "idle", "attack", "attack"],
            "eventTimes": [1, 0.5, 0.25, 5, 1],
            "eventCalls": [
                {"target": "@end", "op": "Play"},
                {"target": "@half", "op": "Play"},
                {"target": "@idle", "op": "Play"},
                {"target": "@late", "op": "Play"},
                {"target": "@anim", "op": "SetTrigger", "arg": "idle"}]}]}]})");
    auto* anim = Get<Animator>("monster");
    auto count = [&](const char* name) { return Get<AudioSource>(name)->playCount; };

    anim->SetTrigger("attack");
    Frames(1);
    EXPECT_EQ(count("half"), 0);
    EXPECT_FLOAT_EQ(anim->clipTime, 0.25f);
    Frames(1);
    EXPECT_EQ(count("half"), 1);
    Frames(1);
    EXPECT_EQ(count("end"), 0);
    Frames(1);  // the end: the last event starts "idle", which carries on
    // An event at exactly the clip's length still fires, and switching clips in the same frame
    // doesn't swallow it.
    EXPECT_EQ(count("end"), 1);
    EXPECT_EQ(anim->currentClip, "idle");
    EXPECT_TRUE(anim->playing);
    // The new clip begins at the end of this frame, so its event at 0.25 has to wait for the next
    // one.
    EXPECT_EQ(count("idle"), 0);
    Frames(1);
    EXPECT_EQ(count("idle"), 1);
    // Five seconds is far more than idle's length of 2. The clip stops and stays at its end,
    // without looping or firing its event again.
    Frames(20);
    EXPECT_EQ(anim->currentClip, "idle");
    EXPECT_FALSE(anim->playing);
    EXPECT_FLOAT_EQ(anim->clipTime, 2.0f);
    EXPECT_EQ(count("half"), 1);
    EXPECT_EQ(count("end"), 1);
    EXPECT_EQ(count("idle"), 1);
    EXPECT_EQ(count("late"), 0);  // after the clip's end: never

    // A trigger while the clip plays restarts it and its events.
    anim->SetTrigger("attack");
    // Three frames pass the event at 0.5 but not the end, so "half" goes to 2. The trigger then
    // puts clipTime back to 0 at once, and two more frames bring "half" to 3 while "end" stays at
    // 1.
    Frames(3);
    anim->SetTrigger("attack");
    EXPECT_EQ(anim->clipTime, 0.0f);
    Frames(2);
    EXPECT_EQ(count("half"), 3);
    EXPECT_EQ(count("end"), 1);
    EXPECT_TRUE(log_.errors.empty());
}

TEST_F(ComponentsTest, AnimatorUnknownTriggerLogsOneErrorAndKeepsPlaying) {
    auto* anim = w.CreateObject("monster")->Add<Animator>();
    anim->clipNames = {"walk"};
    anim->clipLengths = {1};
    anim->SetTrigger("walk");
    Frames(1);
    // A rejected trigger must leave the running clip alone: same name, same position, still
    // playing.
    anim->SetTrigger("fly");
    EXPECT_EQ(log_.errors.size(), 1u);
    EXPECT_EQ(anim->currentClip, "walk");
    EXPECT_FLOAT_EQ(anim->clipTime, 0.25f);
    EXPECT_TRUE(anim->playing);
}

// ---------------------------------------------------------------- cutscenes

TEST_F(ComponentsTest, CutsceneEndIsCalledExactlyOnceAfterItsLengthOfGameTime) {
    // soundTimes and sounds are parallel lists. The two sounds serve as counters, one for the end
    // call and one for a moment in the middle.
    Load(R"({"objects": [)" + Sfx("end") + "," + Sfx("creak") + R"(,
        {"name": "intro", "components": [{"type": "CutscenePlayer", "length": 1,
            "onEnd": {"target": "@end", "op": "Play"},
            "soundTimes": [0.5], "sounds": ["@creak"]}]}]})");
    auto* cut = Get<CutscenePlayer>("intro");
    auto* end = Get<AudioSource>("end");
    auto* creak = Get<AudioSource>("creak");

    cut->Play();
    Frames(1);
    EXPECT_EQ(creak->playCount, 0);
    Frames(1);
    EXPECT_EQ(creak->playCount, 1);
    Frames(1);
    // Frozen at 0.75, one frame short of the end. Ten more frames of real time must neither move
    // the timeline nor call the end.
    w.timeScale = 0.0f;
    Frames(10);
    EXPECT_EQ(end->playCount, 0);
    EXPECT_TRUE(cut->playing);
    EXPECT_FLOAT_EQ(cut->time, 0.75f);
    w.timeScale = 1.0f;
    Frames(1);
    EXPECT_EQ(end->playCount, 1);
    EXPECT_FALSE(cut->playing);
    Frames(10);
    EXPECT_EQ(end->playCount, 1);
    EXPECT_EQ(creak->playCount, 1);

    // Playing again restarts; an interrupted play never ends, each full play ends once.
    cut->Play();
    // Stops at 0.75 and starts over, so after three further frames the new play is at 0.75 too.
    // Had the time carried over, the end would have been called by then.
    Frames(3);
    cut->Play();
    Frames(3);
    EXPECT_EQ(end->playCount, 1);
    Frames(1);
    EXPECT_EQ(end->playCount, 2);
    Frames(10);
    EXPECT_EQ(end->playCount, 2);
    // One from the first play, one from the interrupted play, which had got past 0.5, and one from
    // the full play after it.
    EXPECT_EQ(creak->playCount, 3);

    // Stopping is not ending: onEnd stays silent, however many frames follow.
    cut->Play();
    cut->Stop();
    Frames(10);
    EXPECT_EQ(end->playCount, 2);

    // A cutscene without length still calls its end, on the first frame after Play, so whatever
    // waits for that call goes on.
    cut->length = 0;
    cut->Play();
    Frames(1);
    EXPECT_EQ(end->playCount, 3);
    EXPECT_TRUE(log_.errors.empty());
}

TEST_F(ComponentsTest, CutsceneSwitchesObjectsAndCallsAtItsTimesTheSameEachPlay) {
    // The beam starts inactive and the other two active, so the cutscene has one object to show
    // and two to hide, at different times.
    Load(R"({"objects": [)" + Sfx("slam") + R"(,
        {"id": "lamp", "name": "lamp"}, {"id": "girl", "name": "girl"}, {"id": "beam", "name": "beam", "active": false},
        {"name": "intro", "components": [{"type": "CutscenePlayer", "length": 2,
            "callTimes": [0.5], "calls": [{"target": "@slam", "op": "Play"}],
            "showTimes": [1], "showObjects": ["@beam"], "hideTimes": [0.5, 1.25], "hideObjects": ["@lamp", "@girl"]}]}]})");
    auto* cut = Get<CutscenePlayer>("intro");
    auto* slam = Get<AudioSource>("slam");
    GameObject* lamp = w.FindByName("lamp");
    GameObject* girl = w.FindByName("girl");
    GameObject* beam = w.FindByName("beam");
    // The first play leaves the lamp and the girl off and the beam on. The second pass therefore
    // fails unless Play puts all three back before its first frame.
    for (int play = 1; play <= 2; ++play) {
        SCOPED_TRACE(play);
        cut->Play();
        EXPECT_TRUE(lamp->IsOn() && girl->IsOn() && !beam->IsOn());  // as before its moments
        Frames(1);  // 0.25
        EXPECT_EQ(slam->playCount, play - 1);
        EXPECT_TRUE(lamp->IsOn());
        Frames(1);  // 0.5
        EXPECT_EQ(slam->playCount, play);
        EXPECT_FALSE(lamp->IsOn());
        Frames(2);  // 1
        EXPECT_TRUE(beam->IsOn());
        EXPECT_TRUE(girl->IsOn());
        Frames(1);  // 1.25
        EXPECT_FALSE(girl->IsOn());
        // Eight frames more reach 3.25, well past the length of 2; the timed call must not fire
        // again at or after the end.
        Frames(8);
        EXPECT_FALSE(cut->playing);
        EXPECT_EQ(slam->playCount, play);
    }
    EXPECT_TRUE(log_.errors.empty());
}

TEST_F(ComponentsTest, CutsceneCaptionsAndCameraFollowTheTimeline) {
    // The caption times are out of order: "Run." at 1 comes last in the list yet replaces the
    // first caption, and the empty text at 1.5 clears the screen.
    Load(R"({"objects": [{"name": "intro", "components": [{"type": "CutscenePlayer", "length": 3,
        "captionTimes": [0.5, 1.5, 1], "captionTexts": ["Who's there?", "", "Run."],
        "pathTimes": [0.5, 1, 2], "pathPositions": [[0, 0, 0], [2, 0, 0], [2, 0, 4]],
        "pathLookAts": [[0, 0, 1], [0, 0, 1], [0, 0, 1]]}]}]})");
    auto* cut = Get<CutscenePlayer>("intro");
    cut->Play();
    struct Step {
        float at;
        const char* caption;
        glm::vec3 position;
    };
    // The camera moves in straight lines between keys: 0.75 is halfway from 0.5 to 1, giving x =
    // 1, and 1.25 is a quarter of the way from 1 to 2, giving z = 1. Before the first key and
    // after the last it holds that key's position.
    const Step steps[] = {
        {0.25f, "", {0, 0, 0}},          {0.5f, "Who's there?", {0, 0, 0}}, {0.75f, "Who's there?", {1, 0, 0}},
        {1.0f, "Run.", {2, 0, 0}},       {1.25f, "Run.", {2, 0, 1}},        {1.5f, "", {2, 0, 2}},
        {2.5f, "", {2, 0, 4}},
    };
    float now = 0.0f;
    for (const Step& s : steps) {
        // Turns the gap to the next step into whole frames, such as (2.5 - 1.5) / 0.25 = 4. Steps
        // must be in ascending order and multiples of kFrame.
        Frames(static_cast<int>(std::lround((s.at - now) / kFrame)));
        now = s.at;
        SCOPED_TRACE(s.at);
        EXPECT_FLOAT_EQ(cut->time, s.at);
        EXPECT_EQ(cut->CurrentCaption(), s.caption);
        ExpectNear(cut->CameraPosition(), s.position);
        ExpectNear(cut->CameraLookAt(), {0, 0, 1});
    }
    Frames(4);
    EXPECT_FALSE(cut->playing);
    EXPECT_EQ(cut->CurrentCaption(), "");
}

// ---------------------------------------------------------------- mesh burst

TEST_F(ComponentsTest, MeshBurstOutlivesItsDestroyedObjectAndCleansUpAfterItsLifetime) {
    // The door sits under a moved parent, so the burst has to use the world position: 10 + 1 = 11
    // in x.
    Load(R"({"objects": [{"name": "room", "position": [10, 0, 0], "children": [
        {"name": "door", "position": [1, 0, 2], "components": [
            {"type": "Shape", "color": [1, 0, 0], "size": [2, 4, 0.125]},
            {"type": "MeshBurst", "pieces": 8, "force": 2, "pieceLifetime": 1}]}]}]})");
    GameObject* door = w.FindByName("door");
    auto* burst = door->Find<MeshBurst>();
    burst->Explode();
    // The second call must not add another burst; the count below expects one.
    burst->Explode();
    // Destroyed before any frame has run, so the pieces need an object of their own with the
    // color, size and position taken from the door.
    w.Destroy(door);
    Frames(1);

    EXPECT_EQ(w.FindByName("door"), nullptr);
    int bursts = 0;
    for (auto& o : w.objects()) bursts += o->name == "door burst";
    EXPECT_EQ(bursts, 1);
    GameObject* pieceObject = w.FindByName("door burst");
    ASSERT_NE(pieceObject, nullptr);
    auto* pieces = pieceObject->Find<BurstPieces>();
    ASSERT_NE(pieces, nullptr);
    EXPECT_EQ(pieces->pieces, 8);
    ExpectNear(pieces->color, {1, 0, 0});
    // The volume is 2 * 4 * 0.125 = 1, so each piece gets 0.125, a cube with a side of 0.5.
    EXPECT_NEAR(pieces->pieceSize, 0.5f, 1e-5f);  // 8 pieces share 2 x 4 x 0.125
    ExpectNear(pieceObject->Position(), {11, 0, 2});
    EXPECT_FLOAT_EQ(pieces->age, 0.25f);

    Frames(1);
    const float t = 0.5f;
    // Pieces fly in unit directions, with an upward part, and no two nearly alike; k < i compares
    // each pair once.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const glm::vec3 d = pieces->PieceDirection(i);
        EXPECT_NEAR(glm::length(d), 1.0f, 1e-5f);
        EXPECT_GT(d.y, 0.0f);
        for (int k = 0; k < i; ++k) EXPECT_GT(glm::distance(d, pieces->PieceDirection(k)), 0.1f);
        // The path is the start plus direction * force * t, less half of gravity * t squared. The
        // age is 0.5 after two frames.
        ExpectNear(pieces->PiecePosition(i), glm::vec3(11, 0, 2) + d * 2.0f * t +
                                                 glm::vec3(0, -0.5f * BurstPieces::kGravity * t * t, 0));
    }
    Frames(1);
    EXPECT_NE(w.FindByName("door burst"), nullptr);
    Frames(1);  // age 1: the lifetime is over
    EXPECT_EQ(w.FindByName("door burst"), nullptr);
}

// ---------------------------------------------------------------- widgets

TEST_F(ComponentsTest, ButtonCallsEachBindingAndLogsEachFailure) {
    // Two of the three click bindings fail, one for its target and one for its argument. The good
    // one stands last, so it is reached only if a failure doesn't end the list.
    Load(R"({"objects": [)" + Sfx("click") + "," + Sfx("gone") + "," + Sfx("down") + "," + Sfx("up") + R"(,
        {"name": "bar", "id": "bar", "components": [{"type": "Image", "fill": 0.5}]},
        {"name": "button", "components": [{"type": "Button",
            "onClick": [{"target": "@gone", "op": "Play"}, {"target": "@bar", "op": "SetFill", "arg": "lots"},
                        {"target": "@click", "op": "Play"}],
            "onPointerDown": [{"target": "@down", "op": "Play"}],
            "onPointerUp": [{"target": "@up", "op": "Play"}]}]}]})");
    w.Destroy(w.FindByName("gone"));
    // Runs a frame so that the destroyed target is gone before the press.
    Frames(1);
    auto* button = Get<Button>("button");
    button->Press();
    EXPECT_EQ(Get<AudioSource>("click")->playCount, 1);
    // Text that isn't a number leaves the old value in place instead of setting 0.
    EXPECT_EQ(Get<Image>("bar")->fill, 0.5f);
    EXPECT_EQ(log_.errors.size(), 2u);

    button->PointerDown();
    EXPECT_EQ(Get<AudioSource>("down")->playCount, 1);
    EXPECT_EQ(Get<AudioSource>("up")->playCount, 0);
    button->PointerUp();
    EXPECT_EQ(Get<AudioSource>("up")->playCount, 1);
    // Pointer down and up run their own lists; together they don't amount to a click.
    EXPECT_EQ(Get<AudioSource>("click")->playCount, 1);

    EXPECT_TRUE(button->CanBePressed());
    button->interactable = false;
    EXPECT_FALSE(button->CanBePressed());
    // Restored first, so that the switched-off object alone accounts for the refusal below.
    button->interactable = true;
    button->object().SetOn(false);
    EXPECT_FALSE(button->CanBePressed());
}

TEST_F(ComponentsTest, WidgetRectsAreRelativeToTheNearestWidgetAncestors) {
    Load(R"({"objects": [{"name": "panel", "components": [{"type": "Image", "x": 100, "y": 50, "w": 400, "h": 300}],
        "children": [{"name": "group", "children": [
            {"name": "title", "components": [{"type": "Label", "x": 10, "y": 20, "w": 200, "h": 40}],
             "children": [{"name": "icon", "components": [{"type": "Image", "x": 1, "y": 2, "w": 8, "h": 9}]}]}]}]}]})");
    const WidgetRect r = Get<Image>("icon")->ScreenRect();
    // Adds up the offsets of the widgets above: 100 + 10 + 1 = 111 across and 50 + 20 + 2 = 72
    // down. "group" has no widget and is skipped without breaking the chain. Width and height are
    // the icon's own.
    EXPECT_EQ(r.x, 111.0f);
    EXPECT_EQ(r.y, 72.0f);
    EXPECT_EQ(r.w, 8.0f);
    EXPECT_EQ(r.h, 9.0f);
}

// Every component type is registered under its name with the fields scene files use; a typo in a
// field table shows up here as a load error.
TEST_F(ComponentsTest, SceneFilesSetEveryStateField) {
    Load(R"({"objects": [{"name": "all", "components": [
        {"type": "Camera", "fov": 75, "nearPlane": 0.05, "farPlane": 80, "occlusionCulling": false, "isMain": true},
        {"type": "Light", "kind": "spot", "color": [1, 0.5, 0], "intensity": 2, "range": 6, "spotAngle": 40},
        {"type": "Shape", "kind": "figure", "color": [0, 1, 0], "emission": [0.5, 0, 0], "size": [1, 2, 1], "figure": "ghost"},
        {"type": "Label", "text": "Hello", "fontSize": 32, "color": [1, 1, 0], "align": "center"},
        {"type": "Image", "sprite": "key", "material": "glow", "color": [0, 0, 1], "fill": 0.5, "fillMode": "radial"},
        {"type": "ScrollView", "horizontalPosition": 1.5, "content": "@list"},
        {"type": "AudioSource", "clip": "whisper", "clipLength": 2, "volume": 0.5, "pitch": 1.5, "loop": true},
        {"type": "LoopTween", "kind": "turn", "offset": [0, 10, 0], "duration": 2, "easing": "linear"},
        {"type": "MeshBurst", "pieces": 6, "force": 3, "pieceLifetime": 4}]},
        {"name": "list", "id": "list"}]})");
    GameObject* o = w.FindByName("all");
    auto* cam = o->Find<Camera>();
    EXPECT_EQ(cam->fov, 75.0f);
    EXPECT_FALSE(cam->occlusionCulling);
    EXPECT_TRUE(cam->isMain);
    // The scene turned culling off, so true here can only come from the operation.
    Value on(true);
    ASSERT_TRUE(CallOperation(*cam, "SetOcclusionCulling", {&on, 1}));
    EXPECT_TRUE(cam->occlusionCulling);
    EXPECT_EQ(o->Find<Light>()->kind, "spot");
    EXPECT_EQ(o->Find<Light>()->spotAngle, 40.0f);
    EXPECT_EQ(o->Find<Shape>()->figure, "ghost");
    ExpectNear(o->Find<Shape>()->emission, {0.5f, 0, 0});
    EXPECT_EQ(o->Find<Label>()->align, "center");
    EXPECT_EQ(o->Find<Image>()->fillMode, "radial");
    EXPECT_EQ(o->Find<ScrollView>()->horizontalPosition, 1.5f);  // not clamped
    // "@list" names an object that comes later in the file, so references are resolved after the
    // objects exist.
    EXPECT_EQ(o->Find<ScrollView>()->content.get(), w.FindByName("list"));
    EXPECT_EQ(o->Find<AudioSource>()->clip, "whisper");
    EXPECT_EQ(o->Find<LoopTween>()->duration, 2.0f);
    EXPECT_EQ(o->Find<MeshBurst>()->pieceLifetime, 4.0f);
}

// The messages carry the variable names used in the macro calls, so renaming panel or caption here
// changes the expected text.
TEST(RequiredRefs, AnEmptyReferenceCostsOneLineNamedFromTheFieldAndASetOneIsUsed) {
    World w;
    testing_support::LogCapture log;
    ObjectRef panel;
    Ref<Label> caption;
    SET_ON_OR_REPORT("Owner", panel, true);
    SET_TEXT_OR_REPORT("Owner", caption, "hello");
    EXPECT_EQ(log.errors, (std::vector<std::string>{"Owner: panel is not set", "Owner: caption is not set"}));

    GameObject* o = w.CreateObject("Panel");
    // Switched off first, so that IsOn below shows the macro's effect and not the state it was
    // created in.
    o->SetOn(false);
    auto* label = o->Add<Label>();
    panel = o;
    caption = label;
    SET_ON_OR_REPORT("Owner", panel, true);
    SET_TEXT_OR_REPORT("Owner", caption, "hello");
    EXPECT_TRUE(o->IsOn());
    EXPECT_EQ(label->text, "hello");
    // Still the two lines from the empty references: using set ones logs nothing.
    EXPECT_EQ(log.errors.size(), 2u);
}

}  // namespace
}  // namespace engine
