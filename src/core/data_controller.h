// The progress store: the settings keys of the game, their composed forms and their defaults.
// Static operations over the engine's settings store; no state of its own.
#pragma once
#include <string>

class DataController {
public:
    // Keys, composed exactly as stored ("Mode1Level3").
    static std::string ModeUnlockedKey(int modeIndex);                 // "CurrentModeUnlocked" + m
    static std::string LevelUnlockedKey(int modeIndex, int level);     // "Mode" + m + "Level" + l
    static std::string LastUnlockedLevelKey(int modeIndex);            // "Mode" + m + "LastUnlockedLevel"
    static std::string PlayerUnlockedKey(int playerIndex);             // "PlayerUnlocked" + i

    static int GetCoins();
    static void SetCoins(int coinsToAdd);
    static int GetCurrentMode();
    static void SetCurrentMode(int modeIndex);
    static int GetIfModeUnlocked(int modeIndex);
    static void SetModeUnlock(int modeIndex);
    static int GetModeClickedFirstTime();
    static void SetModeClickedFirstTime();
    static int Get_CheckLevelUnlocked(int modeIndex, int currentLevel);
    static void Set_LevelUnlock(int modeIndex, int currentLevel);
    static int GetCurrentLevel();
    static void SetCurrentLevel(int levelIndex);
    static int GetLastUnlockedLevel(int modeIndex);
    static void SetLastUnlockedLevel(int modeIndex, int currentLevel);
    static float GetSoundVolume();
    static void SetSoundVolume(float soundVolume);
    static float GetMusicVolume();
    static void SetMusicVolume(float musicVolume);
    static int GetOpenModesPanel();
    static void SetOpenModesPanel(int value);

    // Coin sums on 32-bit integers saturate at the limits instead of overflowing.
    static int AddCoins(int balance, long long delta);
};
