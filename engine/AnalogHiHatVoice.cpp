/*
 * Multiplies the shared bank's block by a per-channel envelope that falls by one factor per
 * sample, and adds the result to the output. startNote rewinds the envelope and the fade-in,
 * setOpen or setHoldAndDecay chooses how long the slow hold factor lasts and which decay follows,
 * and stopNote switches to the release factors. The hold counter and release flags carry this
 * state from block to block. startNote leaves hold and decay alone, so without a new setting the
 * previous note's values go on.
 */
#include "engine/AnalogHiHatVoice.h"

#include "core/ProcessWide.h"
#include "core/Random15.h"
#include "engine/BaseVoice.h"
#include "engine/VoiceHelpers.h"

#include <cmath>

AnalogHiHatVoice::AnalogHiHatVoice (ParamValue* parametersToUse, int slotIndex, std::string nameToUse,
                                    std::shared_ptr<AnalogHihatBuffer> bankToUse)
    : name (std::move (nameToUse)),
      parameters (parametersToUse),
      slotParameters (parametersToUse + blockStart (slotIndex)),
      bank (std::move (bankToUse))
{
    // Has to come before k, which works from the sampleRate set here.
    setSampleRate (currentSampleRateFloat.load());
    decayFactor = 1.0f - k (5.0f);

    // Voices and slots start at different oscillator phases: 405 to 809
    // samples of warm-up.
    if (bank != nullptr)
        bank->render ((int) (((double) rand15() / 655340.0 + 0.05) * AnalogHihatBuffer::maxBlock), 2, sampleRate);
}

float AnalogHiHatVoice::p (int index) const noexcept
{
    return knobValue (slotParameters[index].load());
}

float AnalogHiHatVoice::k (float hz) const noexcept
{
    return frequencyCoefficient (hz, sampleRate);
}

// A rate of zero or less falls back to 44100. decayFactor is not refreshed here: it keeps its
// value until setOpen or setHoldAndDecay replaces it.
void AnalogHiHatVoice::setSampleRate (float rate) noexcept
{
    sampleRate = rate > 0.0f ? rate : 44100.0f;
    updateFactors();
}

void AnalogHiHatVoice::updateFactors() noexcept
{
    holdFactor = 1.0f - k (1.5f);
    releaseFactor = 1.0f - k (30.0f);
    fastReleaseFactor = 1.0f - k (100.0f);
}

void AnalogHiHatVoice::startNote (int, float velocity, juce::SynthesiserSound*, int)
{
    updateFactors();
    released = fastReleased = false;
    velocityGainForNote = BaseVoice::velocityGain (velocity, parameters);

    for (int c = 0; c < 2; ++c)
    {
        envelope[c] = smoothedEnvelope[c] = 1.0f;
        attackRamp[c] = 0.0f;
    }

    playing = true;
}

void AnalogHiHatVoice::setOpen (bool shouldBeOpen)
{
    open = shouldBeOpen;
    const float spread = 2.5f * randomGaussianUnit() - 0.7f;
    float d;

    if (open)
    {
        const float decay = p (0), random = p (1);
        // With decay 0.5 at 44100 the hold is 2205 samples and the decay rate 2.5 before the
        // spread; a random setting of 0 removes the spread.
        holdCounter = (int) (sampleRate * decay / 10.0f);
        d = (3.5f - 2.0f * decay) * (1.0f + random * random * spread);
    }
    else
    {
        const float decay = p (2), random = p (3);
        holdCounter = 0;
        d = (10.0f - 5.0f * decay) * (1.0f + random * random * spread);
    }

    decayFactor = 1.0f - k (d);
}

void AnalogHiHatVoice::setHoldAndDecay (int holdSamples, float decay) noexcept
{
    holdCounter = juce::jmax (0, holdSamples);
    decayFactor = decay;
}

void AnalogHiHatVoice::stopNote (float, bool allowTailOff)
{
    holdCounter = 0;

    if (allowTailOff)
    {
        // Tests the flag before setting it, so the first stop selects the normal release and only
        // a repeated one the fast release.
        if (released)
            fastReleased = true;

        released = true;
        return;
    }

    for (int c = 0; c < 2; ++c)
        envelope[c] = smoothedEnvelope[c] = 1.0f;

    playing = false;
}

void AnalogHiHatVoice::renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples)
{
    const bool stereo = slotParameters[kSlotStereoParameter].load() > 0.0;
    const int bankChannels = stereo ? 2 : 1;

    // A muted layer does not run its envelope: it ends only through stops.
    if (! playing || numSamples <= 0 || p (6) + p (5) < 0.001f || numSamples > AnalogHihatBuffer::maxBlock
        || bank == nullptr || bank->isBusy() || output.getNumChannels() < bankChannels)
        return;

    bank->render (numSamples, bankChannels, sampleRate);

    const int startHold = holdCounter;
    float startFactor = startHold > 0 ? holdFactor : decayFactor;

    if (released)
    {
        holdCounter = 0;
        startFactor = fastReleased ? fastReleaseFactor : releaseFactor;
    }

    const float afterHold = released ? (fastReleased ? fastReleaseFactor : releaseFactor) : decayFactor;
    const int blockHold = released ? 0 : startHold;
    bool finished = false;

    for (int c = 0; c < juce::jmin (2, output.getNumChannels()); ++c)
    {
        // Both channels start from the same hold and factor, since holdCounter moves only after
        // the loop.
        const float* source = bank->getChannel (stereo ? c : 0);
        float* out = output.getWritePointer (c, startSample);
        float factor = startFactor;
        int hold = blockHold;

        for (int j = 0; j < numSamples; ++j)
        {
            attackRamp[c] = juce::jmin (attackRamp[c] + 0.125f, 1.0f);

            // Decrementing first makes a hold of 3 cover two samples, with the third already
            // decaying. Splitting the block does not shift this, because holdCounter carries the
            // remainder.
            if (--hold <= 0)
                factor = afterHold;

            envelope[c] *= factor;
            // Follows the envelope with the same factor and so stays above it as it falls; the end
            // test below uses it whichever of the two is heard.
            smoothedEnvelope[c] = (1.0f - factor) * envelope[c] + smoothedEnvelope[c] * factor;

            out[j] += source[j] * (useSmoothedEnvelope ? smoothedEnvelope[c] : envelope[c]) * attackRamp[c] * velocityGainForNote;

            if (smoothedEnvelope[c] <= 0.001f)
                finished = true;
        }
    }

    holdCounter = juce::jmax (0, blockHold - numSamples);

    if (finished)
        playing = false;
}
