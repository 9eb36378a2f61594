/*
 * Makes test signals, measures buffers, and supplies the parameter array and process-wide sample
 * rate that the code under test reads. Signals start as plain float vectors, which stereo() turns
 * into a two-channel buffer where one is needed.
 */
#pragma once

#include "core/Parameters.h"
#include "core/ProcessWide.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

// Signals and measurements shared by the tests of the mixing units.
namespace dsptest
{
    inline std::vector<float> sine (double frequency, float amplitude, int length, double sampleRate = 44100.0)
    {
        std::vector<float> samples ((size_t) length);

        // The phase is worked out afresh from i in double, so rounding errors don't build up over
        // long signals.
        for (int i = 0; i < length; ++i)
            samples[(size_t) i] = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / sampleRate);

        return samples;
    }

    inline double rms (const float* samples, int count)
    {
        double sum = 0.0;

        for (int i = 0; i < count; ++i)
            sum += (double) samples[i] * samples[i];

        // An empty range gives 0 instead of dividing by zero.
        return count > 0 ? std::sqrt (sum / count) : 0.0;
    }

    inline float peak (const float* samples, int count)
    {
        // std::max keeps its first argument when the second is NaN, so a NaN sample doesn't show
        // here; allFinite finds those.
        float largest = 0.0f;

        for (int i = 0; i < count; ++i)
            largest = std::max (largest, std::abs (samples[i]));

        return largest;
    }

    inline bool allFinite (const float* samples, int count)
    {
        for (int i = 0; i < count; ++i)
            if (! std::isfinite (samples[i]))
                return false;

        return true;
    }

    inline bool allFinite (const juce::AudioBuffer<float>& buffer)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            if (! allFinite (buffer.getReadPointer (ch), buffer.getNumSamples()))
                return false;

        return true;
    }

    // The same signal on both channels of a stereo buffer.
    inline juce::AudioBuffer<float> stereo (const std::vector<float>& samples)
    {
        juce::AudioBuffer<float> buffer (2, (int) samples.size());

        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, samples.data(), (int) samples.size());

        return buffer;
    }

    // A parameter array as the processor holds it, with the defaults set.
    struct ParameterArray
    {
        ParameterArray() { setDefaultParameterValues (values.data()); }

        ParamValue* data() { return values.data(); }
        // The bus blocks follow one another from kGroup1Block on, so busIndex counts from 0.
        ParamValue& bus (int busIndex, int parameter) { return values[(size_t) ((kGroup1Block + busIndex) * kParametersPerSlot + parameter)]; }

        void setBus (int busIndex, std::initializer_list<std::pair<int, double>> entries)
        {
            for (const auto& [parameter, value] : entries)
                bus (busIndex, parameter) = value;
        }

        void setWholeBus (int busIndex, double value)
        {
            // Reaches parameters 0 to 9; the others keep their values.
            for (int p = 0; p < 10; ++p)
                bus (busIndex, p) = value;
        }

        // Given its full size once and not resized here, so pointers from data() stay valid.
        std::vector<ParamValue> values = std::vector<ParamValue> ((size_t) kNumParameters);
    };

    // Puts the process-wide rate back when a test changed it.
    struct ScopedSampleRate
    {
        // The old rate is saved before the body replaces it. The destructor restores it even when
        // a failed ASSERT leaves the test early.
        explicit ScopedSampleRate (double rate) : previous (currentSampleRate) { setCurrentSampleRate (rate); }
        ~ScopedSampleRate() { setCurrentSampleRate (previous); }

        double previous;
    };
}
