#pragma once

#include <juce_core/juce_core.h>

// The five curves of a distortion-type parameter, in the order of its choice
// values (value = index / 100).
enum DistortionType
{
    kDist1 = 0,     // soft clip with drive and make-up gain
    kDist2 = 1,     // two soft-knee limit stages
    kTube = 2,      // level-following bias, then a soft-knee limit
    kCrush = 3,     // amplitude quantisation
    kQuadTube = 4   // two band-splitting tube stages in series
};

// "dist 1", "dist 2", "tube", "crush", "quad tube", in index order; built on
// first use and never changed afterwards, so any thread may read it.
const juce::StringArray& distortionTypeNames();

// The curve that a stored type value selects: the choice index
// truncate (float (value * 100) + 0.5); 0 to 3 as they stand, every other
// index (4 and above, negative, or a value that is not a number) the quad tube.
DistortionType distortionTypeFromValue (double typeValue) noexcept;

// One band-splitting tube stage of the quad tube curve: the part below about
// 250 Hz and the part above it each pass a level-following bias and a soft
// knee, and are summed again.
struct TubeStage
{
    void setAmount (float newAmount, float sampleRate) noexcept;
    void process (float* samples, int count) noexcept;

    // Silence in gives silence out; true when it would also leave the
    // filters and the bias as they are.
    bool restsOnSilence() const noexcept;

    float bias = 0.0f;
    float rate = 0.0f;
    float amount = 0.0f;
    float filterCoefficient = 0.0f;
    float previousInput = 0.0f;
    float low1 = 0.0f;
    float low2 = 0.0f;

    float splitFrequency = 250.0f;
    float rateFrequency = 180.0f;
};

// A waveshaper with five curves, in place on one channel; an owner keeps one
// per channel. Not shared between threads: the owner calls setAmount and
// process from the thread that renders (or while nothing renders).
struct Distortion
{
    Distortion() noexcept;

    // Stores the amount in [0, 1] and recomputes the coefficients for the
    // rate; -1 keeps the amount and only recomputes them (what a voice does
    // when the rate changes). Resets the tube bias states. The buses pass
    // the rate they were prepared with; the one-argument form, which the
    // voices use, takes the process-wide rate.
    void setAmount (float newAmount, float sampleRate) noexcept;
    void setAmount (float newAmount) noexcept;

    // Leaves the samples untouched while the amount is below about 0.0071.
    void process (float* samples, int count, double typeValue) noexcept;

    // Every curve turns silence into silence; true when a span of it would
    // also leave the curve's states (the tube biases and band filters) as
    // they are, so that skipping the span changes nothing.
    bool restsOnSilence (double typeValue) const noexcept;

    float amount = 0.0f;
    float bias = 0.0f;
    float biasRate = 0.0f;
    float drive = 0.0f;
    float makeup = 0.0f;
    TubeStage stage1;
    TubeStage stage2;
};
