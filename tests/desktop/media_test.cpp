// The desktop's own media: the PNG writer, the clip synthesiser and the sprite pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <png.h>
#include <zlib.h>

#include "desktop/clip_maker.h"
#include "desktop/png.h"
#include "desktop/sound_scene.h"
#include "desktop/sprites.h"
#include "desktop/synth.h"
#include "gameplay/walking_sound_controller.h"
#include "audio_source.h"
#include "game_object.h"
#include "world.h"

namespace {

using namespace desktop;

// Reads four bytes as one number, most significant first, the order PNG uses for chunk lengths: 00
// 00 01 02 gives 258. The caller must make sure that at + 3 is still inside the vector. The top
// bytes are widened to uint32_t before the shift, so a byte of 0x80 or more cannot land in the
// sign bit of an int.
uint32_t BigEndian(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}

// Each encoded picture reads back through libpng's own reader to the same pixels, and its rows are
// stored unfiltered (the picture checks and the benchmarks read them with nothing but zlib).
TEST(Png, EncodedPicturesReadBackToTheSamePixelsWithUnfilteredRows) {
    const int w = 200, h = 120;
    for (int channels : {3, 4}) {
        std::vector<uint8_t> pixels(size_t(w) * h * channels);
        // i * 7 alone repeats every 256 bytes; the i / 601 term moves the pattern on by one now
        // and then. Byte 601, for example, is (4207 + 1) & 0xFF = 112. Neighbouring bytes and rows
        // therefore differ, and a swapped channel or shifted row shows up in the comparison.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 7 + i / 601) & 0xFF);
        const std::vector<uint8_t> png = EncodePng(w, h, channels, pixels.data());
        ASSERT_GT(png.size(), 8u) << channels;

        png_image image{};
        // libpng's simplified reader wants a zeroed struct with the version filled in before the
        // first call, and refuses the image otherwise.
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size())) << image.message;
        // The format has to be chosen between the two read calls: the first one fills it in from
        // the file's header, and PNG_IMAGE_SIZE and the second call both go by what it holds then.
        // Here the buffer comes to 72000 bytes for RGB and 96000 for RGBA.
        image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
        std::vector<uint8_t> back(PNG_IMAGE_SIZE(image));
        // A row stride of 0 means tightly packed rows from the top down, the same layout as
        // pixels, so the two vectors can be compared whole.
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, back.data(), 0, nullptr)) << image.message;
        EXPECT_EQ(image.width, uint32_t(w));
        EXPECT_EQ(image.height, uint32_t(h));
        EXPECT_EQ(back, pixels) << channels << " channels";

        std::vector<uint8_t> z;
        // Walks the chunks from just after the 8-byte signature. Each is a 4-byte length, a 4-byte
        // type, the data and a 4-byte checksum, hence the step of 12 + len. The data of the IDAT
        // chunks is joined before unpacking because together they form a single zlib stream, which
        // may be cut at any byte.
        for (size_t at = 8; at + 8 <= png.size();) {
            const uint32_t len = BigEndian(png, at);
            if (std::string(png.begin() + at + 4, png.begin() + at + 8) == "IDAT")
                z.insert(z.end(), png.begin() + at + 8, png.begin() + at + 8 + len);
            at += 12 + len;
        }
        // Every stored row has one filter byte in front of its pixels: for RGB that is 601 bytes a
        // row and 72120 in all.
        std::vector<uint8_t> raw(size_t(w * channels + 1) * h);
        // uncompress reads this as the room available and overwrites it with the bytes produced,
        // so the later comparison proves that the stream holds exactly the expected rows.
        uLongf rawSize = raw.size();
        ASSERT_EQ(uncompress(raw.data(), &rawSize, z.data(), z.size()), Z_OK);
        ASSERT_EQ(rawSize, raw.size());
        // Filter type 0 means the row's bytes are the pixels themselves, with no difference from a
        // neighbour to undo.
        for (int y = 0; y < h; ++y) ASSERT_EQ(raw[size_t(y) * (w * channels + 1)], 0) << "row " << y;
    }
}

TEST(Png, RefusesWhatItCannotEncode) {
    uint8_t px[4] = {1, 2, 3, 4};
    // A zero width, an unsupported channel count and missing pixels are each tried alone, with the
    // other arguments valid. The encoder reports refusal by an empty result.
    EXPECT_TRUE(EncodePng(0, 1, 3, px).empty());
    EXPECT_TRUE(EncodePng(1, 1, 2, px).empty());
    EXPECT_TRUE(EncodePng(1, 1, 4, nullptr).empty());
    std::string error;
    // The picture itself can be encoded, so the failure comes from the path, and the caller must
    // get a reason in error as well as false.
    EXPECT_FALSE(WritePng("/nonexistent-folder/x.png", 1, 1, 4, px, error));
    EXPECT_FALSE(error.empty());
}

int Peak(const SynthClip& c) {
    int p = 0;
    // Widened to int before abs, because the lowest sample, -32768, has no positive counterpart in
    // int16_t. A clip without samples gives 0.
    for (int16_t s : c.samples) p = std::max(p, std::abs(static_cast<int>(s)));
    return p;
}

TEST(Synth, EveryNamedClipIsHeardAndRepeatable) {
    struct Case {
        const char* name;
        bool loops;
    };
    // Door_Open stands beside door_open to hold the lookup to ignoring case.
    const Case cases[] = {{"music", true},       {"menu_music", true},  {"wind_howl", true},         {"phone", true},
                          {"click", false},      {"footstep1", false},  {"footstep4", false},        {"door_open", false},
                          {"door_close", false}, {"laugh", false},      {"laugh2", false},           {"door_break", false},
                          {"bat_death", false},  {"chime", false},      {"cutscene_scream", false},  {"cutscene_whisper", false},
                          {"cutscene_wind", false}, {"cutscene_heartbeat", false}, {"cutscene_12", false}, {"Door_Open", false},
                          {"step_wood1", false}, {"step_stone4", false}, {"step_grass2", false}, {"step_earth3", false},
                          {"step_metal1", false}, {"step_fabric1", false}, {"heartbeat", true}, {"bat_flutter", true},
                          {"ambient_house", true}, {"ambient_cave", true}, {"ambient_night", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(KnownClip(c.name));
        const SynthClip a = SynthesizeClip(c.name, 2.0f);
        EXPECT_EQ(a.loops, c.loops);
        EXPECT_GT(Peak(a), 15000);  // normalised (music beds a little lower), not silence
        // Synthesising again with the same name and length must give identical samples, so any
        // noise in a clip has to come from a repeatable source.
        EXPECT_EQ(a.samples, SynthesizeClip(c.name, 2.0f).samples);
        if (a.loops) {  // the end runs into the start without a click
            // The samples are promoted to int before the subtraction, so even opposite extremes
            // cannot overflow. The limit of 3000 is under 5 % of the full 16-bit span.
            const int jump = std::abs(a.samples.front() - a.samples.back());
            EXPECT_LT(jump, 3000);
        }
    }
}

TEST(Synth, ClipsKeepTheirOwnLengthOrFillTheSourceLength) {
    const float rate = static_cast<float>(kSynthSampleRate);
    // The second argument is the source's length in seconds. A short effect ignores it, while the
    // drones below stretch to it, up to kMaxClipSeconds.
    EXPECT_NEAR(SynthesizeClip("click", 5.0f).samples.size() / rate, 0.05f, 0.01f);   // a click is a click
    EXPECT_NEAR(SynthesizeClip("cutscene_4", 6.0f).samples.size() / rate, 6.0f, 0.01f);  // a drone fills the cutscene
    EXPECT_NEAR(SynthesizeClip("cutscene_4", 500.0f).samples.size() / rate, kMaxClipSeconds, 0.01f);
    // NAN compares false with everything, so it can slip through an ordinary range check; it must
    // still end in a usable length.
    EXPECT_FALSE(SynthesizeClip("door_open", NAN).samples.empty());
    // The four footsteps are four different steps.
    EXPECT_NE(SynthesizeClip("footstep1", 1).samples, SynthesizeClip("footstep2", 1).samples);
}

// Crossings of zero per second: how bright a sound is.
float Brightness(const SynthClip& c) {
    int crossings = 0;
    // Zero counts as positive here, so -1, 0, 1 is one crossing and not two.
    for (size_t i = 1; i < c.samples.size(); ++i) crossings += (c.samples[i - 1] < 0) != (c.samples[i] < 0);
    // Dividing by the clip's duration makes clips of different lengths comparable. A pure 440 Hz
    // tone crosses zero twice a cycle and scores about 880.
    return static_cast<float>(crossings) * c.sampleRate / static_cast<float>(c.samples.size());
}

// The floor changes the step: stone and grass are bright, a rug and earth dull, and each surface
// is its own sound.
TEST(Synth, FootstepsSoundOfTheirFloor) {
    const float stone = Brightness(SynthesizeClip("step_stone1", 1)), grass = Brightness(SynthesizeClip("step_grass1", 1));
    const float fabric = Brightness(SynthesizeClip("step_fabric1", 1)), earth = Brightness(SynthesizeClip("step_earth1", 1));
    // The factor of 1.5 asks for a difference in brightness that is plain, not one that a small
    // change in the noise could produce.
    EXPECT_GT(stone, 1.5f * fabric);
    EXPECT_GT(grass, 1.5f * earth);
    EXPECT_NE(SynthesizeClip("step_wood1", 1).samples, SynthesizeClip("footstep1", 1).samples);
    EXPECT_NE(SynthesizeClip("step_metal2", 1).samples, SynthesizeClip("step_stone2", 1).samples);
    EXPECT_EQ(SynthesizeClip("step_wood1", 5).samples.size(), SynthesizeClip("footstep1", 5).samples.size())
        << "the same length as the plain steps, so the footstep loop keeps its pace";
}

// Every surface material a floor can name picks steps the synthesiser makes, one per source.
TEST(Synth, EveryFloorMaterialHasItsFootsteps) {
    for (const char* material : {"floorboards", "plaster", "wallpaper", "brick", "stone", "earth", "grass", "cave_rock",
                                 "wood", "metal", "fabric"}) {
        SCOPED_TRACE(material);
        // The lookup has two stages: the material gives a surface, then the surface and a source
        // index from 0 to 3 give the clip's name.
        const std::string_view surface = WalkingSoundController::SurfaceOf(material);
        ASSERT_FALSE(surface.empty());
        for (int source = 0; source < 4; ++source) {
            const std::string* clip = WalkingSoundController::SurfaceClip(surface, source);
            // This has to be an ASSERT, since the next line dereferences the pointer.
            ASSERT_NE(clip, nullptr);
            EXPECT_TRUE(KnownClip(*clip)) << *clip;
        }
    }
    EXPECT_TRUE(WalkingSoundController::SurfaceOf("").empty()) << "a plain floor keeps the plain steps";
    // No surface means a null pointer rather than an empty name, so callers must test it before
    // use.
    EXPECT_EQ(WalkingSoundController::SurfaceClip("", 0), nullptr);
}

TEST(Synth, AnUnknownNameStillSoundsButIsNotKnown) {
    EXPECT_FALSE(KnownClip("trombone"));
    // A familiar prefix is not enough: the surface must exist, and its step number must be one of
    // the four.
    EXPECT_FALSE(KnownClip("step_lava1"));
    EXPECT_FALSE(KnownClip("step_wood5"));
    EXPECT_GT(Peak(SynthesizeClip("trombone", 1.0f)), 20000);
}

// A scene's clips are every source's, on or off, and every place's bed, each once.
TEST(Synth, AScenesClipsAreItsSourcesAndPlacesEachOnce) {
    engine::World w;
    ASSERT_TRUE(w.LoadSceneFromText("Sounds", R"({"objects": [
        {"name": "Door", "components": [{"type": "AudioSource", "clip": "door_open", "clipLength": 2}]},
        {"name": "Later", "active": false, "components": [{"type": "AudioSource", "clip": "laugh", "clipLength": 1}]},
        {"name": "Again", "components": [{"type": "AudioSource", "clip": "door_open", "clipLength": 2}]},
        {"name": "Silent", "components": [{"type": "AudioSource"}]},
        {"name": "Cave", "components": [{"type": "SoundSpace", "reverb": "cave", "ambient": "cave"}]}]})"));
    w.FindByName("Later")->Find<engine::AudioSource>()->otherClips = {"laugh2", "laugh"};  // as a script gives them
    using Clip = std::pair<std::string, float>;
    EXPECT_EQ(ClipsOf(w, 12.0f), (std::vector<Clip>{{"door_open", 2.0f}, {"laugh", 1.0f}, {"laugh2", 1.0f}, {"ambient_cave", 12.0f}}));
}

// The maker hands over the same clips the synthesiser makes; a clip wanted at once is made next
// and waited for; what is dropped is never handed over.
TEST(Synth, TheClipMakerHandsOverWhatItWasAskedForWantedFirst) {
    unsigned slots[4] = {};
    std::vector<std::pair<std::string, std::vector<int16_t>>> got;
    const ClipMaker::Receive receive = [&](const ClipMaker::Order& o, SynthClip&& c) {
        *o.into = static_cast<unsigned>(got.size() + 1);
        got.emplace_back(o.clip, std::move(c.samples));
    };
    const auto at = [&](const std::string& clip) {
        return static_cast<size_t>(std::find_if(got.begin(), got.end(), [&](const auto& g) { return g.first == clip; }) - got.begin());
    };
    ClipMaker maker;
    maker.Ask({"music", 300, &slots[0]});
    maker.Ask({"click", 1, &slots[1]});
    maker.Ask({"chime", 20, &slots[2]});
    EXPECT_FALSE(maker.Await("chime", 10, receive));  // another length was asked for
    ASSERT_TRUE(maker.Await("chime", 20, receive));
    ASSERT_LT(at("chime"), got.size());
    EXPECT_GT(at("click"), at("chime"));  // asked for before it, made after it
    ASSERT_TRUE(maker.Await("click", 1, receive));
    maker.Collect(receive);
    if (got.size() < 3) ASSERT_TRUE(maker.Await("music", 300, receive));
    EXPECT_EQ(got[at("click")].second, SynthesizeClip("click", 0.1f).samples);
    EXPECT_EQ(got[at("chime")].second, SynthesizeClip("chime", 2.0f).samples);
    EXPECT_EQ(got[at("music")].second, SynthesizeClip("music", 30.0f).samples);
    std::vector<unsigned> handed(slots, slots + 3);
    std::sort(handed.begin(), handed.end());
    EXPECT_EQ(handed, (std::vector<unsigned>{1, 2, 3}));  // each where it was asked to go
    EXPECT_FALSE(maker.Await("chime", 20, receive));     // handed over already

    maker.Ask({"music", 300, &slots[3]});
    maker.Drop();
    EXPECT_FALSE(maker.Await("music", 300, receive));
    maker.Collect(receive);
    EXPECT_EQ(got.size(), 3u);
    EXPECT_EQ(slots[3], 0u);
}

TEST(Sprites, WordsOfTheNameChooseBackingAndSymbol) {
    struct Case {
        const char* name;
        SpriteBase base;
        SpriteSymbol symbol;
    };
    // The three spellings of the locked level show that underscores, capitals and spaces all
    // separate words, and that word order does not matter. A name with no familiar word, such as
    // mystery, falls back to a plain panel.
    const Case cases[] = {
        {"", SpriteBase::Solid, SpriteSymbol::None},
        {"level_locked", SpriteBase::Panel, SpriteSymbol::Lock},
        {"LevelLocked", SpriteBase::Panel, SpriteSymbol::Lock},
        {"locked level", SpriteBase::Panel, SpriteSymbol::Lock},
        {"chapter_unlocked", SpriteBase::Panel, SpriteSymbol::None},  // "unlock" is read before "lock"
        {"btn_reward_ad", SpriteBase::Panel, SpriteSymbol::Film},
        {"bg_loading", SpriteBase::Panel, SpriteSymbol::None},         // "loading" is not "ad"
        {"coin_icon", SpriteBase::None, SpriteSymbol::Coin},
        {"round_play", SpriteBase::Disc, SpriteSymbol::Play},
        {"progress_bar", SpriteBase::Bar, SpriteSymbol::None},
        {"black", SpriteBase::Solid, SpriteSymbol::None},
        {"vignette", SpriteBase::None, SpriteSymbol::Vignette},
        {"mystery", SpriteBase::Panel, SpriteSymbol::None},
    };
    for (const Case& c : cases) {
        const SpriteLook look = LookOf(c.name);
        EXPECT_EQ(look.base, c.base) << c.name;
        EXPECT_EQ(look.symbol, c.symbol) << c.name;
    }
}

// Every symbol draws a shape of its own inside the square and leaves the corners clear (the
// vignette is the other way round).
TEST(Sprites, EverySymbolDrawsInsideItsSquare) {
    // Runs up to Count, so a symbol added before it is tested without a change here. Value 0 is
    // left out.
    for (int s = 1; s < static_cast<int>(SpriteSymbol::Count); ++s) {
        const auto symbol = static_cast<SpriteSymbol>(s);
        const Picture p = DrawSymbol(symbol, 64);
        ASSERT_EQ(p.rgba.size(), 64u * 64u * 4u);
        int covered = 0;
        // Alpha is the fourth byte of each pixel, hence the start at 3. Only pixels more than half
        // opaque count as covered.
        for (size_t i = 3; i < p.rgba.size(); i += 4) covered += p.rgba[i] > 128;
        const int corner = p.rgba[3];
        const int middle = p.rgba[(32 * 64 + 32) * 4 + 3];
        SCOPED_TRACE(s);
        // Between 102 and 3686 of the 4096 pixels must be covered, which rules out both a blank
        // picture and a filled square.
        EXPECT_GT(covered, 64 * 64 / 40);
        EXPECT_LT(covered, 64 * 64 * 9 / 10);
        if (symbol == SpriteSymbol::Vignette) {
            EXPECT_GT(corner, middle);
        } else {
            EXPECT_EQ(corner, 0);
        }
    }
}

}  // namespace
