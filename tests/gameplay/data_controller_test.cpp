// The progress store: keys, composed keys and defaults of an empty store, and coin sums that
// saturate at the 32-bit limits.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "core/data_controller.h"
#include "settings_store.h"
#include "world.h"

namespace {

// Runs a table of write and read pairs against the progress store, each on an empty in-memory
// world. The static accessors work on the current world's settings, so the world has to exist
// before a row's write or read is called. A row checks the value through the accessor and, where a
// key is named, through the raw settings too, which pins the key names that saved progress depends
// on.
struct StoreCase {
    const char* what;
    std::function<void()> write;  // nullptr: a fresh store
    std::function<int()> read;
    int expected;
    const char* storedKey;  // checked directly when set
    // Ignored when storedKey is null; those rows just fill in 0.
    int storedValue;
};

TEST(DataController, KeysAndDefaults) {
    // SetCoins adds its argument to the balance instead of replacing it: 300 + 50 stores 350, and
    // 300 - 500 stores -200. AddToStoredCoins starts from the raw value, so -40 on an empty store
    // gives -40, not 260. Two rows pack several reads into one int: mode 1 and level 4 give 1 * 10
    // + 4 = 14, and an untouched balance gives 0 * 1000 + 300 + 0 = 300, where a stored key would
    // add 1.
    const StoreCase cases[] = {
        {"absent balance reads 300", nullptr, [] { return DataController::GetCoins(); }, 300, nullptr, 0},
        {"first change counts from 300", [] { DataController::SetCoins(50); }, [] { return DataController::GetCoins(); }, 350,
         "TotalCoins", 350},
        {"spending more than the (default) balance goes negative", [] { DataController::SetCoins(-500); },
         [] { return DataController::GetCoins(); }, -200, "TotalCoins", -200},
        {"chapter 0 is locked until the chapter screen stores it", nullptr, [] { return DataController::GetIfModeUnlocked(0); }, 0,
         nullptr, 0},
        {"chapter unlock", [] { DataController::SetModeUnlock(2); }, [] { return DataController::GetIfModeUnlocked(2); }, 1,
         "CurrentModeUnlocked2", 1},
        {"level 0 is locked until the level screen stores it", nullptr, [] { return DataController::Get_CheckLevelUnlocked(1, 0); },
         0, nullptr, 0},
        {"level unlock past the last level", [] { DataController::Set_LevelUnlock(1, 10); },
         [] { return DataController::Get_CheckLevelUnlocked(1, 10); }, 1, "Mode1Level10", 1},
        {"last unlocked level", [] { DataController::SetLastUnlockedLevel(0, 7); }, [] { return DataController::GetLastUnlockedLevel(0); },
         7, "Mode0LastUnlockedLevel", 7},
        {"current mode and level", [] { DataController::SetCurrentMode(1); DataController::SetCurrentLevel(4); },
         [] { return DataController::GetCurrentMode() * 10 + DataController::GetCurrentLevel(); }, 14, "CurrentLevel", 4},
        {"mode clicked first time", [] { DataController::SetModeClickedFirstTime(); },
         [] { return DataController::GetModeClickedFirstTime(); }, 1, "GetModeClickedFirstTime", 1},
        {"open modes panel", [] { DataController::SetOpenModesPanel(1); }, [] { return DataController::GetOpenModesPanel(); }, 1,
         "OpenModesPanel", 1},
        {"the stored balance is 0 while the shown one is 300", nullptr,
         [] { return DataController::StoredCoins() * 1000 + DataController::GetCoins() + (DataController::HasStoredCoins() ? 1 : 0); },
         300, nullptr, 0},
        {"adding to the stored balance counts from 0", [] { DataController::AddToStoredCoins(-40); },
         [] { return DataController::StoredCoins(); }, -40, "TotalCoins", -40},
        {"a bought character is stored as 3", [] { DataController::SetPlayerOwned(2); },
         [] { return DataController::IsPlayerOwned(2) && !DataController::IsPlayerOwned(1) ? 1 : 0; }, 1, "PlayerUnlocked2", 3},
        {"current player", [] { DataController::SetCurrentPlayer(3); }, [] { return DataController::GetCurrentPlayer(); }, 3,
         "CurrentPlayer", 3},
        {"the simple menu's levels", [] { engine::World::Current().settings().SetInt("UnlockedLevels", 6); },
         [] { return DataController::GetUnlockedLevels(); }, 6, nullptr, 0},
        {"the opening cutscene is marked seen", [] { DataController::SetSeenStartCutScene(); },
         [] { return DataController::HasSeenStartCutScene() ? 1 : 0; }, 1, "StartCutScene", 1},
        {"balance saturates at the top", [] { engine::World::Current().settings().SetInt("TotalCoins", INT_MAX - 10); DataController::SetCoins(100); },
         [] { return DataController::GetCoins(); }, INT_MAX, "TotalCoins", INT_MAX},
        {"balance saturates at the bottom", [] { engine::World::Current().settings().SetInt("TotalCoins", INT_MIN + 10); DataController::SetCoins(-100); },
         [] { return DataController::GetCoins(); }, INT_MIN, "TotalCoins", INT_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the write because constructing it makes it the current world, and built
        // per row so no key carries over.
        engine::World w;  // settings in memory, empty
        if (c.write) c.write();
        EXPECT_EQ(c.read(), c.expected);
        if (c.storedKey) {
            // The fallback is INT_MIN + 1 because INT_MIN itself is the expected value of the
            // bottom saturation row; a missing key would otherwise pass there.
            EXPECT_EQ(w.settings().GetInt(c.storedKey, INT_MIN + 1), c.storedValue);
        }
    }
}

TEST(DataController, VolumesDefaultToFullAndAbsentBalanceReadsZeroDirectly) {
    engine::World w;
    EXPECT_EQ(DataController::GetSoundVolume(), 1.0f);
    EXPECT_EQ(DataController::GetMusicVolume(), 1.0f);
    // Read past the accessor, an absent balance gives the caller's own default, so the 300 comes
    // from GetCoins and is not in the store.
    EXPECT_EQ(w.settings().GetInt("TotalCoins", 0), 0);
    // Two different values, so music and sound sharing one key would show up; both are exact in
    // binary, which allows EXPECT_EQ.
    DataController::SetMusicVolume(0.25f);
    DataController::SetSoundVolume(0.5f);
    EXPECT_EQ(DataController::GetMusicVolume(), 0.25f);
    // The fallback of 1 differs from the 0.5 just written, so a changed key name fails here.
    EXPECT_EQ(w.settings().GetFloat("SoundVolume", 1.0f), 0.5f);
}

}  // namespace
