// The cost of the scene and component layer. 200 objects that each bob and turn in place, updated
// once through the world's frame (objects, components, per-frame hooks) and once by a hand-written
// loop over a flat array doing the same sums on the same data. A sine and a rotation per object
// hide the layer's own cost, so a second pair gives each object a trivial body (two multiply-adds)
// and compares the world's frame with a flat array of the same components making the same virtual
// call: what is left between them is the layer itself.
#include <cmath>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/gtc/quaternion.hpp>

#include "game_object.h"
#include "world.h"

namespace {

constexpr int kObjects = 200;
constexpr float kFrame = 1.0f / 60.0f;

struct Bob {
    float phase = 0, speed = 1, baseY = 0, amplitude = 0.1f;
};

// The work of one object in one frame, shared by both variants.
inline void BobStep(Bob& b, glm::vec3& position, glm::quat& rotation, float dt) {
    b.phase += b.speed * dt;
    position.y = b.baseY + b.amplitude * std::sin(b.phase);
    rotation = glm::angleAxis(b.phase, glm::vec3(0, 1, 0));
}

class Bobber : public engine::Component {
public:
    Bob bob;
    void OnFrame() override { BobStep(bob, object().relativePosition, object().relativeRotation, world().deltaTime()); }
    static void Describe(engine::TypeBuilder<Bobber>&) {}
};

// Two multiply-adds: as little work as a per-frame hook can do and still be kept.
class Stepper : public engine::Component {
public:
    float value = 0, velocity = 1;
    void OnFrame() override {
        const float dt = world().deltaTime();
        velocity = velocity * 0.999f + dt;
        value = value + velocity * dt;
    }
    static void Describe(engine::TypeBuilder<Stepper>&) {}
};

Bob MakeBob(int i) { return Bob{0.01f * i, 0.5f + 0.003f * i, 0.1f * (i % 7), 0.05f + 0.001f * i}; }

}  // namespace

ENGINE_COMPONENT(Bobber)
ENGINE_COMPONENT(Stepper)

static void BM_ComponentLayer_World200(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < kObjects; ++i) {
        engine::GameObject* o = world.CreateObject("Bobber" + std::to_string(i));
        o->relativePosition = glm::vec3(float(i), 0, 0);
        o->Add<Bobber>()->bob = MakeBob(i);
    }
    world.RunFrame(kFrame);  // creation and first-frame steps
    for (auto _ : state) world.RunFrame(kFrame);
    benchmark::DoNotOptimize(world.objects().back()->relativeRotation);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_ComponentLayer_World200);

static void BM_ComponentLayer_FlatLoop200(benchmark::State& state) {
    struct Thing {
        glm::vec3 position;
        glm::quat rotation;
        Bob bob;
    };
    std::vector<Thing> things;
    for (int i = 0; i < kObjects; ++i) things.push_back({glm::vec3(float(i), 0, 0), glm::quat(1, 0, 0, 0), MakeBob(i)});
    for (auto _ : state) {
        for (Thing& t : things) BobStep(t.bob, t.position, t.rotation, kFrame);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(things.back().rotation);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_ComponentLayer_FlatLoop200);

static void BM_ComponentLayer_World200Trivial(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < kObjects; ++i) world.CreateObject("Stepper" + std::to_string(i))->Add<Stepper>()->velocity = float(i);
    world.RunFrame(kFrame);
    for (auto _ : state) world.RunFrame(kFrame);
    benchmark::DoNotOptimize(world.objects().back()->Find<Stepper>()->value);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_ComponentLayer_World200Trivial);

// The same components, made and owned by the world as above, called through a flat array of
// pointers: the virtual call and the body stay, the object walk and the frame's phases go.
static void BM_ComponentLayer_FlatVirtual200Trivial(benchmark::State& state) {
    engine::World world;
    std::vector<engine::Component*> flat;
    for (int i = 0; i < kObjects; ++i) {
        Stepper* s = world.CreateObject("Stepper" + std::to_string(i))->Add<Stepper>();
        s->velocity = float(i);
        flat.push_back(s);
    }
    world.RunFrame(kFrame);
    for (auto _ : state) {
        for (engine::Component* c : flat) c->OnFrame();
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(static_cast<Stepper*>(flat.back())->value);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_ComponentLayer_FlatVirtual200Trivial);
