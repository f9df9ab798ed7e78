// What the console fuzz target does with one input, shared with the unit test that replays the
// seed corpus and the saved crash cases: a small room with a player, widgets, sounds, tweens and a
// cutscene, and the input's lines run through the console one by one. Include this header from
// one file per program: it registers the frame-budget component.
#pragma once
#include <sstream>
#include <string>
#include <string_view>

#include "component.h"
#include "console.h"
#include "fuzz_log.h"
#include "world.h"

namespace fuzzing {

// Ends the run after a few hundred frames, so "frames 9999999" is a long input, not a hang.
class FuzzFrameBudget : public engine::Component {
public:
    int frames = 400;
    void OnFrame() override {
        if (--frames <= 0) world().Quit();
    }
    static void Describe(engine::TypeBuilder<FuzzFrameBudget>& t) { t.field("frames", &FuzzFrameBudget::frames); }
};
ENGINE_COMPONENT(FuzzFrameBudget)

inline constexpr std::string_view kConsoleRoom = R"({"objects": [
  {"name": "Budget", "components": [{"type": "FuzzFrameBudget"}]},
  {"name": "Room", "children": [
    {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
    {"id": "door", "name": "Door", "layer": 6, "position": [0, 1, 4], "components": [
      {"type": "BoxCollider", "size": [1, 2, 0.1]},
      {"type": "Tween", "kind": "turn", "offset": [0, 90, 0], "duration": 1}]},
    {"id": "mark", "name": "Mark", "tag": "Destination", "layer": 2, "position": [2, 0.5, 2], "components": [
      {"type": "BoxCollider", "size": [1, 1, 1], "isTrigger": true},
      {"type": "LoopTween", "kind": "move", "offset": [0, 0.2, 0], "duration": 1, "playOnStart": true}]},
    {"id": "crate", "name": "Crate", "layer": 10, "position": [-2, 0.5, 1], "components": [
      {"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "MeshBurst"}]},
    {"name": "Hidden", "active": false, "components": [{"type": "Label", "text": "hidden"}]}
  ]},
  {"name": "Player", "position": [0, 0, -3], "children": [
    {"id": "eye", "name": "Eye", "position": [0, 1.6, 0], "components": [{"type": "Camera", "isMain": true}]}
  ], "components": [{"type": "CharacterBody", "view": "@eye"}]},
  {"name": "Cutscene", "components": [{"type": "CutscenePlayer", "length": 0.5,
    "onEnd": [{"target": "@door", "op": "Restart"}]},
    {"type": "Animator", "clipNames": ["Open"], "clipLengths": [0.3]}]},
  {"name": "Canvas", "children": [
    {"name": "Title", "components": [{"type": "Label", "text": "Room"}]},
    {"name": "Bar", "components": [{"type": "Image", "fill": 0.5, "sprite": "bar"}]},
    {"name": "Volume", "components": [{"type": "Slider", "value": 0.3}]},
    {"name": "Scroll", "components": [{"type": "ScrollView", "horizontalPosition": 0.5}]},
    {"id": "creak", "name": "Creak", "components": [{"type": "AudioSource", "clip": "creak", "clipLength": 0.5}]},
    {"name": "Open", "components": [{"type": "Button", "onClick": [
      {"target": "@door", "op": "Restart"}, {"target": "@creak", "op": "Play"},
      {"target": "@creak", "op": "SetVolume", "arg": 0.5}]}]},
    {"name": "Locked", "components": [{"type": "Button", "interactable": false}]}
  ]}
]})";

inline constexpr size_t kMaxConsoleLines = 64;

// Empty when the input was handled soundly, else what went wrong.
inline std::string FuzzConsoleLines(std::string_view input) {
    engine::World world;
    if (!world.LoadSceneFromText("Room", kConsoleRoom)) return "the console fixture scene did not load";
    std::ostringstream out;
    engine::Console console(world, out);
    size_t lines = 0;
    while (!input.empty() && lines++ < kMaxConsoleLines) {
        const size_t eol = input.find('\n');
        console.RunLine(input.substr(0, eol));
        input.remove_prefix(eol == std::string_view::npos ? input.size() : eol + 1);
        if (console.quitRequested() || console.stopped() || world.quitRequested()) break;
        if (out.tellp() > (1 << 20)) out.str({});
    }
    return {};
}

}  // namespace fuzzing
