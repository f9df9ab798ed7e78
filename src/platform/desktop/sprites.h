// The pictures of the interface, drawn by the game itself from the sprite's name: a backing (a
// panel, a disc, a bar or a plain rectangle, drawn as shapes at any size) and a symbol (a white
// picture tinted by the image's colour). Words in the name choose them, so "LevelLocked",
// "level_locked" and "locked level" all give a panel with a padlock; see README for the words.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
}

namespace desktop {

enum class SpriteBase { None, Panel, Disc, Bar, Solid };
enum class SpriteSymbol {
    None, Lock, Star, Coin, Heart, ArrowLeft, ArrowRight, Play, Pause, Home, Restart, Next, Close, Back,
    Gear, Music, Speaker, Hand, Door, Axe, Torch, Check, Stick, Vignette, Ghost, Person, Bat, Film, Cart,
    Share, Shield, Question, Waypoint, Count
};

struct SpriteLook {
    SpriteBase base = SpriteBase::Solid;
    SpriteSymbol symbol = SpriteSymbol::None;
};

// The words of a name, lower case: split at '_', '-', spaces, digits and lower-to-upper changes.
std::vector<std::string> NameWords(std::string_view name);
// An empty name is a plain rectangle; a name with no known word is a panel.
SpriteLook LookOf(std::string_view spriteName);
// Reads the look of every sprite name a loaded scene holds, on or off: its images' and any
// component's sprite fields (a card's locked and unlocked pictures), so play never meets a new one.
void WarmLooks(const engine::World& world);

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // top row first
};
// The symbol as white on transparent, antialiased, `size` pixels square.
Picture DrawSymbol(SpriteSymbol symbol, int size);

}  // namespace desktop
