#include "platform/present/audio_clips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace velora::platform::present {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Loud enough to hear, with room for several clips at once.
constexpr float kPeak = 0.55f;

std::vector<float> silence(double seconds, int rate) {
    return std::vector<float>(static_cast<std::size_t>(seconds * rate), 0.0f);
}

// A decaying sine with a touch of noise at its start: one click.
void addClick(std::vector<float>& out, int rate, double at, double frequency, double decay,
              double gain) {
    std::uint32_t noise = 0x9E3779B9u;
    const auto first = static_cast<std::size_t>(at * rate);
    const auto length = static_cast<std::size_t>(decay * 8 * rate);
    for (std::size_t i = 0; i < length && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        noise = noise * 1664525u + 1013904223u;
        const double white = static_cast<double>(noise >> 8) / (1u << 24) * 2 - 1;
        const double envelope = std::exp(-t / decay);
        const double burst = t < 0.002 ? white * (1 - t / 0.002) : 0;
        out[first + i] +=
            static_cast<float>(gain * envelope * (std::sin(kTwoPi * frequency * t) + 0.5 * burst));
    }
}

// A struck bell-like note: the tone and an octave above, fading out.
void addChime(std::vector<float>& out, int rate, double at, double frequency, double length,
              double gain) {
    const auto first = static_cast<std::size_t>(at * rate);
    const auto count = static_cast<std::size_t>(length * rate);
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double attack = std::min(1.0, t / 0.004);
        const double envelope = attack * std::exp(-t * 5.5);
        const double tone = std::sin(kTwoPi * frequency * t) +
                            0.35 * std::sin(kTwoPi * 2 * frequency * t) * std::exp(-t * 9);
        out[first + i] += static_cast<float>(gain * envelope * tone);
    }
}

// Two detuned, band-limited sawtooth waves: a low, beating buzz.
void addBuzz(std::vector<float>& out, int rate, double frequency, double gain) {
    const double length = static_cast<double>(out.size()) / rate;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        double wave = 0;
        for (int harmonic = 1; harmonic <= 10; ++harmonic) {
            wave += std::sin(kTwoPi * frequency * harmonic * t) / harmonic;
            wave += std::sin(kTwoPi * frequency * 1.03 * harmonic * t) / harmonic;
        }
        const double attack = std::min(1.0, t / 0.01);
        const double release = std::min(1.0, (length - t) / 0.08);
        out[i] += static_cast<float>(gain * attack * release * wave);
    }
}

// The last moments ramp to silence, so that no clip ends on a click.
void fadeOut(std::vector<float>& samples, int rate) {
    const std::size_t length = std::min(samples.size(), static_cast<std::size_t>(0.01 * rate));
    for (std::size_t i = 0; i < length; ++i) {
        samples[samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(length);
    }
}

void normalise(std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples) {
        peak = std::max(peak, std::fabs(s));
    }
    if (peak > 0) {
        for (float& s : samples) {
            s *= kPeak / peak;
        }
    }
}

}  // namespace

std::vector<float> synthesiseClip(SoundClip clip, int sampleRate) {
    std::vector<float> samples;
    switch (clip) {
        case SoundClip::Tick:
            samples = silence(1.0, sampleRate);
            addClick(samples, sampleRate, 0.0, 1900, 0.006, 1.0);
            addClick(samples, sampleRate, 0.5, 1400, 0.006, 0.7);
            break;
        case SoundClip::Correct:
            samples = silence(0.75, sampleRate);
            addChime(samples, sampleRate, 0.0, 987.77, 0.75, 0.8);    // B5
            addChime(samples, sampleRate, 0.11, 1318.51, 0.64, 1.0);  // E6
            break;
        case SoundClip::Wrong:
            samples = silence(0.5, sampleRate);
            addBuzz(samples, sampleRate, 98, 1.0);
            break;
        case SoundClip::Tap:
            samples = silence(0.05, sampleRate);
            addClick(samples, sampleRate, 0.0, 2400, 0.004, 1.0);
            break;
    }
    fadeOut(samples, sampleRate);
    normalise(samples);
    return samples;
}

}  // namespace velora::platform::present
