#pragma once

#include "tests/engine/DspTestSignals.h"
#include "tests/engine/TestVoices.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Rendering one voice on its own and measuring what it plays: levels,
// spectra, decay times and the length of its note.
namespace voicetest
{
    struct Rendered
    {
        juce::AudioBuffer<float> audio;
        int activeFor = -1;  // samples until the voice ended, -1 when it still plays

        const float* channel (int c) const { return audio.getReadPointer (c); }
        int length() const { return audio.getNumSamples(); }
    };

    // Starts a note on the voice (unless told not to) and renders the
    // length in blocks, as a slot does: the span is cleared, then the voice
    // adds into it.
    template <typename Voice, typename EachBlock>
    Rendered render (Voice& voice, int length, EachBlock&& eachBlock, int blockSize = 512, float velocity = 1.0f,
                     bool start = true)
    {
        static testvoices::VoiceStarter starter;

        if (start)
            starter.start (&voice, velocity);

        Rendered result { juce::AudioBuffer<float> (2, length) };
        result.audio.clear();
        juce::AudioBuffer<float> block (2, blockSize);

        for (int done = 0; done < length; done += blockSize)
        {
            const int n = std::min (blockSize, length - done);
            eachBlock (done);
            block.clear();

            if (voice.isVoiceActive())
                voice.renderNextBlock (block, 0, n);
            else if (result.activeFor < 0)
                result.activeFor = done;

            for (int c = 0; c < 2; ++c)
                result.audio.copyFrom (c, done, block, c, 0, n);
        }

        if (result.activeFor < 0 && ! voice.isVoiceActive())
            result.activeFor = length;

        return result;
    }

    template <typename Voice>
    Rendered render (Voice& voice, int length, int blockSize = 512, float velocity = 1.0f)
    {
        return render (voice, length, [] (int) {}, blockSize, velocity);
    }

    inline double rms (const Rendered& r, int c, int from, int to)
    {
        from = std::clamp (from, 0, r.length());
        to = std::clamp (to, from, r.length());
        return dsptest::rms (r.channel (c) + from, to - from);
    }

    inline float peak (const Rendered& r)
    {
        float result = 0.0f;

        for (int c = 0; c < 2; ++c)
            result = std::max (result, dsptest::peak (r.channel (c), r.length()));

        return result;
    }

    inline bool finite (const Rendered& r)
    {
        return dsptest::allFinite (r.channel (0), r.length()) && dsptest::allFinite (r.channel (1), r.length());
    }

    inline bool channelsIdentical (const Rendered& r)
    {
        return std::equal (r.channel (0), r.channel (0) + r.length(), r.channel (1));
    }

    // The amplitude of one frequency over [from, to), Hann-windowed, so that
    // a full-scale sine reads about 1.
    inline double amplitudeAt (const float* samples, int from, int to, double hz, double sampleRate)
    {
        const int n = to - from;
        const double w = 2.0 * juce::MathConstants<double>::pi * hz / sampleRate;
        double re = 0.0, im = 0.0, windowSum = 0.0;

        for (int i = 0; i < n; ++i)
        {
            const double window = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / (n - 1));
            re += samples[from + i] * window * std::cos (w * i);
            im -= samples[from + i] * window * std::sin (w * i);
            windowSum += window;
        }

        return 2.0 * std::sqrt (re * re + im * im) / windowSum;
    }

    // The strongest frequency between low and high, by a fine scan.
    inline double strongestFrequency (const float* samples, int from, int to, double sampleRate, double low, double high,
                                      double step = 0.25)
    {
        double best = low, bestAmplitude = -1.0;

        for (double hz = low; hz <= high; hz += step)
        {
            const double a = amplitudeAt (samples, from, to, hz, sampleRate);

            if (a > bestAmplitude)
            {
                bestAmplitude = a;
                best = hz;
            }
        }

        return best;
    }

    // The power-weighted mean frequency between low and high over
    // [from, to), from amplitudes at every `step` Hz.
    inline double spectralCentroid (const float* samples, int from, int to, double sampleRate, double low, double high,
                                    double step = 50.0)
    {
        double weighted = 0.0, total = 0.0;

        for (double hz = low; hz <= high; hz += step)
        {
            const double a = amplitudeAt (samples, from, to, hz, sampleRate);
            weighted += hz * a * a;
            total += a * a;
        }

        return total > 0.0 ? weighted / total : 0.0;
    }

    // Seconds until the RMS over 10 ms windows first falls below the given
    // fraction of its largest value.
    inline double decayTime (const Rendered& r, int c, double fraction, double sampleRate)
    {
        const int window = std::max (1, (int) (sampleRate / 100.0));
        std::vector<double> levels;

        for (int from = 0; from + window <= r.length(); from += window)
            levels.push_back (rms (r, c, from, from + window));

        if (levels.empty())
            return 0.0;

        const auto loudest = std::max_element (levels.begin(), levels.end());

        for (auto it = loudest; it != levels.end(); ++it)
            if (*it < *loudest * fraction)
                return (double) (it - levels.begin()) * window / sampleRate;

        return (double) r.length() / sampleRate;
    }

    // Largest step between neighbouring samples in [from, to): a click
    // shows as a jump.
    inline float largestStep (const Rendered& r, int c, int from, int to)
    {
        float result = 0.0f;

        for (int i = std::max (from, 1); i < std::min (to, r.length()); ++i)
            result = std::max (result, std::abs (r.channel (c)[i] - r.channel (c)[i - 1]));

        return result;
    }
}
