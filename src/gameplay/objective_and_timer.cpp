// The typed objective panel and the countdown timer with its get-more-time panel.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "ads/ads_call.h"
#include "ads/reward_dispatch.h"
#include "game_manager.h"
#include "game_object.h"
#include "log.h"
#include "required_refs.h"
#include "world.h"


namespace {
constexpr const char* kOwner = "GameManager";
constexpr double kTypingDelaySeconds = 0.05;
constexpr double kTickSeconds = 1.0;
constexpr float kExtraTimeSeconds = 60.0f;

// Bytes of the UTF-8 character starting at text[at], so that a label never shows half a letter.
size_t CharacterLength(const std::string& text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    return std::min(n, text.size() - at);
}

// Whole values without decimals: 9 -> "9", 9.5 -> "9.5".
std::string Number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}
void PayExtraTime() {
    if (auto* game = GameManager::Instance(); game && game->giveTimeReward) game->GiveTimeReward();
}
const RewardPayments::Filler kPaysExtraTime{PendingRewardPayments(), RewardSlot::ExtraTime, &PayExtraTime};

}  // namespace

void GameManager::WriteObjective(const std::string& linesToType) {
    SET_ON_OR_REPORT(kOwner, objectivesPanel, true);
    typeLineSequence.Stop();  // a finished or never started one: nothing happens
    lines.assign(linesToType);
    typeLineSequence = StartSequence(TypeLine());
}

engine::Sequence GameManager::TypeLine() {
    engine::Label* label = objectiveTextField.get();
    if (!label) {
        REPORT_NOT_SET(kOwner, objectiveTextField);
        co_return;
    }
    label->SetText("");
    // Copied: a new objective replaces `lines` while this sequence may still be stopping. Into
    // room kept from the scene's load, so the objective typed when play starts allocates nothing.
    typing_.assign(lines);
    const std::string& text = typing_;
    label->text.reserve(text.size());  // the letters go in one by one without reallocating
    for (size_t at = 0; at < text.size();) {
        const size_t n = CharacterLength(text, at);
        if (engine::Label* l = objectiveTextField.get()) l->text.append(text, at, n);
        at += n;
        co_await engine::Wait{kTypingDelaySeconds};
    }
}

void GameManager::HideObjectivesPanel() { SET_ON_OR_REPORT(kOwner, objectivesPanel, false); }

engine::Sequence GameManager::_StartTimer(float Seconds) {
    ShowTimerDisplay(true);
    float remaining = Seconds;
    const float requested = Seconds;
    int ticks = 0;
    while (requested > static_cast<float>(ticks)) {
        // A level won (or lost) in its last seconds stays so: the clock stops with the goal.
        if (goalReached || missionEnded) co_return;
        const int minutes = static_cast<int>(remaining / 60.0f);
        const float seconds = std::fmod(remaining, 60.0f);
        if (remaining == 1.0f) {
            auto* level = dynamic_cast<CountdownListener*>(countdownListener.get());
            if (!level || !level->OnCountdownLastSecond()) DisplayGetTimePanel();
        }
        ShowTimeLeft(remaining);
        remaining -= 1.0f;
        SET_TEXT_OR_REPORT(kOwner, timerText, std::to_string(minutes) + (seconds < 10.0f ? ":0" : ":") + Number(seconds));
        co_await engine::Wait{kTickSeconds};
        ++ticks;
    }
}

void GameManager::ShowTimeLeft(float seconds) {
    static constexpr glm::vec3 kHurry{0.95f, 0.12f, 0.08f};
    engine::Label* label = timerText.get();
    if (!label) return;  // the text's own line reports it
    if (!timerCalmColour_) timerCalmColour_ = label->color;
    label->color = seconds <= 10.0f ? kHurry : *timerCalmColour_;
}

void GameManager::DisplayGetTimePanel() {
    SET_ON_OR_REPORT(kOwner, timeWarningPanel, true);
    world().timeScale = 0.0f;
}

void GameManager::TimeSkipBtn() {
    world().timeScale = 1.0f;
    SET_ON_OR_REPORT(kOwner, timeWarningPanel, false);
    LevelFailed();
}

void GameManager::TimeRewardBtn() {
    giveTimeReward = true;
    if (AdsCall* ads = AdsCall::Instance()) ads->ShowAnyRewarded();
}

void GameManager::GiveTimeReward() {
    giveTimeReward = false;
    // The minute is for a level still being played (the get-more-time panel up); after its end
    // it would only open the panel again over the end panel.
    if (missionEnded) return;
    world().timeScale = 1.0f;
    SET_ON_OR_REPORT(kOwner, timeWarningPanel, false);
    StartSequence(_StartTimer(kExtraTimeSeconds));
}
