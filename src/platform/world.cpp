// The world and its frame. One frame, in order:
//   1. pending scene load (replace the scene; creation steps of its active objects, file order)
//   2. advance time (frame time x time scale)
//   3. first-frame steps of components that are active and have not had one
//   4. fixed physics steps of 0.02 s game time: physics steps of components, then trigger contacts
//   5. per-frame steps
//   6. timed sequences and delayed calls that are due
//   7. free the objects destroyed this frame
//   8. let the settings store save in the background when a change is a second old
// A held world (a full-screen ad on screen) runs only real time, the per-frame steps of the
// components that run while held, the freeing of destroyed objects and the settings store.
#include "world.h"

#include <algorithm>
#include <cctype>

#include "component_walk.h"
#include "log.h"
#include "physics.h"
#include "regular_file.h"
#include "scene_loader.h"
#include "settings_store.h"

namespace engine {

namespace {
World* g_world = nullptr;
// A frame that took longer than 16 steps (0.32 s, a stall or a breakpoint) drops the rest of its
// time instead of catching up in a burst of steps that would make the next frame slower still.
constexpr int kMaxPhysicsStepsPerFrame = 16;
// A first-frame step may switch on an object earlier in the list, which the walk has passed; another
// round starts it in the same frame. Chains of objects that switch each other on are short in our
// scenes; the bound only keeps a pair that keeps switching each other from holding the frame, and
// whatever is left starts on the next frame.
constexpr int kFirstFrameRounds = 8;

std::string Lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

World& World::Current() { return *g_world; }
bool World::HasCurrent() { return g_world != nullptr; }

World::World(WorldOptions options)
    : options_(std::move(options)),
      scheduler_(std::make_shared<Scheduler>()),
      physics_(std::make_unique<Physics>()),
      settings_(std::make_unique<SettingsStore>(DefaultLog())),
      rng_(options_.seed) {
    previous_ = g_world;
    g_world = this;
    Scheduler::SetCurrent(scheduler_.get());
    if (!options_.dataDir.empty()) settings_->Open(options_.dataDir);
    CollectSettingsNotice();
}

void World::ShowNotice(std::string text) {
    DefaultLog().Info("notice: " + text);
    notice_.text = std::move(text);
    notice_.shownAt = realTime_;
    ++notice_.serial;
}

void World::CollectSettingsNotice() {
    if (auto text = settings_->TakeNotice()) ShowNotice(std::move(*text));
}

World::~World() {
    Unload();
    // The kept objects' sequences end while every object is still there for their frames'
    // destructors to find.
    scheduler_->Clear();
    for (auto& o : objects_) o->live_ = o->listed_ = false;
    objectsOn_.clear();
    objects_.clear();
    scheduler_->Clear();
    physics_->Clear();
    settings_->Flush();
    g_world = previous_;
    Scheduler::SetCurrent(previous_ ? previous_->scheduler_.get() : nullptr);
}

Log& World::log() { return DefaultLog(); }

int World::RandomRange(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(rng_);
}

// ---------------------------------------------------------------- the objects that are on

void World::List(GameObject& o) {
    if (o.listed_ || !o.live_ || o.destroyed_) return;
    o.listed_ = true;
    firstFramesDue_ = true;
    ++objectsOnVersion_;
    if (objectsOn_.empty() || objectsOn_.back()->order_ < o.order_) return objectsOn_.push_back(&o);
    auto at = std::lower_bound(objectsOn_.begin(), objectsOn_.end(), o.order_,
                               [](const GameObject* a, uint64_t order) { return a->order_ < order; });
    objectsOn_.insert(at, &o);
}

void World::Unlist(GameObject& o) {
    if (!o.listed_) return;
    o.listed_ = false;
    ++objectsOnVersion_;
    auto at = std::lower_bound(objectsOn_.begin(), objectsOn_.end(), o.order_,
                               [](const GameObject* a, uint64_t order) { return a->order_ < order; });
    if (at != objectsOn_.end() && *at == &o) objectsOn_.erase(at);
}

// The frame's passes: every component of the objects that are on, in registration order, as the
// walk over all objects would reach them (component_walk.h), but without touching objects that
// are off. A hook may switch objects on or off, which moves the list: the walk then finds its
// place again after the last object it visited. With joinThisWalk false, objects registered
// during the walk wait for the next one.
template <class Step>
void World::ForEachOnComponent(Step&& step, bool joinThisWalk) {
    const uint64_t limit = joinThisWalk ? ~uint64_t{0} : nextOrder_;
    uint64_t version = objectsOnVersion_;
    for (size_t i = 0; i < objectsOn_.size(); ++i) {
        GameObject& o = *objectsOn_[i];
        if (o.order_ >= limit) break;
        // Listed is on in the tree, kept so as objects switch: no walk up the parents here.
        if (o.destroyed_ || !o.listed_) continue;
        for (size_t k = 0; k < o.components_.size() && o.listed_; ++k) step(*o.components_[k]);
        if (version != objectsOnVersion_) {
            version = objectsOnVersion_;
            const uint64_t last = o.order_;
            i = size_t(std::upper_bound(objectsOn_.begin(), objectsOn_.end(), last,
                                        [](uint64_t order, const GameObject* a) { return order < a->order_; }) -
                       objectsOn_.begin()) - 1;
        }
    }
}

// ---------------------------------------------------------------- frame

void World::RunFrame(float frameSeconds) {
    if (frameStarts) frameStarts(frameSeconds);
    RunWholeFrame(frameSeconds);
    if (frameEnds) frameEnds();
}

void World::RunWholeFrame(float frameSeconds) {
    Scheduler::SetCurrent(scheduler_.get());
    if (worldHeld()) return RunHeldFrame(frameSeconds);
    // 1. pending scene load
    StepAsyncLoad();
    ApplyPendingLoad();
    // 2. time
    ++frame_;
    unscaledDelta_ = frameSeconds;
    deltaTime_ = frameSeconds * std::max(0.0f, timeScale);
    gameTime_ += deltaTime_;
    realTime_ += frameSeconds;
    scheduler_->SetClock(gameTime_, frame_);
    // 3. first-frame steps
    RunFirstFrameSteps();
    // 4. physics
    RunPhysicsSteps();
    // 5. per-frame steps (objects added during the pass join next frame)
    ForEachOnComponent([](Component& c) {
        if (c.started_) c.OnFrame();
    }, false);
    // 6. sequences and delayed calls
    scheduler_->RunDue();
    // 7. destroyed objects
    FreeDestroyed();
    // 8. settings
    settings_->Tick(realTime_);
    CollectSettingsNotice();
}

void World::RunHeldFrame(float frameSeconds) {
    ++frame_;
    unscaledDelta_ = frameSeconds;
    deltaTime_ = 0;
    realTime_ += frameSeconds;
    ForEachOnComponent([](Component& c) {
        if (c.started_ && c.RunsWhileWorldHeld()) c.OnFrame();
    }, false);
    FreeDestroyed();
    settings_->Tick(realTime_);
}

void World::Hold(std::string_view holder, bool held) {
    auto it = std::find(holders_.begin(), holders_.end(), holder);
    if (held && it == holders_.end()) holders_.emplace_back(holder);
    if (!held && it != holders_.end()) holders_.erase(it);
}

void World::RunFirstFrameSteps() {
    if (!firstFramesDue_) return;
    firstFramesDue_ = false;
    // Objects activated by a first-frame step start in the same frame.
    for (int round = 0; round < kFirstFrameRounds; ++round) {
        bool any = false;
        ForEachOnComponent(
            [&any](Component& c) {
                if (!c.created_ || c.started_) return;
                c.started_ = true;
                any = true;
                c.OnFirstFrame();
            },
            true);
        if (!any) break;
    }
}

void World::RunPhysicsSteps() {
    physicsAccumulator_ += deltaTime_;
    int steps = 0;
    while (physicsAccumulator_ + 1e-7 >= kPhysicsStep && steps < kMaxPhysicsStepsPerFrame) {
        physicsAccumulator_ -= kPhysicsStep;
        ++steps;
        ForEachOnComponent([](Component& c) {
            if (c.started_) c.OnPhysicsStep();
        }, false);
        physics_->DetectTriggers();
    }
    if (steps == kMaxPhysicsStepsPerFrame) physicsAccumulator_ = 0;
}

// ---------------------------------------------------------------- objects

void World::Register(std::shared_ptr<GameObject> o) {
    o->live_ = true;
    o->order_ = nextOrder_++;
    GameObject& raw = *o;
    objects_.push_back(std::move(o));
    if (raw.IsOnInTree()) List(raw);
}

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    auto o = std::make_shared<GameObject>(*this, std::move(name));
    GameObject* raw = o.get();
    Register(std::move(o));
    if (parent) raw->SetParent(parent);
    return raw;
}

void World::Destroy(GameObject* object) {
    if (!object || object->destroyed_) return;
    // The object, then its descendants level by level, walked in the list itself (which keeps its
    // room from one destruction to the next).
    size_t at = pendingDestroy_.size();
    object->destroyed_ = true;
    pendingDestroy_.push_back(object);
    for (; at < pendingDestroy_.size(); ++at)
        for (GameObject* c : pendingDestroy_[at]->children_)
            if (!c->destroyed_) {
                c->destroyed_ = true;
                pendingDestroy_.push_back(c);
            }
}

void World::FreeDestroyed() {
    // Objects destroyed by OnDestroyed hooks go in the next round. The two lists trade their room.
    if (!freeing_.empty()) return;  // called from a hook of this: the loop below goes on
    while (!pendingDestroy_.empty()) {
        std::vector<GameObject*>& pending = freeing_;
        pending.swap(pendingDestroy_);
        scheduler_->StopOwned([](const Component& c) { return c.object().destroyed(); });
        ForEachComponent(pending, [](Component& c) {
            if (c.created_) c.OnDestroyed();
        });
        for (GameObject* o : pending) {
            if (o->parent_ && !o->parent_->destroyed_) std::erase(o->parent_->children_, o);
            Unlist(*o);
            o->live_ = false;
        }
        std::erase_if(objects_, [](const std::shared_ptr<GameObject>& o) { return o->destroyed_; });
        pending.clear();
    }
}

GameObject* World::Clone(const GameObject& original, const glm::vec3& position, const glm::quat& rotation) {
    auto copies = SceneLoader::Copy(*this, original);
    if (copies.empty()) return nullptr;
    GameObject* root = copies.front().get();
    root->relativePosition = position;
    root->relativeRotation = rotation;
    for (auto& c : copies) Register(c);
    if (root->IsOnInTree()) root->BecameActive();
    return root;
}

Component* World::FindFirst(const TypeInfo& type) const {
    for (auto& o : objects_) {
        if (o->destroyed() || !o->IsOnInTree()) continue;
        if (auto c = o->Find(type)) return c;
    }
    return nullptr;
}

GameObject* World::FindByPath(std::string_view path) const {
    if (path.empty() || path[0] != '/') return nullptr;
    for (auto& o : objects_)
        if (!o->destroyed() && o->Path() == path) return o.get();
    return nullptr;
}

GameObject* World::FindByName(std::string_view name) const {
    for (auto& o : objects_)
        if (!o->destroyed() && o->name == name) return o.get();
    return nullptr;
}

GameObject* World::FindByTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (!o->destroyed() && o->IsOnInTree() && o->tag == tag) return o.get();
    return nullptr;
}

// ---------------------------------------------------------------- scenes

std::filesystem::path World::ResolveScenePath(std::string_view name) const {
    std::error_code ec;
    const std::string want = Lower(name);
    for (auto& entry : std::filesystem::directory_iterator(options_.sceneDir, ec)) {
        if (entry.path().extension() != ".json") continue;
        if (Lower(entry.path().stem().string()) == want) return entry.path();
    }
    return {};
}

void World::LoadScene(std::string_view name) { pendingScene_ = std::string(name); }

std::unique_ptr<SceneBuild> World::BuildSceneFile(std::string_view name, std::string& sceneName) {
    auto path = ResolveScenePath(name);
    std::string text, why;
    if (path.empty()) {
        DefaultLog().Error("scene " + std::string(name) + ": no such scene file in " + options_.sceneDir.string() +
                           "; the current scene goes on");
        return nullptr;
    }
    if (!ReadRegularFile(path, text, why)) {
        DefaultLog().Error("scene " + std::string(name) + ": cannot read " + path.string() + " (" + why +
                           "); the current scene goes on");
        return nullptr;
    }
    sceneName = path.stem().string();
    return SceneLoader::Build(*this, text, path.filename().string(), path.parent_path());
}

bool World::ApplyPendingLoad() {
    if (pendingScene_.empty()) return false;
    std::string name = std::exchange(pendingScene_, {});
    std::string sceneName;
    auto build = BuildSceneFile(name, sceneName);
    if (!build) return false;
    Commit(std::move(*build), sceneName);
    return true;
}

bool World::LoadSceneFromText(std::string_view name, std::string_view json) {
    auto build = SceneLoader::Build(*this, json, std::string(name));
    if (!build) return false;
    Commit(std::move(*build), std::string(name));
    return true;
}

std::shared_ptr<BackgroundSceneLoad> World::LoadSceneInBackground(std::string_view name) {
    asyncLoad_ = std::make_shared<BackgroundSceneLoad>();
    asyncLoad_->name = std::string(name);
    asyncBuild_.reset();
    return asyncLoad_;
}

void World::StepAsyncLoad() {
    if (!asyncLoad_) return;
    auto load = asyncLoad_;
    if (!asyncBuild_) {
        std::string sceneName;
        asyncBuild_ = BuildSceneFile(load->name, sceneName);
        if (!asyncBuild_) {
            load->failed = true;
            asyncLoad_.reset();
            return;
        }
        load->name = sceneName;
        load->progress = 0.9f;  // built and waiting to be let in
        return;
    }
    if (!load->switchAllowed) return;
    auto build = std::move(asyncBuild_);
    asyncLoad_.reset();
    Commit(std::move(*build), load->name);
    load->progress = 1.0f;
    load->isDone = true;
}

void World::Unload() {
    // Everything but kept objects goes, at once: the load happens between frames.
    for (auto& o : objects_)
        if (!o->destroyed_) {
            GameObject* root = o.get();
            while (root->parent_) root = root->parent_;
            if (!root->kept_) Destroy(o.get());
        }
    FreeDestroyed();
}

void World::Commit(SceneBuild&& build, const std::string& name) {
    Unload();
    pendingScene_.clear();
    sceneName_ = name;
    ++sceneLoads_;
    physicsAccumulator_ = 0;
    const size_t first = objects_.size();
    objects_.reserve(first + build.objects.size());
    size_t colliders = 0;
    for (const auto& o : build.objects)
        for (const auto& c : o->components()) colliders += dynamic_cast<const Collider*>(c.get()) != nullptr;
    physics_->Reserve(colliders);
    for (auto& o : build.objects) Register(o);
    // Creation steps of the new scene's active objects, in file order; an object that a creation
    // step activated has already run its own.
    ForEachLiveComponent(
        objects_,
        [](Component& c) {
            if (c.created_) return;
            c.created_ = true;
            c.OnCreate();
        },
        Joining::ThisWalk, first);
    ForEachLiveComponent(objects_, [](Component& c) { c.OnActivated(); }, Joining::ThisWalk, first);
    settings_->RequestSave();
}

void World::FreeUnusedResources() {
    // Pictures and sounds belong to the desktop back end, which frees what no object refers to;
    // headless there is nothing to free.
}

// ---------------------------------------------------------------- services

void World::SetAppPaused(bool paused) {
    if (paused == appPaused_) return;
    appPaused_ = paused;
    if (paused) settings_->RequestSave();
    ForEachLiveComponent(objects_, [paused](Component& c) {
        if (c.created_) c.OnAppPause(paused);
    });
}

bool World::OpenUrl(std::string_view url) {
    std::string u(url);
    std::string lower = Lower(u);
    bool ok = (lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0) &&
              u.find_first_of(" \t\r\n\"'`$;|&<>\\") == std::string::npos;
    if (!ok) {
        DefaultLog().Error("refused to open address \"" + u + "\": only http and https addresses are opened");
        return false;
    }
    openedUrls_.push_back(u);
    if (urlOpener) urlOpener(u);
    else DefaultLog().Info("open address " + u);
    return true;
}

}  // namespace engine
