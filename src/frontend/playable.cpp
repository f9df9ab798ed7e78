// The open chapters and levels, read from the progress store.
#include "frontend/playable.h"

#include "core/data_controller.h"

namespace frontend {

namespace {
// Level indices therefore run from 0 to 9.
constexpr int kLevelsPerChapter = 10;
}

bool ChapterOpen(int chapter) { return chapter == 0 || (chapter == 1 && DataController::GetIfModeUnlocked(chapter) == 1); }

// A closed chapter closes its level 0 as well, because the chapter is tested first.
bool LevelOpen(int chapter, int level) {
    if (!ChapterOpen(chapter) || level < 0 || level >= kLevelsPerChapter) return false;
    return level == 0 || DataController::Get_CheckLevelUnlocked(chapter, level) == 1;
}

// Searches downwards, so gaps don't matter: with levels 0, 1 and 4 open it returns 4.
int HighestOpenLevel(int chapter) {
    for (int level = kLevelsPerChapter - 1; level > 0; --level)
        if (LevelOpen(chapter, level)) return level;
    return 0;
}

// The chapter is settled first because the level is then judged within it.
void KeepStoredLevelOpen() {
    int chapter = DataController::GetCurrentMode();
    if (!ChapterOpen(chapter)) {
        chapter = 0;
        DataController::SetCurrentMode(chapter);
    }
    if (!LevelOpen(chapter, DataController::GetCurrentLevel())) DataController::SetCurrentLevel(HighestOpenLevel(chapter));
}

}  // namespace frontend
