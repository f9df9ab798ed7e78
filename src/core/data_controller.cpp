// The progress store over the engine's settings store.
#include "data_controller.h"

#include <algorithm>
#include <climits>

#include "settings_store.h"
#include "world.h"

namespace {
// Looked up on every call instead of being kept, so each accessor works on the store of whichever
// World is current at that moment.
engine::SettingsStore& Store() { return engine::World::Current().settings(); }
}  // namespace

std::string DataController::ModeUnlockedKey(int m) { return "CurrentModeUnlocked" + std::to_string(m); }
// Both numbers count from 0 and go into the key unchecked: the tenth level of chapter two is
// "Mode1Level9".
std::string DataController::LevelUnlockedKey(int m, int l) {
    return "Mode" + std::to_string(m) + "Level" + std::to_string(l);
}
std::string DataController::LastUnlockedLevelKey(int m) { return "Mode" + std::to_string(m) + "LastUnlockedLevel"; }
std::string DataController::PlayerUnlockedKey(int i) { return "PlayerUnlocked" + std::to_string(i); }

// Adds in 64 bits and only then narrows, so the limits are tested on the true sum: 2147483600 +
// 100 gives 2147483700, which is above INT_MAX and comes back as 2147483647.
int DataController::AddCoins(int balance, long long delta) {
    long long sum = static_cast<long long>(balance) + delta;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

int DataController::GetCoins() { return Store().GetInt("TotalCoins", 300); }
// Starts from the shown balance, so the first write also stores the 300 a new player sees:
// SetCoins(-100) on an empty store leaves 200.
void DataController::SetCoins(int coinsToAdd) { Store().SetInt("TotalCoins", AddCoins(GetCoins(), coinsToAdd)); }
int DataController::StoredCoins() { return Store().GetInt("TotalCoins", 0); }
bool DataController::HasStoredCoins() { return Store().HasKey("TotalCoins"); }
// Starts from 0 when nothing is stored, and writes the key even for a delta of 0. Adding 50 to an
// empty store therefore makes the shown balance 50, not 350; UpdateCoins in the menu stack asks
// HasStoredCoins first for this reason.
void DataController::AddToStoredCoins(long long delta) { Store().SetInt("TotalCoins", AddCoins(StoredCoins(), delta)); }
// Stored numbers may have been edited by hand: a chapter or level outside the game's range would
// overflow the arithmetic on it (next level, labels shown one higher), so reads keep to the range.
int DataController::ClampChapter(int modeIndex) { return std::clamp(modeIndex, 0, kChapters - 1); }
// A stored 12 reads as 9 and a stored -1 as 0.
int DataController::ClampLevel(int levelIndex) { return std::clamp(levelIndex, 0, kLevelsPerChapter - 1); }
int DataController::GetCurrentMode() { return ClampChapter(Store().GetInt("CurrentMode", 0)); }
// Written as given; the range is applied when GetCurrentMode reads it back.
void DataController::SetCurrentMode(int modeIndex) { Store().SetInt("CurrentMode", modeIndex); }
int DataController::GetIfModeUnlocked(int modeIndex) { return Store().GetInt(ModeUnlockedKey(modeIndex), 0); }
void DataController::SetModeUnlock(int modeIndex) { Store().SetInt(ModeUnlockedKey(modeIndex), 1); }
int DataController::GetModeClickedFirstTime() { return Store().GetInt("GetModeClickedFirstTime", 0); }
void DataController::SetModeClickedFirstTime() { Store().SetInt("GetModeClickedFirstTime", 1); }
int DataController::Get_CheckLevelUnlocked(int m, int l) { return Store().GetInt(LevelUnlockedKey(m, l), 0); }
void DataController::Set_LevelUnlock(int m, int l) { Store().SetInt(LevelUnlockedKey(m, l), 1); }
int DataController::GetCurrentLevel() { return ClampLevel(Store().GetInt("CurrentLevel", 0)); }
void DataController::SetCurrentLevel(int levelIndex) { Store().SetInt("CurrentLevel", levelIndex); }
// Only the level read is clamped, not m. A result of 0 means either that nothing is stored or that
// the first level is the last one open.
int DataController::GetLastUnlockedLevel(int m) { return ClampLevel(Store().GetInt(LastUnlockedLevelKey(m), 0)); }
void DataController::SetLastUnlockedLevel(int m, int l) { Store().SetInt(LastUnlockedLevelKey(m), l); }
// A bought character is stored as 3, as the first version of the game wrote it.
constexpr int kPlayerOwned = 3;
// Compares with exactly 3, so any other stored number, 1 included, counts as not owned.
bool DataController::IsPlayerOwned(int i) { return Store().GetInt(PlayerUnlockedKey(i), 0) == kPlayerOwned; }
void DataController::SetPlayerOwned(int i) { Store().SetInt(PlayerUnlockedKey(i), kPlayerOwned); }
int DataController::GetCurrentPlayer() { return Store().GetInt("CurrentPlayer", 0); }
void DataController::SetCurrentPlayer(int playerIndex) { Store().SetInt("CurrentPlayer", playerIndex); }
// Returned without a clamp; the simple menu limits it to the buttons it has.
int DataController::GetUnlockedLevels() { return Store().GetInt("UnlockedLevels", 0); }
// The key's presence is what counts, not its value: a stored 0 would also read as seen.
bool DataController::HasSeenStartCutScene() { return Store().HasKey("StartCutScene"); }
void DataController::SetSeenStartCutScene() { Store().SetInt("StartCutScene", 1); }
float DataController::GetSoundVolume() { return Store().GetFloat("SoundVolume", 1.0f); }
void DataController::SetSoundVolume(float v) { Store().SetFloat("SoundVolume", v); }
float DataController::GetMusicVolume() { return Store().GetFloat("MusicVolume", 1.0f); }
void DataController::SetMusicVolume(float v) { Store().SetFloat("MusicVolume", v); }
// Works as a one-time request: the menu stack sets it back to 0 as soon as it has read a 1.
int DataController::GetOpenModesPanel() { return Store().GetInt("OpenModesPanel", 0); }
void DataController::SetOpenModesPanel(int value) { Store().SetInt("OpenModesPanel", value); }
