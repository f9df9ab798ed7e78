// The world: the loaded scene's objects, time, the frame loop, scene loading, and the services the
// game reaches through the engine (settings, log, random numbers, physics, input, network state,
// app pause, URLs, quitting). One world is current at a time; controllers reach it through
// World::Current().
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "game_object.h"
#include "scheduler.h"
#include "stop_signal.h"

namespace engine {

class SettingsStore;
class Log;
class Physics;
class SceneLoader;
struct SceneBuild;

struct WorldOptions {
    std::filesystem::path sceneDir{};  // where "<Name>.json" scene files live
    std::filesystem::path dataDir{};   // settings and log; empty keeps settings in memory only
    uint64_t seed = 1;
    std::string appId = "com.gloomhold.game";
};

// A scene loading in the background with its activation held back.
struct BackgroundSceneLoad {
    std::string name;
    float progress = 0.0f;   // 0 .. 0.9 while activation is held back, 1 when done
    bool isDone = false;
    bool switchAllowed = true;
    bool failed = false;
};

// What the player's controls ask of the character this frame (the console or the desktop fills it).
struct PlayerInput {
    float forward = 0, right = 0;       // -1 .. 1
    float yawDeltaDeg = 0, pitchDeltaDeg = 0;  // consumed by the next physics step
    bool sprintHeld = false;
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static bool HasCurrent();

    // ---- time ----
    static constexpr float kPhysicsStep = 0.02f;
    float timeScale = 1.0f;
    double gameTime() const { return gameTime_; }
    double realTime() const { return realTime_; }
    float deltaTime() const { return deltaTime_; }              // this frame, scaled
    float unscaledDeltaTime() const { return unscaledDelta_; }
    uint64_t frameCount() const { return frame_; }
    void RunFrame(float frameSeconds);
    // Told as every frame starts, with its frame time, and as it ends: the recording of play.
    std::function<void(float frameSeconds)> frameStarts;
    std::function<void()> frameEnds;

    // ---- holding still ----
    // While anything holds the world (a full-screen ad on screen), a frame only counts real
    // time, delivers what the holders need (components that run while held) and frees the
    // destroyed: game time, scene loads, first-frame, physics and per-frame steps, timed
    // sequences and delayed calls all wait. App pause notices go on as ever.
    void Hold(std::string_view holder, bool held);  // a holder's second hold or release is harmless
    bool worldHeld() const { return !holders_.empty(); }

    // ---- objects ----
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    void Destroy(GameObject* object);  // at the end of the frame; twice is harmless
    GameObject* Clone(const GameObject& original, const glm::vec3& position, const glm::quat& rotation);
    template <class T> T* FindFirst() const {
        for (auto& o : objects_) {
            if (o->destroyed() || !o->IsOnInTree()) continue;
            if (auto c = o->Find<T>()) return c;
        }
        return nullptr;
    }
    Component* FindFirst(const TypeInfo& type) const;
    GameObject* FindByPath(std::string_view path) const;  // inactive objects included
    GameObject* FindByName(std::string_view name) const;  // inactive objects included
    GameObject* FindByTag(std::string_view tag) const;    // active only
    const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }
    // The objects that are on in the tree, in the order they were registered: what a frame walks,
    // so a scene's switched-off content costs its frames nothing.
    const std::vector<GameObject*>& objectsOn() const { return objectsOn_; }

    // ---- scenes ----
    void LoadScene(std::string_view name);  // replaces the scene at the start of the next frame
    std::shared_ptr<BackgroundSceneLoad> LoadSceneInBackground(std::string_view name);
    bool ApplyPendingLoad();                 // the console's "load": at once, between frames
    const std::string& sceneName() const { return sceneName_; }
    // The scene LoadScene asked for, which the next frame builds; empty when none is waiting.
    const std::string& pendingScene() const { return pendingScene_; }
    uint64_t sceneLoads() const { return sceneLoads_; }
    void FreeUnusedResources();
    std::filesystem::path ResolveScenePath(std::string_view name) const;
    // Builds a scene from text (tests); false when it cannot be loaded.
    bool LoadSceneFromText(std::string_view name, std::string_view json);

    // ---- services ----
    Scheduler& scheduler() { return *scheduler_; }
    Physics& physics() { return *physics_; }
    SettingsStore& settings() { return *settings_; }
    Log& log();
    PlayerInput& input() { return input_; }
    int RandomRange(int minInclusive, int maxExclusive);
    void Seed(uint64_t seed) { rng_.seed(seed); }

    bool networkReachable = true;
    bool appPaused() const { return appPaused_; }
    void SetAppPaused(bool paused);

    // Opens only http and https addresses, through the opener (the desktop passes it to the
    // system's opener as a single argument); anything else is refused with an error line.
    bool OpenUrl(std::string_view url);
    std::function<void(const std::string&)> urlOpener;
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }

    // A line for the player that the window shows over everything for kNoticeSeconds (the
    // console prints it): what the game cannot do for them, such as saving.
    struct Notice {
        std::string text;
        double shownAt = 0;   // realTime()
        uint64_t serial = 0;  // 0: none yet
    };
    static constexpr double kNoticeSeconds = 8.0;
    void ShowNotice(std::string text);
    const Notice& notice() const { return notice_; }
    bool NoticeShowing() const { return notice_.serial != 0 && realTime_ - notice_.shownAt < kNoticeSeconds; }

    void Quit() { quitRequested_ = true; }
    // Also true once a stop signal came (SIGINT, SIGTERM, SIGHUP).
    bool quitRequested() const { return quitRequested_ || StopSignal() != 0; }
    const std::string& appId() const { return options_.appId; }
    const WorldOptions& options() const { return options_; }

private:
    friend class GameObject;
    friend class SceneLoader;
    void Register(std::shared_ptr<GameObject> o);
    void FreeDestroyed();
    void Unload();
    void Commit(SceneBuild&& build, const std::string& name);
    void RunFirstFrameSteps();
    void RunPhysicsSteps();
    void RunHeldFrame(float frameSeconds);
    void RunWholeFrame(float frameSeconds);
    void StepAsyncLoad();
    // Resolve, read and build a scene file by name: the build, or nullptr after one error line
    // (a file that cannot be found or read leaves the current scene running); its scene name on success.
    std::unique_ptr<SceneBuild> BuildSceneFile(std::string_view name, std::string& sceneName);
    void CollectSettingsNotice();

    WorldOptions options_;
    std::shared_ptr<Scheduler> scheduler_;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<SettingsStore> settings_;
    std::vector<std::shared_ptr<GameObject>> objects_;
    std::vector<GameObject*> objectsOn_;  // sorted by GameObject::order_
    uint64_t objectsOnVersion_ = 0;       // changes whenever objectsOn_ does: walks find their place again
    uint64_t nextOrder_ = 1;
    // Set when an object comes on or a component joins one: only then can a first-frame step be due.
    bool firstFramesDue_ = false;
    void List(GameObject& o);
    void Unlist(GameObject& o);
    template <class Step>
    void ForEachOnComponent(Step&& step, bool joinThisWalk);
    std::vector<GameObject*> pendingDestroy_, freeing_;
    PlayerInput input_;
    std::mt19937_64 rng_;
    std::string sceneName_;
    std::string pendingScene_;
    std::shared_ptr<BackgroundSceneLoad> asyncLoad_;
    std::unique_ptr<SceneBuild> asyncBuild_;
    std::vector<std::string> openedUrls_;
    std::vector<std::string> holders_;
    double gameTime_ = 0, realTime_ = 0, physicsAccumulator_ = 0;
    float deltaTime_ = 0, unscaledDelta_ = 0;
    uint64_t frame_ = 0, sceneLoads_ = 0;
    bool appPaused_ = false;
    bool quitRequested_ = false;
    Notice notice_;
    World* previous_ = nullptr;
};

}  // namespace engine
