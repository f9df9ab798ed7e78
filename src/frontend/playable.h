// Which chapter and level the player may play, and keeping the stored ones among them: the menu
// only ever stores an open chapter and an open level, so a locked level never loads. The first
// chapter and each chapter's first level are always open; the rest once unlocked.
#pragma once

namespace frontend {

bool ChapterOpen(int chapter);
bool LevelOpen(int chapter, int level);
int HighestOpenLevel(int chapter);  // 0 when only the first is open

// Puts the stored chapter and level back on open ones, keeping them when they are: a locked
// stored chapter becomes the first, a locked stored level the highest open one of its chapter.
void KeepStoredLevelOpen();

}  // namespace frontend
