#include "art/SoundSynth.h"

// Design note. Every note is written by adding samples into the clip's buffer. The music writes at
// index modulo the loop's length, so tails that ring past the last bar land on the first one and
// the loop has no seam. Envelopes start and end at zero, so no clip clicks.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace twinfall {

using engine::AudioClip;

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

float Frequency(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f); }

/// A repeatable noise sample in -1..1.
float Noise(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
}

/// A triangle wave at `p` in 0..1 of its cycle.
float TriangleAt(float p) { return 4.0f * std::abs(p - 0.5f) - 1.0f; }

float Triangle(float phase) { return TriangleAt(phase - std::floor(phase)); }

/// The linear attack and the short release to zero at `length` seconds, for `t` in 0..length.
float RiseAndRelease(float t, float attack, float length) {
    const float rise = t < attack ? t / attack : 1.0f;
    return rise * std::min(1.0f, (length - t) / 0.01f);
}

/// Attack, then exponential decay, with a short release to zero at `length` seconds.
float Envelope(float t, float attack, float decay, float length) {
    if (t < 0 || t >= length) return 0.0f;
    return RiseAndRelease(t, attack, length) * std::exp(-(t - std::min(t, attack)) / decay);
}

AudioClip Clip(const std::string& name, float seconds, int rate = SoundSynth::kSampleRate) {
    AudioClip clip;
    clip.name = name;
    clip.sampleRate = rate;
    clip.samples.assign(static_cast<size_t>(seconds * static_cast<float>(rate)), 0.0f);
    return clip;
}

void Normalise(AudioClip& clip, float peak) {
    const float now = SoundSynth::Peak(clip);
    if (now <= 0) return;
    for (float& s : clip.samples) s *= peak / now;
}

/// A plucked or blown note added into `out` from sample `start`, wrapping round if `wrap`.
struct Voice {
    float frequency = 440;
    float seconds = 0.3f;
    float attack = 0.005f;
    float decay = 0.2f;
    float gain = 0.3f;
    /// 0 a pure triangle, up to 1 a bright, detuned saw-like tone.
    float brightness = 0.0f;
    float vibrato = 0.0f;
};

void AddNote(std::vector<float>& out, int rate, long start, const Voice& v, bool wrap) {
    const long n = static_cast<long>(v.seconds * static_cast<float>(rate));
    const long size = static_cast<long>(out.size());
    float phase = 0, phase2 = 0;
    float low = 0;  // one-pole low-pass state
    const float cutoff = 1.0f - std::exp(-kTwoPi * (800.0f + 5000.0f * v.brightness) / static_cast<float>(rate));
    if (size == 0) return;
    float fall = 1.0f;
    const float fallStep = std::exp(-1.0f / (v.decay * static_cast<float>(rate)));
    // The write position wraps by a compare, not a division per sample: the music is made while
    // the first frame waits for it.
    long at = wrap ? start % size : start;
    for (long i = 0; i < n; ++i, ++at) {
        if (at >= size) {
            if (!wrap) break;
            at = 0;
        }
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float f = v.vibrato == 0.0f ? v.frequency : v.frequency * (1.0f + v.vibrato * std::sin(kTwoPi * 5.5f * t));
        // Phases are kept in 0..1 (no floor per sample, and no precision lost as they grow).
        phase += f / static_cast<float>(rate);
        if (phase >= 1.0f) phase -= 1.0f;
        phase2 += f * 1.004f / static_cast<float>(rate);
        if (phase2 >= 1.0f) phase2 -= 1.0f;
        float s = TriangleAt(phase);
        if (v.brightness > 0) {
            const float saw = 2.0f * phase - 1.0f;
            const float saw2 = 2.0f * phase2 - 1.0f;
            s = s * (1.0f - v.brightness) + (saw + saw2) * 0.5f * v.brightness;
        }
        low += (s - low) * cutoff;
        // Envelope(), with its decay kept as a running product instead of an exponential per sample.
        out[static_cast<size_t>(at)] += low * v.gain * RiseAndRelease(t, v.attack, v.seconds) * fall;
        if (t >= v.attack) fall *= fallStep;
    }
}

}  // namespace

float SoundSynth::Peak(const AudioClip& clip) {
    float peak = 0;
    for (float s : clip.samples) peak = std::max(peak, std::abs(s));
    return peak;
}

AudioClip SoundSynth::Jump() {
    AudioClip clip = Clip("jump", 0.11f);
    float phase = 0;
    for (size_t i = 0; i < clip.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // A quick upward sweep, 520 to 1040 Hz, a square softened towards a triangle.
        const float f = 520.0f * std::pow(2.0f, t / 0.11f);
        phase += f / kSampleRate;
        const float square = (phase - std::floor(phase)) < 0.5f ? 1.0f : -1.0f;
        const float s = 0.35f * square + 0.65f * Triangle(phase);
        clip.samples[i] = s * Envelope(t, 0.004f, 0.05f, 0.11f);
    }
    Normalise(clip, 0.55f);
    return clip;
}

AudioClip SoundSynth::Burst() {
    AudioClip clip = Clip("burst", 0.35f);
    uint32_t seed = 7;
    float low = 0;
    for (size_t i = 0; i < clip.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // A soft pop of filtered noise...
        low += (Noise(seed) - low) * 0.25f;
        float s = low * Envelope(t, 0.002f, 0.03f, 0.35f) * 1.6f;
        // ...and a sparkle of two high bells.
        for (const float f : {1567.98f, 2093.0f, 3135.96f}) {
            s += 0.22f * std::sin(kTwoPi * f * t) * Envelope(t - (f > 3000 ? 0.04f : 0.0f), 0.003f, 0.09f, 0.31f);
        }
        clip.samples[i] = s;
    }
    Normalise(clip, 0.5f);
    return clip;
}

AudioClip SoundSynth::Life() {
    AudioClip clip = Clip("life", 0.5f);
    // C6 E6 G6 C7, one after another, each ringing on.
    const int notes[] = {72, 76, 79, 84};
    for (int k = 0; k < 4; ++k) {
        Voice v;
        v.frequency = Frequency(notes[k]);
        v.seconds = 0.5f - 0.08f * static_cast<float>(k);
        v.decay = 0.14f;
        v.gain = 0.5f;
        v.brightness = 0.25f;
        AddNote(clip.samples, kSampleRate, static_cast<long>(0.07f * static_cast<float>(k) * kSampleRate), v, false);
    }
    Normalise(clip, 0.6f);
    return clip;
}

AudioClip SoundSynth::GameOver() {
    AudioClip clip = Clip("gameover", 1.6f);
    // G4, E-flat 4, C4, then a low C minor chord that fades.
    const struct {
        int midi;
        float at, seconds;
    } phrase[] = {{67, 0.0f, 0.30f}, {63, 0.22f, 0.30f}, {60, 0.44f, 0.35f}, {48, 0.70f, 0.90f},
                  {55, 0.70f, 0.90f}, {63, 0.70f, 0.90f}};
    for (const auto& p : phrase) {
        Voice v;
        v.frequency = Frequency(p.midi);
        v.seconds = p.seconds;
        v.attack = 0.01f;
        v.decay = p.seconds * 0.6f;
        v.gain = p.midi < 60 ? 0.45f : 0.5f;
        v.brightness = 0.55f;
        v.vibrato = 0.006f;
        AddNote(clip.samples, kSampleRate, static_cast<long>(p.at * kSampleRate), v, false);
    }
    Normalise(clip, 0.65f);
    return clip;
}

AudioClip SoundSynth::Music() {
    constexpr float kBeat = 60.0f / 112.0f;
    constexpr int kBars = 8;
    AudioClip clip = Clip("music", kBars * 4 * kBeat, kMusicRate);
    std::vector<float>& out = clip.samples;
    const auto at = [](float beats) { return static_cast<long>(beats * kBeat * static_cast<float>(kMusicRate)); };
    // Am, F, C, G twice; each chord as its root and the triad above.
    const int roots[kBars] = {57, 53, 60, 55, 57, 53, 60, 55};
    const int thirds[kBars] = {3, 4, 4, 4, 3, 4, 4, 4};
    for (int bar = 0; bar < kBars; ++bar) {
        const int root = roots[bar];
        const int triad[3] = {root, root + thirds[bar], root + 7};
        // Pad: the triad held over the bar, soft and a little detuned.
        for (int note : triad) {
            Voice pad;
            pad.frequency = Frequency(note);
            pad.seconds = 4.6f * kBeat;
            pad.attack = 0.35f;
            pad.decay = 6.0f;
            pad.gain = 0.07f;
            pad.brightness = 0.35f;
            pad.vibrato = 0.002f;
            AddNote(out, kMusicRate, at(static_cast<float>(bar * 4)), pad, true);
        }
        // Bass on the beats, an octave and more below.
        for (int beat = 0; beat < 4; ++beat) {
            Voice bass;
            bass.frequency = Frequency(root - 24 + (beat == 3 ? 7 : 0));
            bass.seconds = kBeat * 0.9f;
            bass.decay = 0.25f;
            bass.gain = 0.30f;
            AddNote(out, kMusicRate, at(static_cast<float>(bar * 4 + beat)), bass, true);
        }
        // Arpeggio in eighths, up and down the triad an octave higher.
        const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
        for (int step = 0; step < 8; ++step) {
            Voice pluck;
            pluck.frequency = Frequency(triad[pattern[step]] + 12);
            pluck.seconds = kBeat * 0.9f;
            pluck.decay = 0.12f;
            pluck.gain = (step % 2 == 0) ? 0.12f : 0.085f;
            pluck.brightness = 0.5f;
            AddNote(out, kMusicRate, at(static_cast<float>(bar * 4) + 0.5f * static_cast<float>(step)), pluck, true);
        }
    }
    // A light hat on the off-beats.
    uint32_t seed = 99;
    for (int eighth = 0; eighth < kBars * 8; ++eighth) {
        if (eighth % 2 == 0) continue;
        const long start = at(0.5f * static_cast<float>(eighth));
        float previous = 0;
        for (long i = 0; i < static_cast<long>(0.05f * kMusicRate); ++i) {
            const float t = static_cast<float>(i) / kMusicRate;
            const float n = Noise(seed);
            const float high = n - previous;  // a crude high-pass
            previous = n;
            out[static_cast<size_t>((start + i) % static_cast<long>(out.size()))] += 0.05f * high * Envelope(t, 0.001f, 0.012f, 0.05f);
        }
    }
    Normalise(clip, 0.5f);
    return clip;
}

AudioClip SoundSynth::Hit() {
    AudioClip clip = Clip("hit", 0.28f);
    uint32_t seed = 11;
    float low = 0;
    float phase = 0;
    for (size_t i = 0; i < clip.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // A falling thump, 170 to 55 Hz, under a short crack of filtered noise.
        const float f = 55.0f + 115.0f * std::exp(-t / 0.05f);
        phase += f / kSampleRate;
        low += (Noise(seed) - low) * 0.35f;
        const float s = std::sin(kTwoPi * phase) * Envelope(t, 0.002f, 0.09f, 0.28f) +
                        0.6f * low * Envelope(t, 0.001f, 0.012f, 0.06f);
        clip.samples[i] = s;
    }
    Normalise(clip, 0.6f);
    return clip;
}

std::vector<AudioClip> SoundSynth::All() { return {Jump(), Burst(), Life(), GameOver(), Hit(), Music()}; }

}  // namespace twinfall
