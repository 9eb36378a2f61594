/*
 * Collects a kick rendered in advance: append fills the buffer from writePosition, which the
 * renderer rewinds to 0 beforehand.
 */
#include "engine/KickBuffer.h"

KickBuffer::KickBuffer (int channels, int samples, std::shared_ptr<EventAggregator> aggregatorToUse)
    : buffer (juce::jmax (0, channels), juce::jmax (0, samples)),
      aggregator (std::move (aggregatorToUse))
{
    buffer.clear();
}

void KickBuffer::append (const juce::AudioBuffer<float>& source, int count)
{
    // With 192000 samples and 191950 written, a count of 128 is cut to 50; a negative count
    // becomes 0.
    const int fitting = juce::jlimit (0, buffer.getNumSamples() - writePosition,
                                     juce::jmin (count, source.getNumSamples()));

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        if (ch < source.getNumChannels() && ! source.hasBeenCleared())
            buffer.copyFrom (ch, writePosition, source, ch, 0, fitting);
        else
            buffer.clear (ch, writePosition, fitting);
    }

    writePosition += fitting;
    length = writePosition;
}

void KickBuffer::setDirty (bool shouldBeDirty)
{
    // Stored before publishing, so a display reacting to the event already sees the new state.
    dirty = shouldBeDirty;

    if (! shouldBeDirty && aggregator != nullptr)
        aggregator->tryPublishGuarded (kEventRefreshGui, 0, false);
}
