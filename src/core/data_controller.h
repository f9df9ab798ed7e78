// The progress store: the settings keys of the game, their composed forms and their defaults.
// Static operations over the engine's settings store; no state of its own. Every key the game
// stores is read and written here; each accessor's comment names its key and its default.
// A "mode" in these names is a chapter (0 chapter one, 1 chapter two).
#pragma once
#include <string>

class DataController {
public:
    // Keys, composed exactly as stored ("Mode1Level3").
    static std::string ModeUnlockedKey(int modeIndex);                 // "CurrentModeUnlocked" + m
    static std::string LevelUnlockedKey(int modeIndex, int level);     // "Mode" + m + "Level" + l
    static std::string LastUnlockedLevelKey(int modeIndex);            // "Mode" + m + "LastUnlockedLevel"
    static std::string PlayerUnlockedKey(int playerIndex);             // "PlayerUnlocked" + i

    // Coins. The balance shown to the player starts at 300; the shop, the completion reward and
    // the menu's payout count from what is stored, 0 when nothing is.
    static int GetCoins();                       // "TotalCoins"; 300 when absent
    static void SetCoins(int coinsToAdd);        // adds (despite its name) to GetCoins() and stores the sum
    static int StoredCoins();                    // "TotalCoins" as stored; 0 when absent
    static bool HasStoredCoins();                // whether "TotalCoins" has been stored
    static void AddToStoredCoins(long long delta);  // StoredCoins() + delta, saturated, stored

    // Reads of "CurrentMode", "CurrentLevel" and "Mode" + m + "LastUnlockedLevel" are kept to
    // 0 .. kChapters - 1 and 0 .. kLevelsPerChapter - 1, whatever a hand-edited file holds.
    static constexpr int kChapters = 2;
    static constexpr int kLevelsPerChapter = 10;
    static int ClampChapter(int modeIndex);
    static int ClampLevel(int levelIndex);

    static int GetCurrentMode();                 // "CurrentMode": the chapter played, clamped; 0 when absent
    static void SetCurrentMode(int modeIndex);
    static int GetIfModeUnlocked(int modeIndex);  // ModeUnlockedKey: 1 unlocked; 0 when absent
    static void SetModeUnlock(int modeIndex);     // writes 1
    static int GetModeClickedFirstTime();         // "GetModeClickedFirstTime"; 0 when absent
    static void SetModeClickedFirstTime();        // writes 1
    static int Get_CheckLevelUnlocked(int modeIndex, int currentLevel);  // LevelUnlockedKey: 1 unlocked; 0 when absent
    static void Set_LevelUnlock(int modeIndex, int currentLevel);        // writes 1
    static int GetCurrentLevel();                // "CurrentLevel": index in its chapter, clamped; 0 when absent
    static void SetCurrentLevel(int levelIndex);
    static int GetLastUnlockedLevel(int modeIndex);  // LastUnlockedLevelKey, clamped; 0 when absent
    static void SetLastUnlockedLevel(int modeIndex, int currentLevel);
    static bool IsPlayerOwned(int playerIndex);  // PlayerUnlockedKey: 3 owned; not owned when absent
    static void SetPlayerOwned(int playerIndex);  // writes 3
    static int GetCurrentPlayer();               // "CurrentPlayer": the character chosen; 0 when absent
    static void SetCurrentPlayer(int playerIndex);
    static int GetUnlockedLevels();              // "UnlockedLevels": the simple menu's last open level; 0 when absent
    static bool HasSeenStartCutScene();          // "StartCutScene" stored: the menu's opening cutscene was shown
    static void SetSeenStartCutScene();          // writes "StartCutScene" 1
    static float GetSoundVolume();               // "SoundVolume"; 1 when absent
    static void SetSoundVolume(float soundVolume);
    static float GetMusicVolume();               // "MusicVolume"; 1 when absent
    static void SetMusicVolume(float musicVolume);
    static int GetOpenModesPanel();              // "OpenModesPanel": 1 opens the menu on the chapters; 0 when absent
    static void SetOpenModesPanel(int value);

    // Coin sums on 32-bit integers saturate at the limits instead of overflowing.
    static int AddCoins(int balance, long long delta);
};
