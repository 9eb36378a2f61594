// The kick slot's own objects: its voices and shared objects, their release,
// and the offline render of the render voice into the slot's kick buffer.

#include "engine/DrumSlot.h"

#include "core/ProcessWide.h"

void DrumSlot::buildKickVoices()
{
    // Until the kick voice exists, a kick slot plays as an empty slot and its
    // render thread renders nothing.
    addDummyVoices (3);
    kickBuffer = std::make_shared<KickBuffer> (2, KickBuffer::kickBufferSamples, aggregator);
}

void DrumSlot::releaseKickObjects()
{
    renderVoice.reset();
    kickBuffer.reset();
    thumpPlayer.reset();
    bufferVoices.clear();
}

void UpdateKickBufferThread::renderKickBuffer()
{
    if (renderVoice == nullptr || kickBuffer == nullptr)
        return;

    for (auto& voice : bufferVoices)
    {
        if (voice->isVoiceActive())
        {
            wait (10);
            break;
        }
    }

    kickBuffer->writePosition = 0;

    constexpr int chunk = 128;
    const int size = juce::jmin (kickBuffer->buffer.getNumSamples(), workBuffer.getNumSamples());

    if (size <= chunk)
        return;

    int position = 0;

    while (renderVoice->isVoiceActive())
    {
        // An abandoned render leaves the previous one in place.
        if (threadShouldExit())
            return;

        for (int ch = 0; ch < workBuffer.getNumChannels(); ++ch)
            workBuffer.clear (ch, position, chunk);

        renderVoice->renderNextBlock (workBuffer, position, chunk);
        position += chunk;

        if (position >= size - chunk)
            return;
    }

    const juce::ScopedLock kl (kickBufferLock);
    kickBuffer->append (workBuffer, position);
    kickBuffer->sampleRate = currentSampleRateFloat.load();
}
