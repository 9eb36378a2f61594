/*
 * Reduces a sample buffer to one averaged value per pixel column and joins these values into a
 * path. Both builders end in the same loop, which takes each mean from columnMean and applies the
 * optional gain.
 */
#include "widgets/WaveformPath.h"

#include <cmath>

float WaveformPath::columnMean (double samplesPerColumn, const float* samples, int numSamples, int column) noexcept
{
    // The negated comparison also rejects NaN, which a plain "<= 0" would let through.
    if (samples == nullptr || numSamples <= 0 || column < 0 || ! (samplesPerColumn > 0.0)
        || ! std::isfinite (samplesPerColumn))
        return 0.0f;

    const double first = column * samplesPerColumn;

    // Checked as a double, before the conversion to int could overflow.
    if (first >= (double) numSamples)
        return 0.0f;

    const int start = (int) first;
    const int wanted = (int) std::ceil (samplesPerColumn);
    // With 2.5 samples per column, column 1 reads samples 2 to 4 and column 2 reads 5 to 7;
    // windows may overlap.
    const int end = (int) std::min ((juce::int64) numSamples, (juce::int64) start + wanted);

    double sum = 0.0;

    for (int i = start; i < end; ++i)
        sum += samples[i];

    return end > start ? (float) (sum / (end - start)) : 0.0f;
}

juce::Path WaveformPath::buildFromColumns (int width, int height, double samplesPerColumn,
                                           const float* samples, int numSamples,
                                           const std::function<float (int)>& gain)
{
    juce::Path path;
    const float h = (float) height;

    for (int i = 0; i < width; ++i)
    {
        float value = columnMean (samplesPerColumn, samples, numSamples, i);

        if (gain)
            value *= gain (i);

        // At height 100, a value of 0 gives y 50 and 0.5 gives 75, so positive values lie below
        // the middle.
        const float y = h * value * 0.5f + h * 0.5f;

        if (i == 0)
            path.startNewSubPath (0.0f, y);
        else
            path.lineTo ((float) i, y);
    }

    return path;
}

juce::Path WaveformPath::build (int width, int height, double seconds, double sampleRate,
                                const float* samples, int numSamples)
{
    const double samplesPerColumn = width > 0 ? seconds * sampleRate / width : 0.0;
    return buildFromColumns (width, height, samplesPerColumn, samples, numSamples);
}
