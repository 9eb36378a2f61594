/*
 * Mixes a finished kick recording into the output, scaled by the note's velocity. Starting a note
 * rewinds the read position and restores the release levels; each render call then reads on from
 * where the last one stopped. The voice frees itself at the end of the recording or once a release
 * has faded.
 */
#include "engine/KalvoBufferVoice.h"

#include "core/ProcessWide.h"
#include "engine/BaseVoice.h"

#include <cmath>

KalvoBufferVoice::KalvoBufferVoice (int slotIndex, ParamValue* parametersToUse, std::shared_ptr<KickBuffer> buffer)
    : slot (slotIndex),
      parameters (parametersToUse),
      kickBuffer (std::move (buffer)),
      releaseFactor (std::exp (-2.0f * juce::MathConstants<float>::pi * 15.0f / currentSampleRateFloat.load()))
{
}

void KalvoBufferVoice::startNote (int, float velocity, juce::SynthesiserSound*, int)
{
    readPosition = 0;
    releasing = false;

    for (int ch = 0; ch < 2; ++ch)
        fastLevel[ch] = slowLevel[ch] = 1.0f;

    velocityGain = BaseVoice::velocityGain (velocity, parameters);
}

void KalvoBufferVoice::stopNote (float, bool allowTailOff)
{
    for (int ch = 0; ch < 2; ++ch)
        fastLevel[ch] = slowLevel[ch] = 1.0f;

    if (! allowTailOff)
    {
        clearCurrentNote();
        return;
    }

    if (! releasing)
        releasing = true;
    else if (! releasedTwice)
        releasedTwice = true;
    else
        clearCurrentNote();
}

void KalvoBufferVoice::renderNextBlock (juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    if (! isVoiceActive())
        return;

    if (kickBuffer == nullptr)
    {
        clearCurrentNote();
        return;
    }

    const int length = juce::jmin (kickBuffer->length.load(), kickBuffer->buffer.getNumSamples());
    const int channels = juce::jmin (2, buffer.getNumChannels(), kickBuffer->buffer.getNumChannels());
    // Clamped at zero, so a kick length that shrank below readPosition adds nothing here and the
    // voice ends below.
    const int count = juce::jmax (0, juce::jmin (numSamples, length - readPosition));

    for (int ch = 0; ch < channels; ++ch)
    {
        const float* source = kickBuffer->buffer.getReadPointer (ch, readPosition);
        float* out = buffer.getWritePointer (ch, startSample);

        if (! releasing)
        {
            juce::FloatVectorOperations::addWithMultiply (out, source, velocityGain, count);
            continue;
        }

        // The release keeps the note's level: stopping a soft note does not
        // make it jump to full level.
        float fast = fastLevel[ch], slow = slowLevel[ch];

        for (int i = 0; i < count; ++i)
        {
            // At 44100 Hz releaseFactor is about 0.9979. fast shapes the sound and falls by that
            // factor per sample; slow trails it and reaches 0.01 after roughly 3100 samples, about
            // 70 ms.
            fast *= releaseFactor;
            slow = (1.0f - releaseFactor) * fast + releaseFactor * slow;
            out[i] += source[i] * fast * velocityGain;
        }

        fastLevel[ch] = fast;
        slowLevel[ch] = slow;
    }

    // Advanced once, after the channel loop, so that left and right read the same stretch of the
    // kick.
    readPosition += count;

    if (readPosition >= length || (releasing && slowLevel[0] <= 0.01f))
        clearCurrentNote();
}
