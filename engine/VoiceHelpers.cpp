/*
 * Supplies the maths that voices share: lookup tables, bounded random draws, conversions from
 * knobs and frequencies, sample normalising, and the block loops of a limiter and a one-pole
 * filter. buildWavetables has to run before the metallic wavetable is read, whereas the two sine
 * tables build themselves on first use. The limiter and the filter keep their state in their own
 * objects, so each channel needs its own.
 */
#include "engine/VoiceHelpers.h"

#include "core/ProcessWide.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <mutex>
#include <random>

// All zeros, and so silent, until buildWavetables has filled it; readers take no lock.
static std::array<float, kMetallicWavetableSize> metallicWavetable {};

void buildWavetables()
{
    // Repeated or simultaneous calls fill the tables once, and a caller that arrives during the
    // build waits for its end.
    static std::once_flag built;

    std::call_once (built, []
    {
        // Comes first because the harmonic count below is derived from noteFrequencies[96].
        buildNoteFrequencyTable();

        constexpr int n = kMetallicWavetableSize;
        const double frequency = noteFrequencies[96];
        const int harmonics = (int) (17000.0 / frequency);

        // The top four harmonics roll off so that the saw does not ring.
        auto amplitude = [harmonics] (int j)
        {
            // With 8 harmonics, j = 1 to 3 keep full level and j = 4 to 7 get 0.8, 0.6, 0.4 and
            // 0.2. The eighth would get 0, so the sum stops before it.
            const int fromTop = harmonics - j;
            return fromTop > 4 ? 1.0 : 0.2 * fromTop;
        };

        std::array<float, n> saw {};

        for (int i = 0; i < n; ++i)
        {
            double sum = 0.0;

            for (int j = 1; j < harmonics; ++j)
                sum += amplitude (j) * std::sin (2.0 * juce::MathConstants<double>::pi * j * i / n) / j;

            // The factor scales the sum to a saw rising from about -1 to 1.
            saw[(size_t) i] = (float) (-(2.0 / juce::MathConstants<double>::pi) * sum);
        }

        // A saw minus itself half a cycle later keeps only the odd harmonics.
        for (int i = 0; i < n; ++i)
            metallicWavetable[(size_t) i] = (float) ((double) saw[(size_t) i] - (double) saw[(size_t) ((i + n / 2) % n)]);
    });
}

const std::array<float, kMetallicWavetableSize>& getMetallicWavetable() noexcept
{
    return metallicWavetable;
}

float randomGaussianUnit()
{
    thread_local std::mt19937 generator { 5489u };
    thread_local std::normal_distribution<float> distribution { 0.5f, 0.25f };

    // Draws outside 0..1, two standard deviations from the mean, are thrown away rather than
    // clamped, which would pile values up at both ends. Generators are per thread, so no lock is
    // needed, and each thread starts from the same seed.
    for (;;)
    {
        const float value = distribution (generator);

        if (value >= 0.0f && value <= 1.0f)
            return value;
    }
}

// The share of the remaining distance a one-pole smoother covers per sample; one minus it is a
// decay factor. 5 Hz at 44100 gives about 0.000712. The rate must not be zero.
float frequencyCoefficient (float hz, float sampleRate) noexcept
{
    return 1.0f - std::exp (-2.0f * juce::MathConstants<float>::pi * hz / sampleRate);
}

float frequencyCoefficient (float hz) noexcept
{
    return frequencyCoefficient (hz, currentSampleRateFloat.load());
}

float filterKnobToFrequency (float knob, bool& lowPass) noexcept
{
    // lowPass is left as the caller set it in this case.
    if (std::isnan (knob))
        return 0.0f;

    // The centre leaves the widest range: 0.5 is a low-pass at 10000 Hz, just above it a high-pass
    // starts at 50 Hz. Knobs 0.25 and 0.75 both give 2537.5 Hz.
    if (knob <= 0.5f)
    {
        lowPass = true;
        const float x = 2.0f * knob;
        return x * x * 9950.0f + 50.0f;
    }

    lowPass = false;
    const float x = 2.0f * (knob - 0.5f);
    return x * x * 9950.0f + 50.0f;
}

bool normaliseBuffer (juce::AudioBuffer<float>& buffer)
{
    if (buffer.getNumChannels() <= 0 || buffer.getNumSamples() <= 0)
        return false;

    float peak = 0.0f;

    if (! buffer.hasBeenCleared())
    {
        // Only channel 0 is measured, but the gain is applied to all channels.
        const auto range = buffer.findMinMax (0, 0, buffer.getNumSamples());
        peak = juce::jmax (std::abs (range.getStart()), std::abs (range.getEnd()));
    }

    if (! (peak > 0.0f))
        return false;

    // A peak of 0.01 gets a gain of 100 and returns true. One of 0.0005 is capped at 1000,
    // reaching 0.5, and returns false although the buffer has been scaled.
    const float gain = juce::jmin (1.0f / peak, 1000.0f);
    buffer.applyGain (gain);

    return gain <= 150.0f;
}

void registerWavFormat (juce::AudioFormatManager& manager)
{
    // The manager takes ownership of the format; true makes it the default one.
    manager.registerFormat (new juce::WavAudioFormat(), true);
}

namespace
{
    // The tables hold one entry more than this, so interpolation can read index + 1 at the end of
    // the cycle.
    constexpr int sineTableSize = 4096;
    using CycleTable = std::array<float, sineTableSize + 1>;

    template <typename Shape>
    CycleTable makeCycleTable (Shape shape)
    {
        CycleTable t {};

        for (int i = 0; i <= sineTableSize; ++i)
            t[(size_t) i] = (float) shape (std::sin (2.0 * juce::MathConstants<double>::pi * i / sineTableSize));

        return t;
    }

    float lookUp (const CycleTable& table, float phase) noexcept
    {
        const float position = juce::jlimit (0.0f, 1.0f, phase) * (float) sineTableSize;
        // Phase 1 gives position 4096, which becomes index 4095 with fraction 1 and so reads the
        // last entry.
        const int index = juce::jmin ((int) position, sineTableSize - 1);
        const float fraction = position - (float) index;
        return table[(size_t) index] + fraction * (table[(size_t) index + 1] - table[(size_t) index]);
    }
}

float sineOfCycle (float phase) noexcept
{
    static const auto table = makeCycleTable ([] (double s) { return s; });
    return lookUp (table, phase);
}

float saturatedSineOfCycle (float phase) noexcept
{
    static const auto table = makeCycleTable ([] (double s) { return std::tanh (0.7 * s); });
    return lookUp (table, phase);
}

void HoldingLimiter::process (float* samples, int count, int hold, float fastRelease, float slowRelease) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        // After a peak the gain is frozen for the first half of the hold, recovers slowly in the
        // second and quickly once the counter reaches 0.
        counter = juce::jmax (counter - 1, 0);

        if (counter <= 0)
            gain += (1.0f - gain) * fastRelease;
        else if (counter < hold / 2)
            gain += (1.0f - gain) * slowRelease;

        const float x = samples[i];
        const float level = std::abs (x);

        // Only a peak the present gain would let past full scale restarts the hold. A sample of 2
        // sets the gain to 0.5; a following 1.5 leaves it alone and comes out at 0.75.
        if (level > 1.0f && gain > 1.0f / level)
        {
            gain = 1.0f / level;
            counter = hold;
        }

        // A gain of exactly 1 / |x| can round a hair above full scale.
        samples[i] = juce::jlimit (-1.0f, 1.0f, x * gain);
    }
}

float noteFrequencyAbove (float hz, int& note) noexcept
{
    // Relies on ascending frequencies; a frequency equal to a note's yields the next note.
    for (int i = 0; i < 128; ++i)
    {
        if (noteFrequencies[i] > (double) hz)
        {
            note = i;
            return (float) noteFrequencies[i];
        }
    }

    // Nothing lies above hz, so the result falls back to the lowest note.
    note = 0;
    return (float) noteFrequencies[0];
}

std::string midiNoteName (int note)
{
    static const char* const letters[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    // Note 61 gives "*C#4". The second modulo keeps the index in 0..11 for negative notes.
    return std::string ("*") + letters[((note % 12) + 12) % 12] + std::to_string (note / 12 - 1);
}

// Both passes run the same integrator, so a low-pass then a high-pass over one
// block carries the state from the first into the second.
void OnePoleFilter::lowPass (float* samples, int count, float k) noexcept
{
    const float h = gainFor (k);

    for (int i = 0; i < count; ++i)
        samples[i] = lowPassSample (samples[i], h);
}

void OnePoleFilter::highPass (float* samples, int count, float k) noexcept
{
    const float h = gainFor (k);

    for (int i = 0; i < count; ++i)
        samples[i] = highPassSample (samples[i], h);
}
