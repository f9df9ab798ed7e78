// The shattering prop: three seconds after its object starts, its mesh bursts and the object goes.
#include "test.h"

#include "game_object.h"
#include "log.h"
#include "mesh_burst.h"
#include "world.h"

void Test::OnFirstFrame() { StartSequence(Shatter()); }

engine::Sequence Test::Shatter() {
    co_await engine::Wait{kShatterDelaySeconds};
    if (engine::MeshBurst* burst = object().Find<engine::MeshBurst>()) burst->Explode();
    else engine::DefaultLog().Error("Test on " + object().name + ": the object has no MeshBurst");
    world().Destroy(&object());
    engine::DefaultLog().Info("xxxxx");
}

void Test::Describe(engine::TypeBuilder<Test>&) {}
ENGINE_COMPONENT(Test)
