// The menu music announcement.
#include "menu_music_cues.h"

MenuMusicCues& MenuMusic() {
    static MenuMusicCues cues;
    return cues;
}
