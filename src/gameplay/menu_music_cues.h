// What the end, pause and resume of a level ask of the menu's music, which plays on through the
// gameplay scene. The gameplay announces; the menu's audio (a folder above) listens.
#pragma once
#include "slot_announcement.h"

enum class MenuMusicCue { Stop, Pause, Resume };
enum class MenuMusicListener { MenuAudio };

using MenuMusicCues = engine::SlotAnnouncement<MenuMusicListener, 1, MenuMusicCue>;
MenuMusicCues& MenuMusic();
