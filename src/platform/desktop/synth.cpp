// The clip synthesiser: small building blocks (noise, oscillators, resonators, envelopes) and one
// recipe per clip name.
#include "desktop/synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace desktop {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Each byte is mixed in before the multiply, so the order of letters matters and "ab" and "ba"
// give different seeds. The arithmetic is unsigned and wraps by design. SynthesizeClip seeds its
// noise from this, so changing a constant here changes the sound of every clip that draws on the
// generator.
uint64_t Hash(std::string_view s) {
    uint64_t h = 1469598103934665603ull;
    for (char c : s) h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    return h;
}

// Small, fast and repeatable.
class Rng {
public:
    // A state of zero would stay zero through the shifts and xors below and give the same number
    // for ever, so a zero seed is swapped for a fixed non-zero one.
    explicit Rng(uint64_t seed) : s_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    // Each call moves the state on, so a recipe's sound depends on how many draws came before it.
    // Adding, removing or reordering a draw changes all the noise that follows in that clip.
    uint32_t Next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 7;
        s_ ^= s_ << 17;
        return static_cast<uint32_t>(s_ >> 16);
    }
    // Keeping 24 bits lets a float hold the number exactly, so the result stays below 1: the
    // largest is 16777215 / 16777216.
    float Uniform() { return static_cast<float>(Next() & 0xFFFFFF) / 16777216.0f; }  // 0..1
    float Noise() { return Uniform() * 2.0f - 1.0f; }                                // -1..1
    float Range(float a, float b) { return a + (b - a) * Uniform(); }

private:
    uint64_t s_;
};

// The output moves a fixed share of the way towards the input on each call, so it must be called
// once per sample, in order. At 320 Hz and 22050 samples a second, a is 1 - exp(-0.0912), about
// 0.087, so each sample closes about 9% of the gap. A steady input comes through at full level.
struct OnePole {  // low pass
    float a = 0, y = 0;
    OnePole(float cutoffHz, int rate) { a = 1.0f - std::exp(-kTwoPi * cutoffHz / static_cast<float>(rate)); }
    float operator()(float x) { return y += a * (x - y); }
};

// Two-pole resonator (band pass around `hz`); `q` sets the ring time.
struct Resonator {
    // y1 and y2 are the last two outputs, and the ring lives in them. Feed a resonator once per
    // sample, and give each sound its own, or one ring runs into the other.
    float b1 = 0, b2 = 0, y1 = 0, y2 = 0, gain = 1;
    Resonator(float hz, float bandwidthHz, int rate) { Set(hz, bandwidthHz, rate); }
    // Changes the coefficients and leaves y1 and y2 alone, so Wind and Whisper can retune in
    // mid-sound without cutting the ring. A positive bandwidth keeps r below 1, which makes the
    // ring die away. At 60 Hz wide and 22050 samples a second r is about 0.9915, and the ring
    // falls to 37% in about 5 ms.
    void Set(float hz, float bandwidthHz, int rate) {
        const float r = std::exp(-kPi * bandwidthHz / static_cast<float>(rate));
        b1 = 2.0f * r * std::cos(kTwoPi * hz / static_cast<float>(rate));
        b2 = -r * r;
        gain = 1.0f - r;
    }
    float operator()(float x) {
        const float y = gain * x + b1 * y1 + b2 * y2;
        // The older output is moved along first; the other order would lose it and leave both
        // slots holding the new value.
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Falls to 37% after tau seconds. Negative time gives silence, so a caller can delay a sound by
// subtracting its start.
float Decay(float t, float tau) { return t < 0 ? 0.0f : std::exp(-t / tau); }
// Quick rise, exponential fall.
float Hit(float t, float attack, float tau) {
    // Silence before the start lets recipes place a hit with Hit(t - start, ...) and simply add it
    // in.
    if (t < 0) return 0.0f;
    // An attack of 0 does not reach this division, since t is at least 0 here and so is not below
    // it.
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}
// An S-shaped ramp from 0 to 1 with flat ends: 0.25 gives 0.156 and 0.5 gives 0.5. The clamp lets
// callers pass a scaled time as a gate; Smooth(u * 12) is fully open from u = 1/12 onwards.
float Smooth(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3 - 2 * x);
}

class Buffer {
public:
    // Holds at least one sample, however short the time asked for, so that size() - 1 in the
    // recipes cannot wrap round. The samples start silent.
    Buffer(float seconds, int rate) : rate_(rate), s_(static_cast<size_t>(std::max(1.0f, seconds * rate)), 0.0f) {}
    size_t size() const { return s_.size(); }
    float t(size_t i) const { return static_cast<float>(i) / static_cast<float>(rate_); }
    float& operator[](size_t i) { return s_[i]; }
    int rate() const { return rate_; }
    // Gives out the vector itself, not a copy; MakeLoop shortens the clip through it.
    std::vector<float>& data() { return s_; }

    // A feedback echo, for the rooms of the house.
    void Echo(float delaySeconds, float feedback, float mix) {
        const size_t d = static_cast<size_t>(delaySeconds * rate_);
        // With no delay an echo would feed on its own current sample, and one longer than the clip
        // would have nowhere to land, so both leave the sound as it is.
        if (d == 0 || d >= s_.size()) return;
        std::vector<float> wet(s_.size(), 0.0f);
        // The echo is built in its own buffer so that the dry sound stays unchanged while it is
        // read. Each repeat is the last one times feedback: with 0.35 and a mix of 0.5, a click of
        // 1 comes back at 0.175 and then at 0.061. The buffer does not grow, so repeats past its
        // end are cut off.
        for (size_t i = d; i < s_.size(); ++i) wet[i] = (s_[i - d] + wet[i - d]) * feedback;
        for (size_t i = 0; i < s_.size(); ++i) s_[i] += wet[i] * mix;
    }

private:
    int rate_;
    std::vector<float> s_;
};

// ---------------------------------------------------------------- recipes

void Click(Buffer& b, Rng& rng) {
    for (size_t i = 0; i < b.size(); ++i) {
        float t = b.t(i);
        // The noise dies faster than the tone, which leaves a bright tick with a short pitch
        // behind it: after 4 ms the tone is at 37% of its start and the noise at about 7%.
        b[i] = std::sin(kTwoPi * 2100 * t) * Decay(t, 0.004f) * 0.8f + rng.Noise() * Decay(t, 0.0015f) * 0.5f;
    }
}

// Stick-slip pulses ringing two wood resonances: a hinge that wants oil.
void Creak(Buffer& b, Rng& rng, float startRate, float endRate) {
    Resonator r1(880, 60, b.rate()), r2(2150, 110, b.rate()), r3(420, 40, b.rate());
    float phase = 0, wobble = 0;
    const float total = b.t(b.size() - 1);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = b.t(i);
        // Progress through the clip from 0 to 1. A one-sample buffer has a total of 0, and the
        // floor keeps that from being divided by.
        float u = t / std::max(0.001f, total);
        // A random walk that leaks 0.1% of itself per sample, so it wanders but is pulled back
        // towards 0. It makes the gaps between pulses uneven.
        wobble += (rng.Noise() * 0.02f - wobble * 0.001f);
        float rate = startRate + (endRate - startRate) * u + 12.0f * std::sin(kTwoPi * 1.3f * t) + wobble * 60.0f;
        // Phase counts pulses. At 28 pulses a second and 22050 samples a second it passes 1 about
        // every 788 samples. The floor of 5 keeps it moving forward even if the sine and the
        // wobble pull the rate below zero.
        phase += std::max(5.0f, rate) / b.rate();
        float x = 0;
        if (phase >= 1) {
            // Taking away 1, rather than setting 0, keeps the overshoot, so the pulse timing does
            // not drift.
            phase -= 1;
            x = 1.0f + rng.Noise() * 0.3f;
        }
        // Fades in over the first twelfth of the clip and out over the last sixth.
        float env = Smooth(u * 12) * Smooth((1 - u) * 6);
        b[i] = (r1(x) * 1.0f + r2(x) * 0.6f + r3(x) * 0.8f) * env * 9.0f;
    }
}

// A 52 Hz thud and a burst of dull noise start together, and the latch clicks 90 ms later. One
// noise draw per sample feeds both filters, and the latch filter runs from the start with its
// envelope applied to the output, so it is silent until its time comes.
void DoorClose(Buffer& b, Rng& rng) {
    OnePole lp(320, b.rate());
    Resonator latch(3200, 400, b.rate());
    for (size_t i = 0; i < b.size(); ++i) {
        float t = b.t(i);
        float n = rng.Noise();
        b[i] = std::sin(kTwoPi * 52 * t) * Hit(t, 0.004f, 0.12f) * 0.9f + lp(n) * Hit(t, 0.002f, 0.09f) * 2.2f +
               latch(n) * Hit(t - 0.09f, 0.001f, 0.015f) * 6.0f;
    }
    // The echo reads the finished samples, so it has to come after the loop.
    b.Echo(0.07f, 0.35f, 0.5f);
}

void DoorBreak(Buffer& b, Rng& rng) {
    OnePole lp(900, b.rate());
    Resonator crack(2600, 900, b.rate());
    std::vector<float> splinters;
    // The splinter times are drawn once, before the loop. Drawing them inside it would move the
    // cracks at each sample and turn them into plain noise.
    for (int k = 0; k < 14; ++k) splinters.push_back(rng.Range(0.02f, 0.7f));
    for (size_t i = 0; i < b.size(); ++i) {
        float t = b.t(i);
        float n = rng.Noise();
        float s = 0;
        for (float at : splinters) s += Hit(t - at, 0.001f, 0.012f);
        // Three layers: dull and raw noise for the blow, a 44 Hz boom whose phase is swung by up
        // to 2 radians at 11 Hz to make it shudder, and a crack at each splinter time. Splinters
        // that fall close together add up.
        b[i] = lp(n) * Hit(t, 0.002f, 0.25f) * 2.0f + n * Hit(t, 0.001f, 0.05f) * 0.6f +
               std::sin(kTwoPi * 44 * t + 2 * std::sin(kTwoPi * 11 * t)) * Hit(t, 0.003f, 0.22f) +
               crack(n) * s * 5.0f;
    }
    b.Echo(0.11f, 0.4f, 0.45f);
}

// Voiced "ha" syllables through two formants, with the house's echo.
void Laugh(Buffer& b, Rng& rng, bool deep) {
    const int syllables = deep ? 7 : 6;
    const float spacing = deep ? 0.24f : 0.17f;
    const float f0Start = deep ? 175.0f : 330.0f, f0End = deep ? 118.0f : 255.0f;
    Resonator f1(deep ? 650.0f : 850.0f, 90, b.rate()), f2(deep ? 1050.0f : 1350.0f, 120, b.rate());
    Resonator f3(2600, 200, b.rate());
    OnePole breath(2500, b.rate());
    float phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = b.t(i);
        // The pitch glides down over the nominal length of the syllables, 7 * 0.24 = 1.68 s for
        // the deep laugh, then holds its end value while the echo dies.
        float u = std::clamp(t / (spacing * syllables), 0.0f, 1.0f);
        float f0 = f0Start + (f0End - f0Start) * u + 6.0f * std::sin(kTwoPi * 5.5f * t);
        phase += f0 / b.rate();
        if (phase >= 1) phase -= 1;
        // A lopsided triangle in place of a voice: it rises over the first 40% of the cycle and
        // falls over the rest, from -1 to 1. At phase 0.4 it is 1 and at phase 0.7 it is back to
        // 0.
        float glottal = (phase < 0.4f ? phase / 0.4f : (1 - phase) / 0.6f) * 2 - 1;
        float env = 0;
        for (int k = 0; k < syllables; ++k) {
            // The gaps widen and the syllables weaken as the laugh runs out. The deep laugh's last
            // one, k = 6, starts at 6 * 0.24 * 1.24 = 1.79 s with 52% of the first one's strength.
            float st = t - k * spacing * (1.0f + 0.04f * k);
            env += Hit(st, 0.018f, deep ? 0.11f : 0.075f) * (1.0f - 0.08f * k);
        }
        float voice = f1(glottal) * 1.0f + f2(glottal) * 0.7f + f3(glottal) * 0.25f + breath(rng.Noise()) * 0.06f;
        b[i] = voice * env * 3.5f;
    }
    b.Echo(deep ? 0.16f : 0.12f, 0.45f, 0.6f);
}

void BatDeath(Buffer& b, Rng& rng) {
    float phase = 0;
    OnePole lp(260, b.rate());
    for (size_t i = 0; i < b.size(); ++i) {
        float t = b.t(i);
        float s = 0;
        for (float at : {0.0f, 0.25f}) {
            float st = t - at;
            // Each squeak lasts 0.22 s and the second starts at 0.25 s, so they do not overlap and
            // can share one phase.
            if (st < 0 || st > 0.22f) continue;
            float f = 4600 - 2600 * (st / 0.22f);
            // The pitch slides from 4600 to 2000 Hz, so the phase is summed step by step; sin(f *
            // t) with a moving f would sweep too far.
            phase += f / b.rate();
            s += std::sin(kTwoPi * phase) * Hit(st, 0.005f, 0.08f) * (0.6f + 0.4f * std::sin(kTwoPi * 45 * st));
        }
        b[i] = s * 0.8f + lp(rng.Noise()) * Hit(t - 0.42f, 0.003f, 0.05f) * 2.0f;
    }
}

// An old bell ringer: two bells struck 25 times a second, two seconds on, two off.
void Phone(Buffer& b) {
    const float period = 4.0f;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = b.t(i);
        float ct = std::fmod(t, period);
        // Opens in 25 ms and closes in the 25 ms before the two-second mark. After that the second
        // factor is clamped to 0, so the clip ends in silence.
        float gate = Smooth(ct * 40) * Smooth((2.0f - ct) * 40);
        float strike = std::fmod(ct, 0.04f);
        float bell = std::sin(kTwoPi * 1150 * t) * 0.55f + std::sin(kTwoPi * 1480 * t) * 0.4f +
                     std::sin(kTwoPi * 2875 * t) * 0.12f;
        // The bells fade between strikes but keep 35% of their level, so the ring is a trill and
        // not separate taps.
        b[i] = bell * (0.35f + 0.65f * Decay(strike, 0.012f)) * gate * 0.8f;
    }
}

void Chime(Buffer& b) {
    const float ratios[] = {1.0f, 2.76f, 5.40f, 8.93f};
    const float gains[] = {1.0f, 0.5f, 0.25f, 0.12f};
    // The partials are not whole multiples of the note, which is what makes it sound like struck
    // metal. Higher ones die sooner, with decay times of 0.9, 0.45, 0.3 and 0.225 s.
    struct Note { float at, hz; };
    const Note notes[] = {{0.0f, 1318.5f}, {0.14f, 1046.5f}};
    for (size_t i = 0; i < b.size(); ++i) {
        float t = b.t(i);
        float s = 0;
        for (const Note& n : notes) {
            float st = t - n.at;
            if (st < 0) continue;
            for (int k = 0; k < 4; ++k)
                s += std::sin(kTwoPi * n.hz * ratios[k] * st) * gains[k] * Hit(st, 0.002f, 0.9f / (1 + k));
        }
        b[i] = s * 0.5f;
    }
}

// The house at night: low fifths that breathe, wind, and a far whistle. Loops every 16 seconds;
// every frequency and slow movement fits a whole number of times into the loop.
void Music(Buffer& b, Rng& rng, float loopSeconds, float transpose) {
    OnePole windLp(380, b.rate());
    Resonator whistle(1, 1, b.rate());
    // Over 16 seconds at a transpose of 1 these make 880, 884, 1320, 1760 and 2093 whole cycles.
    // The first two are 0.25 Hz apart and beat against each other once in 4 seconds. Choose new
    // values by the same sum.
    const float base[] = {55.0f, 55.25f, 82.5f, 110.0f, 130.8125f};
    const float gains[] = {0.5f, 0.45f, 0.3f, 0.18f, 0.08f};
    for (size_t i = 0; i < b.size(); ++i) {
        float t = b.t(i);
        float breath = 0.6f + 0.4f * std::sin(kTwoPi * t / loopSeconds * 2.0f);
        float s = 0;
        for (int k = 0; k < 5; ++k) {
            float f = base[k] * transpose;
            // a few odd harmonics for a reedy drone
            s += (std::sin(kTwoPi * f * t) + 0.3f * std::sin(kTwoPi * 3 * f * t) + 0.12f * std::sin(kTwoPi * 5 * f * t)) *
                 gains[k];
        }
        s *= breath * 0.5f;
        float gust = 0.5f + 0.5f * std::sin(kTwoPi * t / loopSeconds * 3.0f + 1.0f);
        s += windLp(rng.Noise()) * 1.4f * gust;
        // The whistle is heard in the first half of the loop. Negative halves of the sine must be
        // cut before the power, because an even power would turn them positive. The sixth power
        // narrows the swell: half height becomes 0.016.
        float swell = std::pow(std::max(0.0f, std::sin(kTwoPi * t / loopSeconds)), 6.0f);
        s += std::sin(kTwoPi * 880.0f * t + 3.0f * std::sin(kTwoPi * 0.25f * t)) * swell * 0.06f;
        b[i] = s;
    }
}

void Cutscene(Buffer& b, Rng& rng, bool heartbeatAlways) {
    OnePole rumble(110, b.rate());
    const float notes[] = {49.0f, 55.0f, 58.27f, 65.41f};
    const float root = notes[rng.Next() % 4];
    // The draw comes before the flag is tested, so the generator moves on by the same amount
    // either way. With the flag first, the draw would be skipped and the rumble would change.
    const bool heartbeat = rng.Next() % 2 == 0 || heartbeatAlways;
    const float total = b.t(b.size() - 1);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = b.t(i);
        float u = t / std::max(0.001f, total);
        // Reaches full height at about 77% of the clip. The tritone below uses its square, so it
        // lags: at a rise of 0.5 it has a quarter of its strength.
        float rise = Smooth(u * 1.3f);
        float s = std::sin(kTwoPi * root * t) * 0.5f + std::sin(kTwoPi * root * 1.5f * t) * 0.25f * rise +
                  std::sin(kTwoPi * root * 1.414f * t) * 0.2f * rise * rise +  // the tritone creeps in
                  rumble(rng.Noise()) * 2.5f;
        if (heartbeat) {
            // A pair of knocks every 0.9 s, the second 0.22 s after the first and softer.
            float bt = std::fmod(t, 0.9f);
            s += std::sin(kTwoPi * 48 * t) * (Hit(bt, 0.004f, 0.06f) + 0.7f * Hit(bt - 0.22f, 0.004f, 0.06f)) * 0.8f;
        }
        b[i] = s * (0.3f + 0.7f * rise) * Smooth((1 - u) * 10) * Smooth(u * 20);
    }
}

// Wind round the house: noise through a slowly wandering resonance.
void Wind(Buffer& b, Rng& rng, float loopSeconds) {
    Resonator howl(400, 120, b.rate());
    OnePole body(300, b.rate());
    for (size_t i = 0; i < b.size(); ++i) {
        float t = b.t(i);
        float sweep = 380 + 220 * std::sin(kTwoPi * t / loopSeconds * 2) + 90 * std::sin(kTwoPi * t / loopSeconds * 5 + 1);
        // Retuning costs an exp and a cos, so it is done once in 64 samples, about 3 ms at 22050 a
        // second. Sample 0 is included, so the constructor's tuning is not heard.
        if (i % 64 == 0) howl.Set(sweep, 60, b.rate());
        float n = rng.Noise();
        float gust = 0.55f + 0.45f * std::sin(kTwoPi * t / loopSeconds * 3 + 0.5f);
        b[i] = (howl(n) * 6.0f + body(n) * 1.2f) * gust;
    }
}

// Breath shaped by a mouth that says nothing clear.
void Whisper(Buffer& b, Rng& rng) {
    Resonator f1(700, 200, b.rate()), f2(1800, 300, b.rate()), f3(3000, 500, b.rate());
    const float total = b.t(b.size() - 1);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = b.t(i);
        float n = rng.Noise();
        if (i % 256 == 0) f2.Set(1500 + 600 * std::sin(kTwoPi * 2.3f * t), 300, b.rate());
        float syll = 0.5f + 0.5f * std::sin(kTwoPi * 3.1f * t);
        // Squaring syll sharpens the gaps between syllables, and the half sine over the whole clip
        // brings both ends to silence.
        b[i] = (f1(n) + f2(n) * 0.8f + f3(n) * 0.4f) * syll * syll * std::sin(kPi * t / std::max(0.01f, total)) * 3.0f;
    }
    b.Echo(0.13f, 0.4f, 0.5f);
}

void Scream(Buffer& b, Rng& rng) {
    Resonator f1(900, 150, b.rate()), f2(2300, 250, b.rate());
    float phase = 0;
    const float total = b.t(b.size() - 1);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = b.t(i);
        float u = t / std::max(0.01f, total);
        // Without the 7 Hz tremble the pitch climbs from 520 to about 713 Hz in the first third,
        // then sinks to 580 at the end.
        float f0 = 520 + 260 * Smooth(u * 3) - 200 * u + 25 * std::sin(kTwoPi * 7 * t);
        phase += f0 / b.rate();
        if (phase >= 1) phase -= 1;
        float x = (phase * 2 - 1) + rng.Noise() * 0.3f;
        b[i] = (f1(x) + f2(x) * 0.7f) * Hit(t, 0.05f, total * 0.5f) * 3.0f;
    }
    b.Echo(0.15f, 0.45f, 0.6f);
}

// How a foot sounds on each kind of floor: the body of the step (low-passed noise and a thump),
// the grit on top, and what rings after it.
struct Surface {
    float body;       // low pass of the step's noise, Hz
    float thump;      // Hz of the heel's thud
    float thumpGain;
    float grit;       // gain of the bright scrape
    float gritCutoff;
    float ringHz, ringWidth, ringGain;  // boards creak, metal rings; 0: nothing rings
    float tau;        // how long the step lasts
};

// The values are given in the order of the struct's fields, so a field added in the middle shifts
// every row. Other names, the empty one included, get the last row, which the plain footsteps use.
// A surface added here must also be added to the list in Find, or its clip is not reached.
Surface SurfaceNamed(std::string_view s) {
    if (s == "wood") return {420, 95, 0.9f, 0.25f, 1600, 240, 40, 5.0f, 0.05f};
    if (s == "stone") return {1400, 60, 0.35f, 0.8f, 4200, 0, 0, 0, 0.03f};
    if (s == "earth") return {300, 55, 0.8f, 0.15f, 900, 0, 0, 0, 0.06f};
    if (s == "grass") return {2400, 50, 0.25f, 1.1f, 5200, 0, 0, 0, 0.09f};
    if (s == "metal") return {900, 70, 0.5f, 0.4f, 3000, 1250, 25, 9.0f, 0.04f};
    if (s == "fabric") return {220, 60, 0.6f, 0.05f, 700, 0, 0, 0, 0.05f};
    return {500, 70, 0.7f, 0.35f, 1800, 0, 0, 0, 0.05f};
}

// The variant, 0 to 3, shifts filter, thump and timing a little so that steps in a row differ. For
// variant 3 the toe lands 0.035 + 0.024 = 0.059 s after the heel.
void Footstep(Buffer& b, Rng& rng, int variant, const Surface& f) {
    OnePole lp(f.body + 120.0f * variant, b.rate());
    OnePole lp2(f.gritCutoff, b.rate());
    OnePole hpBase(200.0f, b.rate());  // takes the low end off the grit
    // Surfaces that do not ring have zeros here; the floors keep the filter's numbers valid, and
    // ringGain of 0 keeps it from being used.
    Resonator ring(std::max(1.0f, f.ringHz * (1.0f + 0.04f * variant)), std::max(1.0f, f.ringWidth), b.rate());
    const float thump = f.thump + 6.0f * variant;
    const float second = 0.035f + 0.008f * variant;  // heel, then toe
    for (size_t i = 0; i < b.size(); ++i) {
        float t = b.t(i);
        float n = rng.Noise();
        float env = Hit(t, 0.003f, f.tau) + 0.55f * Hit(t - second, 0.004f, f.tau * 0.9f);
        float bright = lp2(n);
        // Taking the low-passed part away from the bright noise leaves what lies above about 200
        // Hz.
        float grit = (bright - hpBase(bright)) * env * f.grit;
        float s = lp(n) * env * 1.6f + std::sin(kTwoPi * thump * t) * Hit(t, 0.002f, 0.035f) * f.thumpGain + grit;
        // The envelope goes on the filter's input, not its output, so the board or the metal rings
        // on after the step has ended.
        if (f.ringGain > 0) s += ring(n * env) * f.ringGain;
        b[i] = s;
    }
}

// ---- ambient beds: each loops every `loop` seconds, quiet enough to sit under everything

// The house settling: a low draught, a far creak now and then, the odd tick of the timbers.
void AmbientHouse(Buffer& b, Rng& rng, float loop) {
    Resonator draught(180, 90, b.rate());
    OnePole low(120, b.rate());
    for (size_t i = 0; i < b.size(); ++i) {
        float t = b.t(i);
        float n = rng.Noise();
        float swell = 0.6f + 0.4f * std::sin(kTwoPi * t / loop * 2 + 0.7f);
        b[i] = (draught(n) * 3.0f + low(n) * 1.5f) * swell * 0.05f;  // under the creaks
    }
    // A few creaks, each a short stick-slip ring of the boards.
    const int creaks = 4;
    for (int k = 0; k < creaks; ++k) {
        // One creak falls in each quarter of the loop. With 12 seconds the last starts by 10.8 s
        // and ends by 11.7 s, before the seam.
        const float at = loop * (k + rng.Range(0.1f, 0.6f)) / creaks;
        const float length = rng.Range(0.4f, 0.9f);
        Buffer c(length, b.rate());
        Creak(c, rng, rng.Range(20, 35), rng.Range(40, 70));
        const size_t start = static_cast<size_t>(at * b.rate());
        // The tiny start value keeps the division below valid even if a creak came out silent.
        float peak = 1e-6f;
        for (float v : c.data()) peak = std::max(peak, std::fabs(v));
        const float gain = rng.Range(0.5f, 1.0f) / peak;  // a creak stands out of the draught
        for (size_t i = 0; i < c.size() && start + i < b.size(); ++i) b[start + i] += c[i] * gain;
    }
    for (int k = 0; k < 7; ++k) {  // ticks
        const float at = rng.Range(0.0f, loop);
        const size_t start = static_cast<size_t>(at * b.rate());
        Resonator tick(rng.Range(900, 1600), 120, b.rate());
        for (size_t i = 0; i < 2000 && start + i < b.size(); ++i) {
            float t = static_cast<float>(i) / b.rate();
            b[start + i] += tick(rng.Noise() * Hit(t, 0.001f, 0.004f)) * 1.5f;
        }
    }
}

// Water dripping into pools in the dark, over a low rumble of the rock.
void AmbientCave(Buffer& b, Rng& rng, float loop) {
    OnePole rumble(70, b.rate());
    for (size_t i = 0; i < b.size(); ++i) b[i] = rumble(rng.Noise()) * 0.5f;
    const int drips = 14;
    for (int k = 0; k < drips; ++k) {
        // A drip lasts 0.25 s, so starting at least 0.3 s before the end of the loop keeps it
        // clear of the seam.
        const float at = rng.Range(0.0f, loop - 0.3f);
        const float pitch = rng.Range(700, 1500);
        const float gain = rng.Range(0.15f, 0.4f);
        const size_t start = static_cast<size_t>(at * b.rate());
        float phase = 0;
        for (size_t i = 0; i < static_cast<size_t>(0.25f * b.rate()) && start + i < b.size(); ++i) {
            float t = static_cast<float>(i) / b.rate();
            float f = pitch * (1.0f + 0.9f * std::exp(-t / 0.01f));  // the plink falls as the drop lands
            phase += f / b.rate();
            b[start + i] += std::sin(kTwoPi * phase) * Hit(t, 0.0015f, 0.04f) * gain;
        }
    }
}

// Outside at night: crickets chirping in pulses, a soft wind in the grass.
void AmbientNight(Buffer& b, Rng& rng, float loop) {
    OnePole grass(900, b.rate());
    OnePole grassLow(200, b.rate());
    struct Cricket { float hz, rate, offset, gain; };
    Cricket crickets[3];
    // A rate drawn as 1.7 becomes round(20.4) / 12 = 1.667 groups a second. Offsets lie between
    // 0.35 and 0.65 while chirps sound below 0.25, so each cricket is silent at the start. The
    // braces fix the order of the draws from left to right.
    for (Cricket& c : crickets) {
        // Whole numbers of chirp groups per loop, and none under way at the seam, keep it clean.
        c = {rng.Range(3800, 5200), std::round(rng.Range(1.4f, 2.2f) * loop) / loop, rng.Range(0.35f, 0.65f),
             rng.Range(0.25f, 0.5f)};
    }
    for (size_t i = 0; i < b.size(); ++i) {
        float t = b.t(i);
        float n = rng.Noise();
        float g = grass(n);
        float wind = (g - grassLow(g)) * (0.65f + 0.35f * std::sin(kTwoPi * t / loop + 1.3f)) * 0.6f;
        float s = wind;
        for (const Cricket& c : crickets) {
            float group = std::fmod(t * c.rate + c.offset, 1.0f);  // a group of three chirps
            // The sounding quarter of a group spans 0.25 * 12 = 3 chirps. Each opens over its
            // first sixth and closes over its last third.
            float chirp = std::fmod(group * 12.0f, 1.0f);
            float gate = group < 0.25f ? Smooth(chirp * 6) * Smooth((1 - chirp) * 3) : 0.0f;
            s += std::sin(kTwoPi * c.hz * t) * gate * c.gain * 0.3f;
        }
        b[i] = s;
    }
}

// One beat, lub then dub, low and felt more than heard; the loop's pitch sets the pace.
void Heartbeat(Buffer& b) {
    // The first beat waits 20 ms and the second has died away well before the one-second clip
    // ends, so it can loop without MakeLoop.
    for (size_t i = 0; i < b.size(); ++i) {
        float t = b.t(i);
        float lub = std::sin(kTwoPi * 52 * t) * Hit(t - 0.02f, 0.006f, 0.07f);
        float dub = std::sin(kTwoPi * 64 * t) * Hit(t - 0.30f, 0.006f, 0.06f) * 0.7f;
        b[i] = (lub + dub) * (1.0f + 0.3f * std::sin(kTwoPi * 110 * t));
    }
}

// Leathery wing beats and a thin squeak now and then.
void BatFlutter(Buffer& b, Rng& rng, float loop) {
    OnePole lp(1400, b.rate());
    const float beats = std::round(9.0f * loop) / loop;  // flaps per second, whole per loop
    float phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = b.t(i);
        float flap = std::fmod(t * beats, 1.0f);
        float s = lp(rng.Noise()) * Hit(flap, 0.01f, 0.03f) * 1.4f;
        // The squeak comes twice per loop. In a 2-second loop that is at 0.3 to 0.42 s of each
        // second, with the pitch falling from 5200 to 3800 Hz.
        float sq = std::fmod(t, loop / 2);
        if (sq > 0.3f && sq < 0.42f) {
            float u = (sq - 0.3f) / 0.12f;
            phase += (5200 - 1400 * u) / b.rate();
            s += std::sin(kTwoPi * phase) * std::sin(kPi * u) * 0.35f;
        }
        b[i] = s;
    }
}

void Swell(Buffer& b, Rng& rng) {
    OnePole lp(240, b.rate());
    const float total = b.t(b.size() - 1);
    for (size_t i = 0; i < b.size(); ++i) {
        float u = b.t(i) / std::max(0.001f, total);
        b[i] = lp(rng.Noise()) * std::sin(kPi * u) * 2.0f;
    }
}

// Folds the extra tail onto the head, so the clip loops without a click.
void MakeLoop(Buffer& b, size_t loopSamples) {
    // The buffer must hold at least loopSamples, or the unsigned subtraction wraps. A 12.5 s
    // buffer at 22050 samples a second with a 12 s loop leaves a fade of 11025 samples. Sample 0
    // becomes the one that followed the last kept sample, so the jump back carries straight on;
    // the mix then moves over to the real head. The tail is read here, so it is cut off
    // afterwards.
    auto& s = b.data();
    const size_t fade = s.size() - loopSamples;
    for (size_t i = 0; i < fade; ++i) {
        float w = static_cast<float>(i) / static_cast<float>(fade);
        s[i] = s[i] * w + s[loopSamples + i] * (1 - w);
    }
    s.resize(loopSamples);
}

enum class Recipe {
    Click, Footstep, SurfaceStep, Heartbeat, BatFlutter, AmbientHouse, AmbientCave, AmbientNight, DoorOpen, DoorClose, Laugh, Laugh2, DoorBreak, BatDeath, Phone, Chime, Music, MenuMusic, Wind,
    Cutscene, CutsceneHeartbeat, CutsceneWhisper, CutsceneScream, CutsceneWind, Unknown
};

// Expects a lower-case name; both callers lower it first.
Recipe Find(const std::string& n) {
    if (n == "music") return Recipe::Music;
    if (n == "click") return Recipe::Click;
    if (n.size() == 9 && n.compare(0, 8, "footstep") == 0 && n[8] >= '1' && n[8] <= '4') return Recipe::Footstep;
    if (n.size() > 6 && n.compare(0, 5, "step_") == 0 && n.back() >= '1' && n.back() <= '4') {
        // Drops "step_" and the digit: "step_wood2" has 10 letters, so 4 are taken from the fifth
        // on, giving "wood". The size check above leaves room for at least one letter.
        const std::string_view surface = std::string_view(n).substr(5, n.size() - 6);
        for (std::string_view known : {"wood", "stone", "earth", "grass", "metal", "fabric"})
            if (surface == known) return Recipe::SurfaceStep;
        return Recipe::Unknown;
    }
    if (n == "heartbeat") return Recipe::Heartbeat;
    if (n == "bat_flutter") return Recipe::BatFlutter;
    if (n == "ambient_house") return Recipe::AmbientHouse;
    if (n == "ambient_cave") return Recipe::AmbientCave;
    if (n == "ambient_night") return Recipe::AmbientNight;
    if (n == "door_open") return Recipe::DoorOpen;
    if (n == "door_close") return Recipe::DoorClose;
    if (n == "laugh") return Recipe::Laugh;
    if (n == "laugh2") return Recipe::Laugh2;
    if (n == "door_break") return Recipe::DoorBreak;
    if (n == "bat_death") return Recipe::BatDeath;
    if (n == "phone") return Recipe::Phone;
    if (n == "chime") return Recipe::Chime;
    if (n == "menu_music") return Recipe::MenuMusic;
    if (n == "wind_howl") return Recipe::Wind;
    if (n == "cutscene_heartbeat") return Recipe::CutsceneHeartbeat;
    if (n == "cutscene_whisper") return Recipe::CutsceneWhisper;
    if (n == "cutscene_scream") return Recipe::CutsceneScream;
    if (n == "cutscene_wind") return Recipe::CutsceneWind;
    // Must stay below the four special cutscene names, since it would match them too.
    if (n.rfind("cutscene_", 0) == 0) return Recipe::Cutscene;
    return Recipe::Unknown;
}

}  // namespace

bool KnownClip(std::string_view name) { return Find(Lower(name)) != Recipe::Unknown; }

SynthClip SynthesizeClip(std::string_view name, float lengthSeconds, int sampleRate) {
    const std::string n = Lower(name);
    const Recipe recipe = Find(n);
    // Seeded from the lower-case name, so the spelling's case does not change the sound.
    Rng rng(Hash(n));
    // Clamping would let NaN through, and it would then reach the buffer's size, so odd lengths
    // become one second first.
    if (!std::isfinite(lengthSeconds)) lengthSeconds = 1.0f;
    const float fill = std::clamp(lengthSeconds, 0.05f, kMaxClipSeconds);
    SynthClip clip;
    clip.sampleRate = sampleRate;

    auto make = [&](float seconds) { return Buffer(seconds, sampleRate); };
    // A stand-by buffer, replaced in each case below.
    Buffer b = make(1);
    switch (recipe) {
        case Recipe::Click: b = make(0.05f); Click(b, rng); break;
        case Recipe::Footstep: b = make(0.25f); Footstep(b, rng, n[8] - '1', SurfaceNamed("")); break;
        case Recipe::SurfaceStep:
            b = make(0.25f);
            Footstep(b, rng, n.back() - '1', SurfaceNamed(std::string_view(n).substr(5, n.size() - 6)));
            break;
        case Recipe::Heartbeat: b = make(1.0f); Heartbeat(b); clip.loops = true; break;
        case Recipe::BatFlutter:
        case Recipe::AmbientHouse:
        case Recipe::AmbientCave:
        case Recipe::AmbientNight: {
            const float loop = recipe == Recipe::BatFlutter ? 2.0f : 12.0f, fade = 0.5f;
            // The extra half second is the tail that MakeLoop folds back into the head.
            b = make(loop + fade);
            if (recipe == Recipe::BatFlutter) BatFlutter(b, rng, loop);
            else if (recipe == Recipe::AmbientHouse) AmbientHouse(b, rng, loop);
            else if (recipe == Recipe::AmbientCave) AmbientCave(b, rng, loop);
            else AmbientNight(b, rng, loop);
            MakeLoop(b, static_cast<size_t>(loop * sampleRate));
            clip.loops = true;
            break;
        }
        case Recipe::DoorOpen: b = make(std::clamp(fill, 0.5f, 3.0f)); Creak(b, rng, 28, 70); break;
        case Recipe::DoorClose: b = make(0.7f); DoorClose(b, rng); break;
        case Recipe::Laugh: b = make(2.0f); Laugh(b, rng, false); break;
        case Recipe::Laugh2: b = make(2.8f); Laugh(b, rng, true); break;
        case Recipe::DoorBreak: b = make(1.4f); DoorBreak(b, rng); break;
        case Recipe::BatDeath: b = make(0.6f); BatDeath(b, rng); break;
        case Recipe::Phone: {
            const float loop = 4.0f;
            // No tail is needed here: the last two seconds are silent and the first sample is too.
            b = make(loop);
            Phone(b);
            clip.loops = true;
            break;
        }
        case Recipe::Chime: b = make(1.8f); Chime(b); break;
        case Recipe::Music:
        case Recipe::MenuMusic:
        case Recipe::Wind: {
            const float loop = recipe == Recipe::Wind ? 12.0f : 16.0f, fade = 0.5f;
            b = make(loop + fade);
            if (recipe == Recipe::Wind) Wind(b, rng, loop);
            else Music(b, rng, loop, recipe == Recipe::MenuMusic ? 1.5f : 1.0f);
            MakeLoop(b, static_cast<size_t>(loop * sampleRate));
            clip.loops = true;
            break;
        }
        case Recipe::Cutscene: b = make(fill); Cutscene(b, rng, false); break;
        case Recipe::CutsceneHeartbeat: b = make(fill); Cutscene(b, rng, true); break;
        case Recipe::CutsceneWhisper: b = make(std::min(fill, 4.0f)); Whisper(b, rng); break;
        case Recipe::CutsceneScream: b = make(std::clamp(fill, 0.8f, 2.5f)); Scream(b, rng); break;
        // The sweeps are fitted to the whole length, and the clip is not folded or marked as
        // looping.
        case Recipe::CutsceneWind: b = make(fill); Wind(b, rng, fill); break;
        case Recipe::Unknown: b = make(std::min(fill, 2.0f)); Swell(b, rng); break;
    }

    // Normalise: every clip peaks at the same level; the sources' volumes do the mixing.
    float peak = 0;
    for (float v : b.data()) peak = std::max(peak, std::fabs(v));
    const bool bed = recipe == Recipe::Music || recipe == Recipe::MenuMusic || recipe == Recipe::Wind ||
                     recipe == Recipe::AmbientHouse || recipe == Recipe::AmbientCave || recipe == Recipe::AmbientNight;
    const float target = bed ? 0.55f : 0.8f;
    // A clip that peaks at 2.0 with a target of 0.8 gets a gain of 0.4. One that is all but silent
    // is set to silence, where dividing would blow up its rounding noise.
    const float gain = peak > 1e-6f ? target / peak : 0.0f;
    clip.samples.reserve(b.size());
    for (float v : b.data())
        clip.samples.push_back(static_cast<int16_t>(std::lround(std::clamp(v * gain, -1.0f, 1.0f) * 32767.0f)));
    return clip;
}

}  // namespace desktop
