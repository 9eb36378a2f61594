#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <memory>
#include <string>

namespace juce { class AudioFormatManager; }

constexpr int kMetallicWavetableSize = 1024;

// Builds the process-wide wavetables the voices share; the work happens once per process.
void buildWavetables();

// The odd-harmonic square-like table of the analog hi-hat, valid after buildWavetables.
const std::array<float, kMetallicWavetableSize>& getMetallicWavetable() noexcept;

// A gaussian draw around 0.5 (deviation 0.25), redrawn until it lies in [0, 1].
// Each thread has its own generator, seeded alike, so that the audio threads of
// several instances never share one.
float randomGaussianUnit();

// 1 - e^(-2 pi hz / sr): the per-sample coefficient of a one-pole smoother or
// decay at that frequency, in single precision. The first form reads the
// process-wide float sample rate.
float frequencyCoefficient (float hz) noexcept;
float frequencyCoefficient (float hz, float sampleRate) noexcept;

// The cutoff of a "color" knob: 0..0.5 sweeps a low-pass from 50 Hz to 10 kHz,
// above 0.5 a high-pass from 50 Hz to 10 kHz. A NaN returns 0 and leaves the
// flag as it was.
float filterKnobToFrequency (float knob, bool& lowPass) noexcept;

// Scales every channel so that channel 0 peaks at 1 (gain at most 1000).
// False for silence (left untouched) or a source too quiet to use (gain above
// 150, scaled all the same).
bool normaliseBuffer (juce::AudioBuffer<float>& buffer);

// Loaders register only this format, so that nothing but WAV can be opened.
void registerWavFormat (juce::AudioFormatManager& manager);

// sin (2 pi phase) for a phase in [0, 1], from a table with linear
// interpolation (within 2e-6 of the exact value); for the voices' partials,
// which take several per sample.
float sineOfCycle (float phase) noexcept;

// tanh (0.7 sin (2 pi phase)), the tom's soft-saturated partial, the same way.
float saturatedSineOfCycle (float phase) noexcept;

// tanh by a rational approximation: within 1e-6 up to |x| = 3, within 1e-4
// beyond, and held to [-1, 1]; for noise that is shaped per sample.
inline float fastTanh (float x) noexcept
{
    if (x > 5.0f)
        return 1.0f;

    if (x < -5.0f)
        return -1.0f;

    const float x2 = x * x;
    const float numerator = x * (135135.0f + x2 * (17325.0f + x2 * (378.0f + x2)));
    const float denominator = 135135.0f + x2 * (62370.0f + x2 * (3150.0f + 28.0f * x2));
    const float y = numerator / denominator;
    return y > 1.0f ? 1.0f : (y < -1.0f ? -1.0f : y);
}

// A knob's value held to [0, 1]; stored documents may carry anything, and
// the voices' curves take powers and roots of it. Not a number reads as 0.
inline float knobValue (double value) noexcept
{
    return value >= 0.0 ? (value <= 1.0 ? (float) value : 1.0f) : 0.0f;
}

// An instant-attack limiter at full scale whose gain holds for a while: it
// recovers by slowRelease of the distance in the second half of the hold
// and by fastRelease after it. One per channel, on the thread that renders.
struct HoldingLimiter
{
    void reset() noexcept { gain = 1.0f; counter = 0; }
    void process (float* samples, int count, int hold, float fastRelease, float slowRelease) noexcept;

    float gain = 1.0f;
    int counter = 0;
};

// The first entry of noteFrequencies above hz, with its note; entry 0 and note
// 0 when none is above.
float noteFrequencyAbove (float hz, int& note) noexcept;

// "*C4" for 60, "*C#4" for 61, "*C-1" for 0.
std::string midiNoteName (int note);

// One integrator shared by a low-pass and a high-pass pass over the same block.
struct OnePoleFilter
{
    float coefficientA = 0.1f;
    float coefficientB = 0.1f;
    float state = 0.0f;

    void lowPass (float* samples, int count, float k) noexcept;
    void highPass (float* samples, int count, float k) noexcept;

    // One sample of either pass, with the gain h of gainFor (k): for a
    // filter that runs sample by sample between other work.
    static float gainFor (float k) noexcept { const float g = k / 2.0f; return g / (g + 1.0f); }

    float lowPassSample (float x, float h) noexcept
    {
        const float v = (x - state) * h;
        const float y = v + state;
        state = y + v;
        return y;
    }

    float highPassSample (float x, float h) noexcept { return x - lowPassSample (x, h); }

    void reset() noexcept { state = 0.0f; }
};

// Two cascaded one-pole low-passes, each averaging its input with the one
// before it: the band split of the EQ and of the quad tube curve. For a
// stage coefficient c, halfCoefficient is c / 2 and keep is 1 - c; returns
// the second stage's output, in the precision its callers keep their states in.
template <typename T>
inline T cascadedLowPass (T x, T& previousInput, T& y1, T& y2, T halfCoefficient, T keep) noexcept
{
    const T newY1 = (x + previousInput) * halfCoefficient + keep * y1;
    previousInput = x;
    const T newY2 = (y1 + newY1) * halfCoefficient + keep * y2;
    y1 = newY1;
    y2 = newY2;
    return newY2;
}

// State-variable filter states; process returns the high-pass output.
struct ResonantFilter
{
    double low = 0.0;
    double high = 0.0;
    double band = 0.0;

    double process (double x, double frequency, double damping) noexcept
    {
        low += frequency * band;
        high = x - low - damping * band;
        band += frequency * high;
        return high;
    }

    void reset() noexcept { low = high = band = 0.0; }
};

// The samples of a span that a note of a length may still play from a
// position: all of them, or fewer (never below 0) with ends set when the
// note runs out within the span.
inline int samplesLeftInNote (int length, int position, int count, bool& ends) noexcept
{
    const int left = juce::jmax (0, length - position);

    if (count <= left)
        return count;

    ends = true;
    return left;
}

// Renders a span into the first two channels of a buffer (fewer when it has
// fewer) in pieces of at most pieceLength samples, stopping after the piece
// that ends the note: renderPiece (outputs, channelCount, start, count, ends).
// True when the note ended.
template <typename RenderPiece>
bool renderStereoInPieces (juce::AudioBuffer<float>& output, int start, int numSamples, int pieceLength,
                           RenderPiece&& renderPiece)
{
    const int channels = juce::jmin (2, output.getNumChannels());
    float* outputs[2] = { nullptr, nullptr };

    for (int c = 0; c < channels; ++c)
        outputs[c] = output.getWritePointer (c);

    bool ends = false;

    for (int done = 0; done < numSamples && ! ends;)
    {
        const int piece = juce::jmin (numSamples - done, pieceLength);
        renderPiece (outputs, channels, start + done, piece, ends);
        done += piece;
    }

    return ends;
}
