#pragma once

// Small deterministic signal-processing kit for the factory-content generator.
// Everything here is plain C++17 so that the generator builds before and
// without JUCE; the same seed always gives the same bytes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace gen
{

constexpr double sampleRate = 44100.0;
constexpr double pi = 3.14159265358979323846;
constexpr double twoPi = 2.0 * pi;

inline int secondsToSamples (double seconds) { return (int) std::lround (seconds * sampleRate); }

// 64-bit linear congruential generator; the top bits are the output.
class Rng
{
public:
    explicit Rng (std::uint64_t seed) : state (seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

    std::uint32_t next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (std::uint32_t) (state >> 32);
    }

    double uniform() { return (next() >> 8) * (1.0 / 16777216.0); }           // [0, 1)
    double bipolar() { return 2.0 * uniform() - 1.0; }                          // [-1, 1)
    double range (double low, double high) { return low + (high - low) * uniform(); }
    double logRange (double low, double high) { return low * std::pow (high / low, uniform()); }

private:
    std::uint64_t state;
};

// Second-order sections after the well-known audio-EQ cookbook formulas.
class Biquad
{
public:
    enum class Type { lowPass, highPass, bandPass, peak };

    Biquad() = default;
    Biquad (Type type, double frequency, double q, double gainDb = 0.0) { set (type, frequency, q, gainDb); }

    void set (Type type, double frequency, double q, double gainDb = 0.0)
    {
        frequency = std::fmin (frequency, 0.45 * sampleRate);
        const auto w = twoPi * frequency / sampleRate;
        const auto cw = std::cos (w);
        const auto alpha = std::sin (w) / (2.0 * q);
        const auto a = std::pow (10.0, gainDb / 40.0);
        double b0 = 0, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;

        switch (type)
        {
            case Type::lowPass:  b0 = (1 - cw) / 2; b1 = 1 - cw;    b2 = b0; a0 = 1 + alpha; a1 = -2 * cw; a2 = 1 - alpha; break;
            case Type::highPass: b0 = (1 + cw) / 2; b1 = -(1 + cw); b2 = b0; a0 = 1 + alpha; a1 = -2 * cw; a2 = 1 - alpha; break;
            case Type::bandPass: b0 = alpha;        b1 = 0;         b2 = -alpha; a0 = 1 + alpha; a1 = -2 * cw; a2 = 1 - alpha; break;
            case Type::peak:
                b0 = 1 + alpha * a; b1 = -2 * cw; b2 = 1 - alpha * a;
                a0 = 1 + alpha / a; a1 = -2 * cw; a2 = 1 - alpha / a;
                break;
        }

        c0 = b0 / a0; c1 = b1 / a0; c2 = b2 / a0; c3 = a1 / a0; c4 = a2 / a0;
    }

    double process (double x)
    {
        const auto y = c0 * x + s1;
        s1 = c1 * x - c3 * y + s2;
        s2 = c2 * x - c4 * y;
        return y;
    }

private:
    double c0 = 1, c1 = 0, c2 = 0, c3 = 0, c4 = 0;
    double s1 = 0, s2 = 0;
};

class OnePole
{
public:
    explicit OnePole (double frequency = 1000.0) { setFrequency (frequency); }
    void setFrequency (double frequency) { k = 1.0 - std::exp (-twoPi * frequency / sampleRate); }
    double lowPass (double x) { state += k * (x - state); return state; }
    double highPass (double x) { return x - lowPass (x); }

private:
    double k = 0, state = 0;
};

// Sine by table lookup: the generator sums thousands of partials.
class SineTable
{
public:
    static double at (double phaseInCycles)
    {
        static const SineTable table;
        const auto position = (phaseInCycles - std::floor (phaseInCycles)) * size;
        const auto index = (int) position;
        const auto fraction = position - index;
        return table.values[index] + fraction * (table.values[index + 1] - table.values[index]);
    }

private:
    static constexpr int size = 8192;

    SineTable() : values (size + 1)
    {
        for (int i = 0; i <= size; ++i)
            values[i] = std::sin (twoPi * i / size);
    }

    std::vector<double> values;
};

// A square wave built from its odd harmonics below 18 kHz, so that the bright
// metallic sounds do not alias.
inline double bandLimitedSquare (double phaseInCycles, double frequency)
{
    double sum = 0;

    for (int harmonic = 1; harmonic * frequency < 18000.0; harmonic += 2)
        sum += SineTable::at (phaseInCycles * harmonic) / harmonic;

    return sum * (4.0 / pi);
}

// Multichannel float audio; channel 0 is what the grain layers read.
struct Sound
{
    Sound (int numChannels, int numSamples) : channels ((size_t) numChannels, std::vector<float> ((size_t) numSamples, 0.0f)) {}

    int numChannels() const { return (int) channels.size(); }
    int numSamples() const { return channels.empty() ? 0 : (int) channels[0].size(); }

    std::vector<std::vector<float>> channels;
};

// Short fades at both ends so that no sample starts or stops with a click.
inline void fadeEdges (Sound& sound, double fadeInSeconds, double fadeOutSeconds)
{
    const auto n = sound.numSamples();
    const auto in = std::max (1, secondsToSamples (fadeInSeconds));
    const auto out = std::max (1, secondsToSamples (fadeOutSeconds));

    for (auto& channel : sound.channels)
        for (int i = 0; i < n; ++i)
        {
            double gain = 1.0;

            if (i < in)
                gain *= 0.5 - 0.5 * std::cos (pi * i / in);

            if (i >= n - out)
                gain *= 0.5 - 0.5 * std::cos (pi * (n - 1 - i) / out);

            channel[(size_t) i] = (float) (channel[(size_t) i] * gain);
        }
}

// Scales every channel together so that the loudest sample sits at peak.
inline void normalise (Sound& sound, double peak)
{
    double largest = 0;

    for (auto& channel : sound.channels)
        for (auto x : channel)
            largest = std::fmax (largest, std::fabs ((double) x));

    if (largest <= 0)
        return;

    const auto gain = peak / largest;

    for (auto& channel : sound.channels)
        for (auto& x : channel)
            x = (float) (x * gain);
}

} // namespace gen
