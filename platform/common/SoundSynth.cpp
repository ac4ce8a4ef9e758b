/*
 * Computes the game's sound effects and its looping tune from oscillators, filtered noise and
 * decaying envelopes, and packs samples as a WAV file. Synthesize picks a generator by name; each
 * builds a mono float buffer at SampleRate without caring about its level. Effects are then scaled
 * to a chosen peak and faded out, while the tune goes through a bass cut, scaling and a limiter
 * that treat the buffer as a loop, and gets no fade. Oscillators, filters and noise keep their
 * state in local variables, so a call leaves nothing behind for the next one. ToWav is a separate
 * last step for the finished samples.
 */
#include "platform/common/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace platform {
namespace {
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
constexpr float kRate = static_cast<float>(SoundSynth::SampleRate);

// Rounds down to whole samples.
std::size_t Samples(float seconds) { return static_cast<std::size_t>(seconds * kRate); }
// Equal temperament: 69 is 440 Hz and each 12 steps double it, so 81 is 880 Hz. Fractions of a
// step work too.
float Midi(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// Deterministic noise: the same sounds on every run and machine.
class Noise {
public:
    float Next() {
        // Unsigned arithmetic wraps by definition, so the sequence is the same on every platform.
        _state = _state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly. Divided by 2^23 they span 0 to just under 2, and
        // after the subtraction -1 to just under 1.
        return static_cast<float>(_state >> 8) / 8388608.0f - 1.0f;
    }

private:
    // Every Noise starts from this seed, so sounds that use one share the same sequence.
    std::uint32_t _state = 0x12345678u;
};

// One-pole low-pass. Call it once per sample in order, since each result builds on the last; the
// cutoff in Hz may change from call to call.
class LowPass {
public:
    float Run(float x, float cutoff) {
        // The share of the distance to the input covered in one sample: 0 for a cutoff of 0,
        // nearing 1 as the cutoff rises.
        float a = 1.0f - std::exp(-kTau * cutoff / kRate);
        _y += a * (x - _y);
        return _y;
    }

private:
    float _y = 0;
};

// Chamberlin state-variable filter, band-pass output.
class BandPass {
public:
    float Run(float x, float centre, float damping) {
        // With the centre held to a sixth of the sample rate, f is at most 2 * sin(pi / 6) = 1,
        // which keeps the feedback loop from running away.
        float f = 2.0f * std::sin(std::numbers::pi_v<float> * std::min(centre, kRate / 6) / kRate);
        _low += f * _band;
        // The order matters: low is updated from the last band value, high from the new low, and
        // band from that high. Less damping gives a narrower, more ringing band.
        float high = x - _low - damping * _band;
        _band += f * high;
        return _band;
    }

private:
    float _low = 0, _band = 0;
};

// The phase is in cycles, not radians: 0 gives 1, 0.25 gives 0 and 0.5 gives -1. Whole cycles are
// dropped, so a growing phase can be passed as it is.
float Triangle(float phase) {
    float p = phase - std::floor(phase);
    return 4.0f * std::fabs(p - 0.5f) - 1.0f;
}

// A bell-like tone: a few harmonics that die away faster the higher they are.
float Bell(float f, float t, float decay) {
    // The outer decay applies to the overtones as well, so the second one fades with a time
    // constant of decay / 3. The 3.01 keeps the third slightly out of tune, as in a struck bell.
    return std::exp(-t / decay) * (std::sin(kTau * f * t) + 0.35f * std::sin(kTau * 2 * f * t) * std::exp(-t / (decay * 0.5f)) +
                                   0.12f * std::sin(kTau * 3.01f * f * t) * std::exp(-t / (decay * 0.3f)));
}

// A straight ramp from 0, so that a sound does not start with a jump.
float Attack(float t, float seconds) { return t < seconds ? t / seconds : 1.0f; }

void Normalize(std::vector<float>& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    // An empty or silent buffer has no peak to scale and would divide by zero.
    if (m <= 0) return;
    // A loudest sample of 2 with a peak of 0.5 scales everything by 0.25.
    for (float& v : s) v *= peak / m;
}

// Soft end so that no effect stops with a click.
void FadeOut(std::vector<float>& s, float seconds) {
    // A buffer shorter than the fade is faded over its whole length.
    std::size_t n = std::min(s.size(), Samples(seconds));
    // Runs backwards from the end: the last sample is multiplied by 0, the one before it by 1/n,
    // and so on.
    for (std::size_t i = 0; i < n; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

std::vector<float> Click() {
    std::vector<float> s(Samples(0.06f));
    for (std::size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        // Three sines with time constants of 4 to 12 ms. They all start at 0, so no attack ramp is
        // needed.
        s[i] = std::sin(kTau * 1400 * t) * std::exp(-t / 0.008f) + 0.5f * std::sin(kTau * 2900 * t) * std::exp(-t / 0.004f) +
               0.4f * std::sin(kTau * 650 * t) * std::exp(-t / 0.012f);
    }
    return s;
}

std::vector<float> CollectStar() {
    std::vector<float> s(Samples(0.55f));
    const float f1 = Midi(83), f2 = Midi(88);  // B5, E6
    for (std::size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float v = Bell(f1, t, 0.12f) * 0.8f;
        // The second note enters after 75 ms on its own clock, so it starts at the beginning of
        // its decay.
        if (t >= 0.075f) v += Bell(f2, t - 0.075f, 0.2f);
        s[i] = v * Attack(t, 0.002f);
    }
    return s;
}

std::vector<float> Kick() {
    std::vector<float> s(Samples(0.32f));
    Noise noise;
    BandPass crack;
    LowPass body;
    float phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        // The pitch drops from 165 Hz towards 55 Hz, most of it in the first 40 ms.
        float f = 55 + 110 * std::exp(-t / 0.04f);
        // With a moving frequency the phase has to be summed up sample by sample; f * t would bend
        // the pitch differently. The other sweeps here do the same.
        phase += f / kRate;
        float thump = std::sin(kTau * phase) * std::exp(-t / 0.09f);
        float n = noise.Next();
        float wood = crack.Run(n, 1600, 0.5f) * std::exp(-t / 0.025f) * 1.6f;
        // A few bits of debris after the hit.
        float debris = 0;
        // Three bursts at 45, 80 and 130 ms, each fading with a time constant of 12 ms.
        for (float at : {0.045f, 0.08f, 0.13f})
            if (t >= at) debris += body.Run(n, 2500) * std::exp(-(t - at) / 0.012f) * 0.5f;
        s[i] = (thump + wood + debris) * Attack(t, 0.001f);
    }
    return s;
}

std::vector<float> Jump() {
    std::vector<float> s(Samples(0.24f));
    float phase = 0;
    LowPass soften;
    for (std::size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        // Rises from 260 Hz towards 640 Hz, quickly at first.
        float f = 260 + 380 * (1 - std::exp(-t / 0.05f));
        phase += f / kRate;
        // Doubling the phase adds a sine an octave up that follows the sweep exactly.
        float v = Triangle(phase) * 0.7f + 0.3f * std::sin(kTau * phase * 2);
        s[i] = soften.Run(v, 3000) * Attack(t, 0.004f) * std::exp(-t / 0.08f);
    }
    return s;
}

std::vector<float> Unlock() {
    std::vector<float> s(Samples(1.1f));
    // A C major chord going up, from C5 to C6, one note every 70 ms.
    const float notes[] = {Midi(72), Midi(76), Midi(79), Midi(84)};
    for (std::size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float v = 0;
        for (int k = 0; k < 4; ++k) {
            float start = 0.07f * static_cast<float>(k);
            if (t < start) continue;
            float decay = k == 3 ? 0.45f : 0.2f;
            // The last note rings longer and is doubled by a copy 0.5% sharp; the two drift in and
            // out of step about five times a second, which makes it shimmer.
            v += Bell(notes[k], t - start, decay) + (k == 3 ? 0.5f * Bell(notes[k] * 1.005f, t - start, decay) : 0.0f);
        }
        s[i] = v * Attack(t, 0.002f);
    }
    return s;
}

std::vector<float> DeadPlayer() {
    std::vector<float> s(Samples(0.9f));
    float phase = 0;
    LowPass soften;
    for (std::size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        // Falls 2.2 octaves in 0.75 s, from 520 Hz to about 113 Hz, and goes on falling to the
        // end. The last factor wavers by 3% seven times a second.
        float f = 520 * std::pow(2.0f, -2.2f * t / 0.75f) * (1 + 0.03f * std::sin(kTau * 7 * t));
        phase += f / kRate;
        // Half the phase is an octave below.
        float v = Triangle(phase) + 0.4f * std::sin(kTau * phase * 0.5f);
        float thud = std::sin(kTau * 90 * t) * std::exp(-t / 0.05f);
        // The thud is added after the filter and the attack ramp, so the hit stays immediate.
        s[i] = soften.Run(v, 2200) * Attack(t, 0.01f) * std::exp(-t / 0.45f) + thud;
    }
    return s;
}

std::vector<float> ResetPlayer() {
    std::vector<float> s(Samples(0.85f));
    float phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        // Triples from 330 to 990 Hz in 0.4 s and then stays there; halfway, at 0.2 s, it is about
        // 572 Hz.
        float f = 330 * std::pow(3.0f, std::min(t, 0.4f) / 0.4f);
        phase += f / kRate;
        // Both branches give 0.5 at 0.4 s, so the level does not jump where the decay takes over.
        float sweep = std::sin(kTau * phase) * (t < 0.4f ? 0.5f : 0.5f * std::exp(-(t - 0.4f) / 0.06f));
        float v = sweep;
        const float sparkle[] = {Midi(79), Midi(84), Midi(88)};
        for (int k = 0; k < 3; ++k) {
            // The bells enter at 0.28, 0.35 and 0.42 s, overlapping the end of the sweep.
            float start = 0.28f + 0.07f * static_cast<float>(k);
            if (t >= start) v += 0.7f * Bell(sparkle[k], t - start, 0.2f);
        }
        s[i] = v * Attack(t, 0.01f);
    }
    return s;
}

// Common shape of the cannon and the explosions: filtered noise that gets duller, a falling low
// tone and optional crackle. Cutoffs and low pitches are in Hz, decays are time constants in
// seconds, and a crackle of 0 leaves the pops out.
std::vector<float> Boom(float seconds, float startCutoff, float endCutoff, float decay, float lowStart, float lowEnd,
                        float lowDecay, float crackle) {
    std::vector<float> s(Samples(seconds));
    Noise noise;
    LowPass filter, filter2;
    float phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float cutoff = endCutoff + (startCutoff - endCutoff) * std::exp(-t / (decay * 0.8f));
        float n = noise.Next();
        // Two equal low-passes in a row cut more steeply than one; the gain of 2.5 makes up for
        // part of the level they take away.
        float rumble = filter2.Run(filter.Run(n, cutoff), cutoff) * 2.5f * std::exp(-t / decay);
        float f = lowEnd + (lowStart - lowEnd) * std::exp(-t / 0.08f);
        phase += f / kRate;
        float low = std::sin(kTau * phase) * std::exp(-t / lowDecay);
        float pops = 0;
        // The noise is spread evenly over -1 to 1, so it exceeds 0.996 in about one sample of 500.
        // Those samples become single pops that outlast the rumble.
        if (crackle > 0 && n > 0.996f) pops = crackle * std::exp(-t / (decay * 1.5f));
        s[i] = (rumble + low * 0.9f + pops) * Attack(t, 0.002f);
    }
    return s;
}

std::vector<float> PortalWind() {
    const float seconds = 1.7f;
    std::vector<float> s(Samples(seconds));
    Noise noise;
    BandPass a, b;
    LowPass whoosh;
    for (std::size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float k = t / seconds;
        // The centre climbs from 380 Hz to about 1280 Hz at the middle and back, with a wobble of
        // 120 Hz either way.
        float centre = 380 + 900 * std::sin(std::numbers::pi_v<float> * k) + 120 * std::sin(kTau * 3.1f * t);
        float n = noise.Next();
        float v = a.Run(n, centre, 0.35f) * 0.8f + b.Run(n, centre * 1.9f, 0.5f) * 0.3f + whoosh.Run(n, 300) * 1.2f;
        // k stays below 1, so the sine is not negative; pow with 1.5 would return NaN for a
        // negative base. The envelope is 0 at the start and close to 0 at the end.
        float envelope = std::pow(std::sin(std::numbers::pi_v<float> * k), 1.5f);
        s[i] = v * envelope;
    }
    return s;
}

// The take-off: a short rising breath of air, soft at both ends, kept well under the landing's note.
std::vector<float> Whoosh() {
    const float seconds = 0.2f;
    std::vector<float> s(Samples(seconds));
    Noise noise;
    BandPass air;
    for (std::size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float k = t / seconds;
        // Rises evenly from 700 Hz towards 2900 Hz.
        float centre = 700 + 2200 * k;
        // The power of 0.6 moves the peak forward to about k = 0.31, some 63 ms in. Squaring it
        // below flattens both ends.
        float envelope = std::sin(std::numbers::pi_v<float> * std::pow(k, 0.6f));
        s[i] = air.Run(noise.Next(), centre, 0.6f) * envelope * envelope;
    }
    return s;
}

// Adds a note into a looping buffer: what runs past the end comes round to the start, so the
// loop has no seam.
template <class Voice>
void AddLooped(std::vector<float>& out, float start, float seconds, Voice voice) {
    // out must not be empty, since its size is the divisor below. The voice gets the time since
    // its own start, not the position in the loop.
    std::size_t first = Samples(start), n = Samples(seconds);
    for (std::size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kRate;
        out[(first + i) % out.size()] += voice(t);
    }
}

std::vector<float> Music() {
    // 112 beats a minute: a beat is about 0.536 s, and the 32 beats of the loop about 17.1 s.
    const float beat = 60.0f / 112.0f;
    const float eighth = beat / 2;
    const int bars = 8;
    std::vector<float> s(Samples(beat * 4 * bars), 0.0f);
    // C  G  Am  F  C  G  F  G, each chord as root then the triad above it.
    const int roots[bars] = {48, 43, 45, 41, 48, 43, 41, 43};
    const int triads[bars][3] = {{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69},
                                 {60, 64, 67}, {59, 62, 67}, {60, 65, 69}, {59, 62, 67}};
    // Eight eighths a bar as MIDI notes; -1 lengthens the note before it.
    const int melody[bars][8] = {{76, 79, 81, 79, 76, 74, 72, 74}, {74, -1, 71, 74, 79, -1, 74, 71},
                                 {72, 76, 81, -1, 79, 76, 72, 76}, {81, 79, 77, 72, 77, -1, 81, -1},
                                 {79, 76, 79, 84, 79, 76, 74, 72}, {71, 74, 79, 74, 71, 74, 79, 81},
                                 {81, -1, 77, 81, 84, 81, 79, 77}, {79, -1, 74, -1, 71, 74, -1, -1}};
    Noise noise;
    // The hat and clap noise is made once and reused, so every hit sounds the same. The order of
    // these draws is part of the result: swapping them changes both sounds.
    std::vector<float> hatNoise(Samples(0.05f));
    for (float& v : hatNoise) v = noise.Next();
    std::vector<float> clapNoise(Samples(0.15f));
    {
        BandPass bp;
        for (float& v : clapNoise) v = bp.Run(noise.Next(), 1500, 0.6f);
    }

    for (int bar = 0; bar < bars; ++bar) {
        float barStart = static_cast<float>(bar) * beat * 4;
        // Bass: root on 1 and 3, the octave bouncing on the last eighth.
        for (int b : {0, 2}) {
            float f = Midi(static_cast<float>(roots[bar]));
            // 1.2 beats long, so the note rings on a little past the next beat.
            AddLooped(s, barStart + static_cast<float>(b) * beat, beat * 1.2f, [f](float t) {
                return 0.32f * (std::sin(kTau * f * t) + 0.3f * Triangle(f * t)) * Attack(t, 0.005f) * std::exp(-t / 0.35f);
            });
        }
        {
            float f = Midi(static_cast<float>(roots[bar] + 12));
            // Starts on the eighth eighth and lasts one and a half, so it reaches into the next
            // bar; in the last bar AddLooped carries it round to the start.
            AddLooped(s, barStart + 7 * eighth, eighth * 1.5f, [f](float t) {
                return 0.2f * std::sin(kTau * f * t) * Attack(t, 0.005f) * std::exp(-t / 0.12f);
            });
        }
        // Chord stabs on the off-beats.
        for (int e : {1, 3, 5, 7}) {
            for (int k = 0; k < 3; ++k) {
                float f = Midi(static_cast<float>(triads[bar][k]));
                AddLooped(s, barStart + static_cast<float>(e) * eighth, eighth * 1.6f, [f](float t) {
                    // The sine is 0.3% sharp against the triangle, which thickens the chord.
                    return 0.07f * (Triangle(f * t) + 0.5f * std::sin(kTau * f * 1.003f * t)) * Attack(t, 0.004f) *
                           std::exp(-t / 0.11f);
                });
            }
        }
        // Lead: a plucked tone, each note held until the next one starts.
        for (int e = 0; e < 8; ++e) {
            int note = melody[bar][e];
            if (note < 0) continue;
            // Counts the -1 entries that follow: 74, -1, 71 holds the 74 for two eighths. The
            // search stops at the bar line, so a note is not held into the next bar.
            int length = 1;
            while (e + length < 8 && melody[bar][e + length] < 0) ++length;
            float f = Midi(static_cast<float>(note));
            float hold = eighth * static_cast<float>(length);
            // The extra 0.25 s is five time constants of the release, by which time less than 1%
            // of the note is left.
            AddLooped(s, barStart + static_cast<float>(e) * eighth, hold + 0.25f, [f, hold](float t) {
                float release = t > hold ? std::exp(-(t - hold) / 0.05f) : 1.0f;
                float vibrato = 1 + 0.004f * std::sin(kTau * 5.5f * t) * std::min(1.0f, t / 0.2f);
                float v = std::sin(kTau * f * vibrato * t) + 0.25f * std::sin(kTau * 2 * f * t) + 0.1f * Triangle(3 * f * t);
                return 0.16f * v * Attack(t, 0.006f) * (0.55f + 0.45f * std::exp(-t / 0.15f)) * release;
            });
        }
        // Drums: kick on 1 and 3, a soft clap on 2 and 4, hats on the eighths.
        for (int b = 0; b < 4; ++b) {
            float at = barStart + static_cast<float>(b) * beat;
            if (b % 2 == 0)
                AddLooped(s, at, 0.25f, [](float t) {
                    float f = 50 + 90 * std::exp(-t / 0.03f);
                    return 0.45f * std::sin(kTau * f * t) * std::exp(-t / 0.12f);
                });
            else
                AddLooped(s, at, 0.15f, [&clapNoise](float t) {
                    // Rounding of t * kRate could land one past the end, so the index is held to
                    // the last sample.
                    std::size_t i = std::min(clapNoise.size() - 1, static_cast<std::size_t>(t * kRate));
                    return 0.25f * clapNoise[i] * std::exp(-t / 0.04f);
                });
        }
        for (int e = 0; e < 8; ++e)
            AddLooped(s, barStart + static_cast<float>(e) * eighth, 0.05f, [&hatNoise, e](float t) {
                std::size_t i = std::min(hatNoise.size() - 1, static_cast<std::size_t>(t * kRate));
                // The difference between neighbouring samples takes the lows out of the noise and
                // leaves a thin hiss.
                float h = hatNoise[i] - (i > 0 ? hatNoise[i - 1] : 0.0f);
                // Odd eighths, the off-beats, are louder.
                return (e % 2 ? 0.05f : 0.035f) * h * std::exp(-t / 0.015f);
            });
    }
    return s;
}

// The tune is mastered for a phone's speaker, where the game plays it at a tenth of the effects'
// volume: the speaker gives nothing below a few hundred hertz, so the bass and the kick, which set
// the peaks, are turned down under 160 Hz, and a limiter then lifts the rest by about 8 dB. Both
// run around the loop twice, so their state at the loop point is that of a tune that has played
// once already, and the loop keeps no seam.
constexpr float kMusicLowCut = 0.7f;      // share of the lows taken away
constexpr float kMusicLowCutoff = 160;    // Hz
constexpr float kMusicDrive = 2.5f;       // gain into the limiter
constexpr float kMusicCeiling = 0.89f;    // -1 dB: room for the encoder's overshoot
constexpr float kLimiterLookahead = 0.005f, kLimiterRelease = 0.08f;  // seconds

void CutLows(std::vector<float>& s) {
    const float a = 1.0f - std::exp(-kTau * kMusicLowCutoff / kRate);
    float low = 0;
    // The first pass only brings the filter to the state it has at the end of the loop; the
    // samples change in the second.
    for (int pass = 0; pass < 2; ++pass)
        for (float& v : s) {
            low += a * (v - low);
            // low was updated from the untouched sample just before. Deep bass keeps about 30% of
            // its level, while what lies well above the cutoff hardly shows in low and passes
            // almost unchanged.
            if (pass == 1) v -= kMusicLowCut * low;
        }
}

// A look-ahead limiter on a loop: every sample's gain is at most what the loudest sample within
// the look-ahead allows, reached by a ramp over the look-ahead and let go slowly.
void LimitLoop(std::vector<float>& s, float drive, float ceiling) {
    const std::size_t n = s.size(), look = Samples(kLimiterLookahead);
    // Leaves a loop no longer than the look-ahead as it is; the window below needs more samples
    // than that.
    if (n <= look) return;
    std::vector<float> allowed(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float v = std::fabs(s[i]) * drive;
        // With a drive of 2.5 and a ceiling of 0.89, a sample of 0.89 becomes 2.225 and may keep a
        // gain of 0.4, while one of 0.3 becomes 0.75 and keeps 1.
        allowed[i] = v > ceiling ? ceiling / v : 1.0f;
    }
    // The least gain allowed from here to the end of the look-ahead.
    std::vector<float> ahead(n);
    for (std::size_t i = 0; i < n; ++i) {
        float least = 1;
        // The index wraps, so a peak at the start of the loop already lowers the gain at its end.
        for (std::size_t k = 0; k <= look; ++k) least = std::min(least, allowed[(i + k) % n]);
        ahead[i] = least;
    }
    const float release = std::exp(-1.0f / (kLimiterRelease * kRate));
    float envelope = 1;
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < n; ++i) {
            // Drops to a lower gain at once and climbs back exponentially, without going above
            // what ahead allows. The second pass starts from the envelope at the end of the loop,
            // so the release runs across the seam.
            envelope = ahead[i] < envelope ? ahead[i] : ahead[i] + (envelope - ahead[i]) * release;
            ahead[i] = envelope;
        }
    // The mean over the look-ahead behind each sample: a ramp that is never above what a peak
    // inside the window allows.
    double sum = 0;
    // The window for sample 0 holds sample 0 and the look samples before it, taken from the end of
    // the loop.
    for (std::size_t k = 0; k <= look; ++k) sum += ahead[(n - k) % n];
    for (std::size_t i = 0; i < n; ++i) {
        // Each value in the window looked ahead as far as this sample, so none exceeds what it
        // allows, and neither does their mean: the peak of 0.89 comes out at 0.89 * 2.5 * 0.4 =
        // 0.89 at most.
        s[i] *= drive * static_cast<float>(sum / static_cast<double>(look + 1));
        // Slides the window by one sample: the next comes in and the oldest goes out. The sum is a
        // double so that rounding does not build up over the loop.
        sum += ahead[(i + 1) % n] - ahead[(i + n - look) % n];
    }
}

} // namespace

// Built on the first call and kept, so the reference stays valid. Each name here has a branch in
// Synthesize, and a new sound needs an entry in both.
const std::vector<std::string_view>& SoundSynth::Names() {
    static const std::vector<std::string_view> names = {"Click",       "CollectStar", "Kick",        "Jump",
                                                         "Unlock",      "DeadPlayer",  "ResetPlayer", "CannonShoot",
                                                         "Explosion_1", "Explosion_2", "PortalWind",  "Music",
                                                         "Whoosh"};
    return names;
}

// An unknown name gives an empty buffer.
std::vector<float> SoundSynth::Synthesize(std::string_view name) {
    std::vector<float> s;
    // The peak for the sounds whose branch sets none.
    float peak = 0.7f;
    if (name == "Click") s = Click(), peak = 0.5f;
    else if (name == "CollectStar") s = CollectStar(), peak = 0.6f;
    else if (name == "Kick") s = Kick();
    else if (name == "Jump") s = Jump(), peak = 0.5f;
    else if (name == "Unlock") s = Unlock(), peak = 0.6f;
    else if (name == "DeadPlayer") s = DeadPlayer();
    else if (name == "ResetPlayer") s = ResetPlayer(), peak = 0.6f;
    else if (name == "CannonShoot") s = Boom(0.6f, 1200, 180, 0.12f, 120, 42, 0.16f, 0.0f);
    else if (name == "Explosion_1") s = Boom(1.4f, 2400, 140, 0.32f, 90, 38, 0.4f, 0.6f), peak = 0.8f;
    else if (name == "Explosion_2") s = Boom(0.55f, 3200, 380, 0.11f, 140, 60, 0.1f, 0.3f);
    else if (name == "PortalWind") s = PortalWind(), peak = 0.5f;
    else if (name == "Whoosh") s = Whoosh(), peak = 0.35f;
    else if (name == "Music") {
        s = Music();
        // The order counts: cutting the lows changes the peaks, so the level is set after it, and
        // the limiter's drive then works from a known peak.
        CutLows(s);
        Normalize(s, kMusicCeiling);
        LimitLoop(s, kMusicDrive, kMusicCeiling);
        return s;  // a loop: no fade at its end
    } else
        return s;
    // The fade comes after the scaling; it only lowers samples, so the peak is not exceeded.
    Normalize(s, peak);
    FadeOut(s, 0.01f);
    return s;
}

// A 44-byte header followed by two bytes a sample, one channel. An empty buffer gives the header
// alone.
std::vector<std::uint8_t> SoundSynth::ToWav(const std::vector<float>& samples, int sampleRate) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> wav(44 + dataBytes);
    // Writes the low byte first, as WAV requires, whatever the byte order of the machine.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) wav[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    auto put16 = [&](std::size_t at, std::uint16_t v) {
        wav[at] = static_cast<std::uint8_t>(v);
        wav[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    std::memcpy(&wav[0], "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file, hence 44 - 8 = 36.
    put32(4, 36 + dataBytes);
    std::memcpy(&wav[8], "WAVEfmt ", 8);
    // Length of the format fields that follow, up to the "data" tag.
    put32(16, 16);
    put16(20, 1);  // PCM
    put16(22, 1);  // mono
    put32(24, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second: two for each sample.
    put32(28, static_cast<std::uint32_t>(sampleRate) * 2);
    // Bytes in one frame, then bits in one sample.
    put16(32, 2);
    put16(34, 16);
    std::memcpy(&wav[36], "data", 4);
    put32(40, dataBytes);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Clamped before scaling so that the value fits 16 bits: 1 gives 32767, -1 gives -32767,
        // and 0.5 rounds to 16384.
        auto v = static_cast<std::int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
        put16(44 + i * 2, static_cast<std::uint16_t>(v));
    }
    return wav;
}

} // namespace platform
