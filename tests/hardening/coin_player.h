// Plays the real game in a child process the way the save tests need: the menu is up, and every
// step pays one coin through the ad facade's coin reward (the game's own coin path), moves the
// chosen level on (progress), runs frames and prints the balance. The test knows when it sent each
// step and reads back which balance the game has reached.
#pragma once
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "game_process.h"
#include "log.h"
#include "settings_store.h"

namespace hardening {

constexpr int kCoinsWhenAbsent = 300;  // what the game counts from on a fresh install

// The level the game is on once `coins` coins are reached: a second value written in the same
// step, so a file holding a mix of two saves shows up.
inline int LevelFor(int coins) { return (coins - kCoinsWhenAbsent) % 10; }

// What a fresh start of the game would load from the folder.
struct SavedState {
    bool fileExists = false;
    bool loadedCleanly = false;  // settings.dat itself loaded: no error line, no fallback to the backup
    int coins = kCoinsWhenAbsent;
    int level = 0;
    std::string log;
};

inline SavedState ReadSaved(const fs::path& dataDir) {
    SavedState s;
    s.fileExists = fs::exists(dataDir / "settings.dat");
    engine::Log log;
    log.SetEchoToStderr(false);
    engine::SettingsStore store(log);
    store.Open(dataDir);
    s.loadedCleanly = log.Recent().empty();
    for (const auto& [level, text] : log.Recent()) s.log += text + "\n";
    s.coins = store.GetInt("TotalCoins", kCoinsWhenAbsent);
    s.level = store.GetInt("CurrentLevel", 0);
    return s;
}

// The balance in settings.dat as it is on disk right now, without opening a store (which would tidy
// the folder under a running game's feet); nothing when the file has none.
inline std::optional<int> PeekCoins(const fs::path& dataDir) {
    const std::string text = ReadFile(dataDir / "settings.dat");
    const std::string key = "\ni\tTotalCoins\t";
    const size_t at = text.find(key);
    if (at == std::string::npos) return std::nullopt;
    const size_t end = text.find('\n', at + key.size());
    if (end == std::string::npos) return std::nullopt;
    return std::stoi(text.substr(at + key.size(), end - at - key.size()));
}

class CoinPlayer {
public:
    static constexpr float kFrameTime = 1.0f / 60.0f;

    // Starts the game on the menu; `coins` is the balance it will load.
    CoinPlayer(const fs::path& dataDir, int coins)
        : game_({"--data-dir", dataDir.string(), "--scene", "MainMenu"}), base_(coins), reached_(coins) {
        // The first scene comes in with the first frame; the balance printed then says it is up.
        game_.Send("frames 1\nprefs get TotalCoins\n");
    }

    bool ready() const { return ready_; }

    GameProcess& game() { return game_; }
    int sent() const { return static_cast<int>(sentAt_.size()); }
    int base() const { return base_; }
    int reached() const { return reached_; }  // the last balance the game printed
    int acknowledged() const { return reached_ - base_; }
    Clock::time_point sentAt(int step) const { return sentAt_[step - 1]; }  // steps count from 1

    // One coin and one level further, then `frames` frames and the balance.
    void SendStep(int frames) {
        const int coins = base_ + sent() + 1;
        game_.Send("set AdsCall.coinsReward true\n"
                   "set AdsCall.coinsToReward 1\n"
                   "call AdsCall.CoinsReward\n"
                   "prefs set CurrentLevel int " + std::to_string(LevelFor(coins)) + "\n"
                   "frames " + std::to_string(frames) + "\n"
                   "prefs get TotalCoins\n");
        sentAt_.push_back(Clock::now());
    }

    // Exchanges bytes for up to `wait` and notes the balances printed meanwhile.
    void Pump(std::chrono::milliseconds wait) {
        game_.Pump(wait);
        const auto& lines = game_.lines();
        for (; seen_ < lines.size(); ++seen_) {
            const std::string& t = lines[seen_].text;
            if (t == "absent") {  // a fresh install: the game counts from 300
                reached_ = kCoinsWhenAbsent;
                ready_ = true;
            } else if (!t.empty() && t.size() < 10 && t.find_first_not_of("0123456789") == std::string::npos) {
                reached_ = std::stoi(t);
                ready_ = true;
            }
        }
    }

    // Quits the game the ordinary way; its wait status.
    int Quit() {
        game_.Send("quit\n");
        game_.CloseInput();
        return game_.Wait();
    }

    // Sends steps and waits until the game has printed the balance after `steps` more coins.
    bool PlaySteps(int steps, int framesEach, std::chrono::seconds timeout = std::chrono::seconds(60)) {
        const int target = sent() + steps;
        const auto until = Clock::now() + timeout;
        while (acknowledged() < target && Clock::now() < until && game_.outputOpen()) {
            while (ready_ && sent() < target && sent() - acknowledged() < 4) SendStep(framesEach);
            Pump(std::chrono::milliseconds(20));
        }
        return acknowledged() >= target;
    }

private:
    GameProcess game_;
    int base_;
    int reached_;
    size_t seen_ = 0;
    bool ready_ = false;
    std::vector<Clock::time_point> sentAt_;
};

}  // namespace hardening
