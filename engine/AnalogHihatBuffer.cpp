/*
 * Builds a block of metallic sound in the output buffer. render applies a pending reset, derives
 * filter coefficients and pair steps from the current knobs and mode, ticks the oscillators,
 * filters their sum and adds band-limited noise. Phases, held samples and filter memories stay in
 * the object, so one render continues where the last stopped. A render of one channel leaves the
 * second channel's samples and phases as they were.
 */
#include "engine/AnalogHihatBuffer.h"

#include "core/ProcessWide.h"

#include <atomic>
#include <cmath>

namespace
{
    constexpr double tableSize = kMetallicWavetableSize;
    constexpr double fixedPerStep = 4194304.0;  // 2^22: 1024 steps fill 32 bits
    constexpr int indexShift = 22;

    std::atomic<std::uint32_t> bankSeeds { 977 };

    inline std::uint32_t toFixed (double steps) noexcept
    {
        // Going through a signed 64-bit integer makes the cast to 32 bits wrap: 1024 steps give
        // 2^32, which becomes 0, the same place in the table.
        return (std::uint32_t) (std::int64_t) (steps * fixedPerStep);
    }
}

// In table steps per tick at 44100 ticks a second: pairs 8 and 9 never sound.
const std::array<int, AnalogHihatBuffer::numPairs> AnalogHihatBuffer::carrierSteps { 2713, 3191, 3607, 4657, 5261, 5779, 6271, 3947, 2137, 1733 };
const std::array<int, AnalogHihatBuffer::numPairs> AnalogHihatBuffer::modulatorSteps { 1699, 2819, 821, 1151, 1283, 953, 1231, 1657, 2377, 743 };

AnalogHihatBuffer::AnalogHihatBuffer (ParamValue* parametersToUse, int slotIndex)
    : slotParameters (parametersToUse + blockStart (slotIndex)),
      random (bankSeeds.fetch_add (40503u))
{
    buildWavetables();
    wavetable = getMetallicWavetable();
    output.clear();
    noise.clear();
    reset();
}

int AnalogHihatBuffer::pairsFor (float complexity) noexcept
{
    return juce::jlimit (1, maxUsedPairs, (int) (complexity * 7.0f + 1.0f));
}

float AnalogHihatBuffer::p (int index) const noexcept
{
    return knobValue (slotParameters[index].load());
}

void AnalogHihatBuffer::reset() noexcept
{
    for (int i = 0; i < numPairs; ++i)
    {
        carrierPhase[0][i] = 0;
        modulatorPhase[0][i] = toFixed (i);
        // The second channel starts at other phases so that the two differ: pair 2 has carrier and
        // modulator at steps 0 and 2 on the first channel, 40 and 63 on the second.
        carrierPhase[1][i] = toFixed (20.0 * i);
        modulatorPhase[1][i] = toFixed (1.0 + 31.0 * i);
    }

    for (int c = 0; c < 2; ++c)
    {
        resonance[c].reset();
        noiseBand[c].reset();
        noiseHighPass[c].reset();
        heldSample[c] = 0.0f;
    }

    stepAccumulator = 0.0f;
    refreshCoefficients (currentSampleRateFloat.load());
}

// Gives 0.43 for the hi-hat and 0.715 for the cymbal. The stability limit and the filter itself
// both take the value from here and must agree on it.
double AnalogHihatBuffer::resonanceDamping() const noexcept
{
    return cymbalMode ? 1.0 - 0.95 * 0.3 : 1.0 - 0.95 * 0.6;
}

void AnalogHihatBuffer::refreshCoefficients (float sampleRate) noexcept
{
    const auto k = [sampleRate] (float hz) { return frequencyCoefficient (hz, sampleRate); };
    const float colour = p (9);

    // The state-variable filter's coefficient is 2 sin (pi fc / rate): the
    // one that 1 - e^(-2 pi f / 44100) gives at 44.1 kHz names a cutoff,
    // which every other rate keeps.
    const double atReferenceRate = frequencyCoefficient (cymbalMode ? 3500.0f : 5000.0f, 44100.0f);
    // Solves 2 sin (pi fc / 44100) for fc: the hi-hat's 5000 gives a coefficient of about 0.51 and
    // a cutoff near 3616 Hz. The 0.45 cap below keeps the sine on its rising side.
    const double cutoff = 44100.0 / juce::MathConstants<double>::pi * std::asin (atReferenceRate / 2.0);
    const double coefficient = 2.0 * std::sin (juce::MathConstants<double>::pi * juce::jmin (cutoff, 0.45 * sampleRate) / sampleRate);

    // At low rates that cutoff nears the rate's Nyquist limit, where this
    // filter form runs away (it is stable only while f^2 + 2 q f < 4) and
    // fills the output with NaN; held inside that bound with some margin.
    const double damping = resonanceDamping();
    const double stableLimit = 0.9 * (std::sqrt (damping * damping + 4.0) - damping);
    resonanceFrequency = (float) juce::jmin (coefficient, stableLimit);
    const float band = cymbalMode ? 2100.0f + 14000.0f * colour * colour : 5000.0f + 17000.0f * colour * colour;

    for (int c = 0; c < 2; ++c)
    {
        noiseBand[c].coefficientA = k (band);
        noiseBand[c].coefficientB = k (band / 2.0f);
        noiseHighPass[c].coefficientB = k (cymbalMode ? 910.0f : 1500.0f);
    }
}

// The pairs' increments for a render, in fixed point per tick.
void AnalogHihatBuffer::prepareSteps (int pairs, float frequencyScale) noexcept
{
    const float carrierUnit = (float) (tableSize / 44100.0);

    for (int i = 0; i < pairs; ++i)
    {
        // 2713 becomes 2713 * 1024 / 44100, about 63 table steps a tick, or 2713 passes through
        // the table a second. It stays a float because stepBank scales it anew on every tick.
        carrierStep[i] = (float) carrierSteps[(size_t) i] * frequencyScale * carrierUnit * (float) fixedPerStep;
        modulatorStep[i] = toFixed (modulatorSteps[(size_t) i] * 3.5 * frequencyScale * 0.02321995422244072);
    }
}

// One tick of every sounding pair on a channel: the modulator bends the
// carrier's step (down through zero as well), and rings its output.
float AnalogHihatBuffer::stepBank (int c, int pairs, float level) noexcept
{
    const float* w = wavetable.data();
    float sum = 0.0f;

    for (int i = 0; i < pairs; ++i)
    {
        std::uint32_t& carrier = carrierPhase[c][i];
        std::uint32_t& modulator = modulatorPhase[c][i];

        // A table value of 0 leaves the carrier its plain step, -0.05 stops it and anything lower
        // runs it backwards: the negative step wraps in 32 bits and so subtracts. The modulator
        // moves afterwards, so the ring gain below reads its new phase.
        carrier += (std::uint32_t) (std::int64_t) ((w[modulator >> indexShift] * 20.0f + 1.0f) * carrierStep[i]);
        modulator += modulatorStep[i];

        sum += ((w[modulator >> indexShift] + 1.0f) * 2.5f - 1.5f) * w[carrier >> indexShift];
    }

    return sum * level * 0.045f;
}

void AnalogHihatBuffer::render (int numSamples, int numChannels, float sampleRate) noexcept
{
    // The exchange reads and clears the flag in one step, so a request that arrives during this
    // render waits for the next.
    if (resetPending.exchange (false))
        reset();

    const int n = juce::jlimit (0, maxBlock, numSamples);
    const int channels = juce::jlimit (1, 2, numChannels);
    const float rate = sampleRate > 0.0f ? sampleRate : 44100.0f;

    busy = true;

    for (int c = 0; c < channels; ++c)
        output.clear (c, 0, n);

    refreshCoefficients (rate);

    const float bankScale = cymbalMode ? 0.522f : 1.0f;
    const int pairs = pairsFor (p (7));
    // More pairs each play softer: the first factor is 1.1 for one pair and 0.4 for eight.
    const float level = (1.2f - (float) pairs / 10.0f) * p (5) * (cymbalMode ? 0.6f : 1.0f);

    if (level > 0.0001f)
    {
        const float ratio = rate / 44100.0f;
        // At 22050 Hz the ratio is 0.5, so the steps double and half as many ticks keep the pitch.
        prepareSteps (pairs, ratio < 1.0f ? bankScale / ratio : bankScale);

        if (ratio < 1.0f)
        {
            // Below 44.1 kHz every sample is a tick, each going further.
            for (int c = 0; c < channels; ++c)
            {
                float* out = output.getWritePointer (c);

                for (int j = 0; j < n; ++j)
                    out[j] = stepBank (c, pairs, level);
            }
        }
        else
        {
            float* out[2] = { output.getWritePointer (0), output.getWritePointer (1) };
            const float ticksPerSample = 1.0f / ratio;

            for (int j = 0; j < n; ++j)
            {
                stepAccumulator += ticksPerSample;

                if (stepAccumulator >= 1.0f)
                {
                    // Keeping the remainder holds the average at 44100 ticks a second; at 88200 Hz
                    // every second sample ticks.
                    stepAccumulator = juce::jlimit (0.0f, 0.999999f, stepAccumulator - 1.0f);

                    for (int c = 0; c < channels; ++c)
                        heldSample[c] = stepBank (c, pairs, level);
                }

                for (int c = 0; c < channels; ++c)
                    out[c][j] = heldSample[c];
            }
        }
    }

    const double damping = resonanceDamping();

    // Runs even when the bank was skipped, so that the filter's ringing dies away, and ahead of
    // the noise, which has filters of its own.
    for (int c = 0; c < channels; ++c)
    {
        float* out = output.getWritePointer (c);

        for (int j = 0; j < n; ++j)
            out[j] = (float) resonance[c].process (out[j], resonanceFrequency, damping);
    }

    const float noiseLevel = p (8);

    if (noiseLevel > 0.001f)
    {
        for (int c = 0; c < channels; ++c)
        {
            float* samples = noise.getWritePointer (c);

            for (int j = 0; j < n; ++j)
                samples[j] = ((float) random.next() / 16383.5f - 1.0f) * noiseLevel * 0.5f;

            noiseBand[c].lowPass (samples, n, noiseBand[c].coefficientA);
            noiseBand[c].highPass (samples, n, noiseBand[c].coefficientB);
            noiseHighPass[c].highPass (samples, n, noiseHighPass[c].coefficientB);
            output.addFrom (c, 0, samples, n);
        }
    }

    busy = false;
}
