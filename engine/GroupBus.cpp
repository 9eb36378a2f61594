/*
 * Runs one bus's effect chain in place on a span of audio, working from knob values that were
 * cached when a change was last taken over. Other threads only raise flags; a process call first
 * takes these over, then checks the span, then either skips a silent one or runs the units. The
 * silence tests must mirror the process calls: a unit that would run there has to be asked whether
 * it rests, or its tail would be cut off. A skipped span must also leave the ceiling where a
 * rendered one would.
 */
#include "engine/GroupBus.h"

#include "core/ProcessWide.h"
#include "engine/VoiceHelpers.h"

GroupBus::GroupBus (ParamValue* parameters, int busIndex) noexcept
{
    jassert (parameters != nullptr);
    jassert (busIndex >= kGroup1Bus && busIndex <= kMainBus);

    // The clamp keeps the pointer inside the bus blocks where assertions are compiled out: an
    // index of 5 becomes 2 and picks block 22.
    busParameters = parameters + blockStart (kGroup1Block + juce::jlimit ((int) kGroup1Bus, (int) kMainBus, busIndex));
    prepare (currentSampleRateFloat.load(), kMaxBlockSize);
}

void GroupBus::prepare (double newSampleRate, int maximumBlockSize) noexcept
{
    const auto rate = (float) newSampleRate;
    sampleRate = rate;
    sampleRatePending = false;

    for (auto& limiter : limiters)
    {
        // The cast drops the fraction: 44100 Hz gives 441 samples, 22050 Hz gives 220.
        limiter.holdLength = (int) (rate / 100.0f);
        limiter.release = frequencyCoefficient (8.0f, rate);
    }

    for (auto& eq : eqs)
        eq.prepare (rate, maximumBlockSize);

    for (auto& compressor : compressors)
        compressor.prepare (rate, maximumBlockSize);

    for (auto& distortion : distortions)
        distortion.setAmount (1.0f, rate);

    // Cleared before the read, so that a change flagged while the read runs still brings another
    // one.
    parametersPending = false;
    readParameters();
}

void GroupBus::setSampleRate (double newSampleRate) noexcept
{
    // The rate is stored before the flag is released, so a thread that sees the flag also sees the
    // rate.
    sampleRate = (float) newSampleRate;
    sampleRatePending.store (true, std::memory_order_release);
}

void GroupBus::updateFromParameters() noexcept
{
    // Parameter writers run on host and message threads while the audio
    // thread renders; the distortions' states belong to the audio thread, so
    // the re-read waits for the next span.
    parametersPending.store (true, std::memory_order_release);
}

void GroupBus::applyPendingParameters() noexcept
{
    // The plain load spares spans without a change the costlier exchange. The flag is down before
    // the rate is loaded, so a rate set in between raises it again for the next span.
    if (sampleRatePending.load (std::memory_order_acquire) && sampleRatePending.exchange (false, std::memory_order_acquire))
        for (auto& compressor : compressors)
            compressor.prepare (sampleRate.load(), kMaxBlockSize);

    if (parametersPending.exchange (false, std::memory_order_acquire))
        readParameters();
}

void GroupBus::readParameters() noexcept
{
    // Stored documents may carry values outside the knob range, for which the
    // distortion takes roots of a negative amount and the limiter's ceiling
    // turns negative: the bus would go on producing NaN.
    const auto parameter = [this] (int index) { return juce::jlimit (0.0, 1.0, busParameters[index].load()); };

    for (auto& distortion : distortions)
        distortion.setAmount ((float) parameter (kDist), sampleRate.load());

    // Drive 0 halves the level, 0.5 leaves it alone and 1 gives a gain of 1.5.
    inputGain = (float) (parameter (kDrive) + 0.5);
    // The ceiling falls while the output gain rises: a knob at 0.5 gives 0.8 and about 1.17, a
    // full one 0.6 and about 1.33.
    ceilingTarget = (float) (1.0 - 0.4 * parameter (kLimiter));
    outputGain = (float) (1.0 + parameter (kLimiter) / 3.0);
    eqLow = (float) parameter (kGroupEqLow);
    eqMid = (float) parameter (kGroupEqMid);
    eqHigh = (float) parameter (kGroupEqHigh);
    compressorAmount = (float) parameter (kCompressor);
}

bool GroupBus::isValidSpan (const juce::AudioBuffer<float>& buffer, int start, int count) noexcept
{
    const bool valid = start >= 0 && count >= 0 && start + count <= buffer.getNumSamples();
    jassert (valid);
    // An empty span is valid and trips no assertion, but still answers false so that the callers
    // leave early.
    return valid && count > 0;
}

// With the limiter knob at 0 a group is neither raised nor limited.
bool GroupBus::limiterStageRuns() const noexcept
{
    // The exact compares work because a knob at 0 yields exactly 1 for both values.
    return ceilingCurrent != 1.0f || ceilingTarget != 1.0f || outputGain != 1.0f;
}

bool GroupBus::groupRestsOnSilence (int channels) const noexcept
{
    const double typeValue = busParameters[kDistType];
    const bool limiting = limiterStageRuns();

    for (int ch = 0; ch < channels; ++ch)
        if (! distortions[ch].restsOnSilence (typeValue) || (limiting && ! limiters[ch].restsOnSilence()))
            return false;

    return true;
}

bool GroupBus::mainRestsOnSilence (int channels) const noexcept
{
    const double typeValue = busParameters[kDistType];

    // The limiter is asked without a condition here, because processMain runs it at any knob
    // setting.
    for (int ch = 0; ch < channels; ++ch)
        if (! eqs[ch].restsOnSilence (eqLow, eqMid, eqHigh) || ! distortions[ch].restsOnSilence (typeValue)
            || ! compressors[ch].restsOnSilence (compressorAmount) || ! limiters[ch].restsOnSilence())
            return false;

    return true;
}

bool GroupBus::processGroup (juce::AudioBuffer<float>& buffer, int start, int count, bool inputIsSilent) noexcept
{
    // Done ahead of the span check, so that even an ignored span takes over waiting changes.
    applyPendingParameters();

    if (! isValidSpan (buffer, start, count))
        return false;

    const int channels = juce::jmin (2, buffer.getNumChannels());

    if (inputIsSilent && groupRestsOnSilence (channels))
    {
        if (limiterStageRuns())
            ceilingCurrent = ceilingTarget;

        return true;
    }

    // A dead band around unity spares the multiply for a knob near its centre.
    if (inputGain > 1.05f || inputGain < 0.95f)
        for (int ch = 0; ch < channels; ++ch)
            buffer.applyGain (ch, start, count, inputGain);

    // Read from the array itself, once per span: both channels get the same type, and a new type
    // needs no re-read flag.
    const double typeValue = busParameters[kDistType];

    for (int ch = 0; ch < channels; ++ch)
    {
        distortions[ch].process (buffer.getWritePointer (ch, start), count, typeValue);

        if (limiterStageRuns())
        {
            // The gain comes before the limiter, so that the peaks it raises still meet the
            // ceiling.
            buffer.applyGain (ch, start, count, outputGain);
            limiters[ch].process (ceilingCurrent, buffer.getWritePointer (ch, start), count, ceilingTarget);
            ceilingCurrent = ceilingTarget;
        }
    }

    return false;
}

bool GroupBus::processMain (juce::AudioBuffer<float>& output, int start, int count, bool inputIsSilent) noexcept
{
    applyPendingParameters();

    if (! isValidSpan (output, start, count))
        return false;

    const int channels = juce::jmin (2, output.getNumChannels());

    if (inputIsSilent && mainRestsOnSilence (channels))
    {
        ceilingCurrent = ceilingTarget;
        return true;
    }

    for (int ch = 0; ch < channels; ++ch)
        output.applyGain (ch, start, count, inputGain);

    for (int ch = 0; ch < channels; ++ch)
        eqs[ch].process (output.getWritePointer (ch, start), count, eqLow, eqMid, eqHigh);

    const double typeValue = busParameters[kDistType];

    for (int ch = 0; ch < channels; ++ch)
    {
        auto* samples = output.getWritePointer (ch, start);
        distortions[ch].process (samples, count, typeValue);
        // The compressor sits ahead of the output gain, so the limiter knob does not alter the
        // level it works on.
        compressors[ch].process (compressorAmount, samples, count);
        output.applyGain (ch, start, count, outputGain);
        limiters[ch].process (ceilingCurrent, samples, count, ceilingTarget);
        ceilingCurrent = ceilingTarget;
    }

    return false;
}
