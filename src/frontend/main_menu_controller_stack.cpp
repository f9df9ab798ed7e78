// The menu's panel stack, start-up, intro cutscene, loading screens, interstitial notice and
// outside links.
#include "main_menu_controller_stack.h"

#include <algorithm>

#include "ads/ads_call.h"
#include "ads/reward_dispatch.h"
#include "core/data_controller.h"
#include "frontend/frontend_util.h"
#include "required_refs.h"
#include "frontend/links.h"
#include "frontend/sound_controller.h"
#include "game_object.h"
#include "log.h"
#include "services/game_analytics_controller.h"
#include "world.h"

namespace {
constexpr const char* kOwner = "MainMenuControllerStack";
constexpr int kHomePanel = 0;
constexpr int kModesPanel = 6;
constexpr int kGameplayLoadingPanel = 8;
constexpr const char* kLoadFailedNotice = "The level could not be loaded. Back to the menu.";

void ShowRewardedBalance() {
    if (auto* menu = MainMenuControllerStack::Instance()) menu->UpdateCoins(0);
}
const CoinRewardShown::Filler kShowsBalance{CoinRewardShownSteps(), CoinsShownSlot::MenuBalance, &ShowRewardedBalance};
}  // namespace

void MainMenuControllerStack::OnFirstFrame() {
    UpdateCoins(0);
    SET_ON_OR_REPORT(kOwner, cutSceneObject, false);
    SET_ON_OR_REPORT(kOwner, canvasMainmenu, true);
    SET_ON_OR_REPORT(kOwner, cameraMainmenu, true);
    AddPanelToStackAndLoad(kHomePanel);

    // The menu scene is expected to hold its audio; without it the menu simply stays silent.
    if (auto* sound = SoundController::instance.get(); sound && sound->music) sound->music->Play();
    else engine::DefaultLog().Error(std::string(kOwner) + ": no menu music to start");

    if (DataController::GetOpenModesPanel() == 1) {
        DataController::SetOpenModesPanel(0);
        AddPanelToStackAndLoad(kModesPanel);
    }
    if (auto* analytics = GameAnalyticsController::instance.get()) analytics->CustomAnalyticEvent("start_mainmenu");
    if (auto* ads = AdsCall::Instance()) {
        ads->HideLargeBanner();
        ads->HideBanner1();
        ads->ShowBanner1();
    }
}

engine::GameObject* MainMenuControllerStack::TopPanel() const {
    return panelsStack.empty() ? nullptr : panelsStack.back().get();
}

void MainMenuControllerStack::PlayClick() {
    if (auto* sound = SoundController::instance.get()) sound->ClickSound();
}

bool MainMenuControllerStack::LoadingScreenUp() const {
    const engine::GameObject* screen = loadingScreen.get();
    return screen && screen->IsOnInTree();
}

void MainMenuControllerStack::AddPanelToStackAndLoad(int panelIndex) {
    if (LoadingScreenUp()) return;  // Back, Esc or a second press under the loading screen
    if (!frontend::InRange(panels, panelIndex, kOwner, "panel")) return;
    engine::GameObject* panel = panels[panelIndex].get();
    if (!panel) {
        engine::ReportNotSet(kOwner, "panel " + std::to_string(panelIndex));
        return;
    }
    if (auto* top = TopPanel()) top->SetOn(false);
    panelsStack.emplace_back(panel);
    panel->SetOn(true);
    PlayClick();
}

void MainMenuControllerStack::RemoveLastPanelFormStack() {
    if (LoadingScreenUp()) return;  // Back and Esc wait for the loading screen to end
    PopPanel();
}

void MainMenuControllerStack::PopPanel() {
    // The home panel stays: going back from it would leave the screen empty.
    if (panelsStack.size() < 2) return;
    if (auto* top = TopPanel()) top->SetOn(false);
    panelsStack.pop_back();
    if (auto* top = TopPanel()) top->SetOn(true);
    PlayClick();
}

void MainMenuControllerStack::PlayClicked() {
    if (DataController::HasSeenStartCutScene()) {
        EndCutScene();
        return;
    }
    DataController::SetSeenStartCutScene();
    SET_ON_OR_REPORT(kOwner, cutSceneObject, true);
    SET_ON_OR_REPORT(kOwner, canvasMainmenu, false);
    SET_ON_OR_REPORT(kOwner, cameraMainmenu, false);
}

void MainMenuControllerStack::EndCutScene() {
    SET_ON_OR_REPORT(kOwner, cutSceneObject, false);
    SET_ON_OR_REPORT(kOwner, canvasMainmenu, true);
    SET_ON_OR_REPORT(kOwner, cameraMainmenu, true);
    StartSequence(StartLoadingInMainMenu(kModesPanel));
}

void MainMenuControllerStack::LoadLevelsOrNot() {
    if (DataController::GetCurrentMode() != 0) AddPanelToStackAndLoad(2);
    else world().LoadScene("PlayerSelection");
}

void MainMenuControllerStack::UpdateCoins(int coinsToAdd) {
    // Paid only into a stored balance; the shown balance of a new player stays its 300.
    if (DataController::HasStoredCoins()) DataController::AddToStoredCoins(coinsToAdd);
    SET_TEXT_OR_REPORT(kOwner, totalCoinsText, std::to_string(DataController::GetCoins()));
}

void MainMenuControllerStack::ShowInterstitial() { StartSequence(InterstitialWithNotice()); }

engine::Sequence MainMenuControllerStack::InterstitialWithNotice() {
    SET_ON_OR_REPORT(kOwner, loadingAdScreen, true);
    co_await engine::Wait{1.5};
    SET_ON_OR_REPORT(kOwner, loadingAdScreen, false);
    if (auto* ads = AdsCall::Instance()) ads->ShowShuffledInterstitial();
}

void MainMenuControllerStack::SetBar(float fill) {
    if (auto* bar = loadingSlider.get()) bar->SetFill(fill);
}

// Both loading sequences run on their caller's object but work on this stack; `self` turns a
// stack freed with its scene into an early end instead of a dangling call.
engine::Sequence MainMenuControllerStack::StartLoading() {
    engine::Ref<MainMenuControllerStack> self(this);
    AddPanelToStackAndLoad(kGameplayLoadingPanel);
    SetBar(0.0f);
    for (float elapsed = 0.0f; elapsed < loadingSpeed;) {
        // Set before the time is added, so the first frame shows an empty bar.
        SetBar(std::clamp(elapsed / loadingSpeed, 0.0f, 1.0f));
        elapsed += world().deltaTime();
        co_await engine::NextFrame{};
        if (!self) co_return;
    }
    if (auto* ads = AdsCall::Instance()) ads->ShowShuffledInterstitial();
    else engine::DefaultLog().Error(std::string(kOwner) + ": no ad facade for the interstitial before gameplay");
    co_await engine::Wait{1.0};
    if (!self) co_return;
    world().LoadScene("Gameplay");
    // The load happens at the start of the next frame; a menu still here after it means the
    // gameplay scene could not be loaded: the player is told and taken back from the full bar.
    co_await engine::NextFrame{};
    if (!self) co_return;
    world().ShowNotice(kLoadFailedNotice);
    if (panels.size() > kGameplayLoadingPanel && TopPanel() == panels[kGameplayLoadingPanel].get())
        PopPanel();  // the loading panel itself, which may be the loading screen
}

engine::Sequence MainMenuControllerStack::StartLoadingInMainMenu(int panelToLoadIndex) {
    engine::Ref<MainMenuControllerStack> self(this);
    if (LoadingScreenUp()) co_return;  // one loading at a time: a second press of Play waits
    SET_ON_OR_REPORT(kOwner, loadingScreen, true);
    SetBar(0.0f);
    AdsCall* ads = AdsCall::Instance();
    if (ads) ads->ShowLargeBanner();
    else engine::DefaultLog().Error(std::string(kOwner) + ": no ad facade for the loading screen's banner");
    for (float elapsed = 0.0f; elapsed < loadingSpeed;) {
        SetBar(std::clamp(elapsed / loadingSpeed, 0.0f, 1.0f));
        elapsed += world().deltaTime();
        co_await engine::NextFrame{};
        if (!self) co_return;
    }
    if (auto* a = AdsCall::Instance()) a->HideLargeBanner();
    co_await engine::Wait{0.5};
    if (!self) co_return;
    SET_ON_OR_REPORT(kOwner, loadingScreen, false);
    AddPanelToStackAndLoad(panelToLoadIndex);
}

void MainMenuControllerStack::Privacy() {
    if (auto links = LinkSettings::Load(world()); links && !links->privacyPolicyUrl.empty())
        world().OpenUrl(links->privacyPolicyUrl);
    PlayClick();
}

void MainMenuControllerStack::RateUs() {
    if (auto links = LinkSettings::Load(world()); links && !links->storeAppDetailsPrefix.empty())
        world().OpenUrl(links->storeAppDetailsPrefix + world().appId());
    PlayClick();
}

void MainMenuControllerStack::More() {
    if (auto links = LinkSettings::Load(world()); links && !links->makerStorePage.empty())
        world().OpenUrl(links->makerStorePage);
    PlayClick();
}

// The share link carries no content, so there is nothing to open.
void MainMenuControllerStack::Share() { PlayClick(); }

void MainMenuControllerStack::QuitGame() { world().Quit(); }

void MainMenuControllerStack::Describe(engine::TypeBuilder<MainMenuControllerStack>& t) {
    t.field("panels", &MainMenuControllerStack::panels)
        .field("totalCoinsText", &MainMenuControllerStack::totalCoinsText)
        .field("panelsStack", &MainMenuControllerStack::panelsStack)
        .field("cutSceneObject", &MainMenuControllerStack::cutSceneObject)
        .field("canvasMainmenu", &MainMenuControllerStack::canvasMainmenu)
        .field("cameraMainmenu", &MainMenuControllerStack::cameraMainmenu)
        .field("loadingSlider", &MainMenuControllerStack::loadingSlider)
        .field("loadingSpeed", &MainMenuControllerStack::loadingSpeed)
        .field("loadingAdScreen", &MainMenuControllerStack::loadingAdScreen)
        .field("loadingScreen", &MainMenuControllerStack::loadingScreen)
        .op("AddPanelToStackAndLoad", &MainMenuControllerStack::AddPanelToStackAndLoad)
        .op("RemoveLastPanelFormStack", &MainMenuControllerStack::RemoveLastPanelFormStack)
        .op("PlayClicked", &MainMenuControllerStack::PlayClicked)
        .op("EndCutScene", &MainMenuControllerStack::EndCutScene)
        .op("LoadLevelsOrNot", &MainMenuControllerStack::LoadLevelsOrNot)
        .op("UpdateCoins", &MainMenuControllerStack::UpdateCoins)
        .op("ShowInterstitial", &MainMenuControllerStack::ShowInterstitial)
        .op("Privacy", &MainMenuControllerStack::Privacy)
        .op("RateUs", &MainMenuControllerStack::RateUs)
        .op("More", &MainMenuControllerStack::More)
        .op("Share", &MainMenuControllerStack::Share)
        .op("QuitGame", &MainMenuControllerStack::QuitGame)
        .op("StartLoading", &MainMenuControllerStack::StartLoading)
        .op("StartLoadingInMainMenu", &MainMenuControllerStack::StartLoadingInMainMenu);
}
ENGINE_COMPONENT(MainMenuControllerStack)
