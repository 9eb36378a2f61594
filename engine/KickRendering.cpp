// The kick slot's own objects: its voices and shared objects, their release,
// and the offline render of the render voice into the slot's kick buffer.

#include "engine/DrumSlot.h"

#include "core/ProcessWide.h"
#include "engine/KalvoBufferVoice.h"
#include "engine/KalvoVoice.h"
#include "engine/ThumpPlayer.h"

void DrumSlot::buildKickVoices()
{
    kickBuffer = std::make_shared<KickBuffer> (2, KickBuffer::kickBufferSamples, aggregator);

    // The slot's player is the one the kick page loads and the state saves;
    // each voice plays its own copy of it.
    thumpPlayer = std::make_shared<ThumpPlayer> (parameters, aggregator, "_drumslot_thumpPlayer", slot);
    thumpPlayer->setThumpByName ("kick_16");

    if (hasPendingThump)
    {
        if (! pendingThumpPath.empty())
            thumpPlayer->setThumpFromFile (pendingThumpPath);
        else
            thumpPlayer->setThumpByName (pendingThumpName);

        hasPendingThump = false;
    }

    for (int i = 0; i < 3; ++i)
    {
        auto player = std::make_shared<ThumpPlayer> (parameters, aggregator,
                                                     "non buffered thumpPlayer for voice " + std::to_string (slot)
                                                         + " nr " + std::to_string (i),
                                                     slot);
        player->setMaster (thumpPlayer);
        thumpPlayer->addFollower (player);
        voices.push_back (std::make_shared<KalvoVoice> (parameters, player, slot));
    }

    auto kick = std::make_shared<KalvoVoice> (parameters, thumpPlayer, slot);
    kick->name = "bufferVoiceMaker";
    renderVoice = std::move (kick);

    for (int i = 0; i < 3; ++i)
        bufferVoices.push_back (std::make_shared<KalvoBufferVoice> (slot, parameters, kickBuffer));
}

void DrumSlot::setPendingThump (const std::string& name, const std::string& path)
{
    const juce::ScopedLock sl (slotLock);
    pendingThumpName = name;
    pendingThumpPath = path;
    hasPendingThump = true;
}

bool DrumSlot::getPendingThump (std::string& name, std::string& path) const
{
    const juce::ScopedLock sl (slotLock);

    if (! hasPendingThump)
        return false;

    name = pendingThumpName.empty() ? ThumpData::fileNameWithoutExtension (pendingThumpPath) : pendingThumpName;
    path = pendingThumpPath;
    return true;
}

void DrumSlot::releaseKickObjects()
{
    if (renderVoice != nullptr)
        renderVoice->detach();

    if (thumpPlayer != nullptr)
        thumpPlayer->clearFollowers();

    renderVoice.reset();
    kickBuffer.reset();
    thumpPlayer.reset();
    bufferVoices.clear();
}

void UpdateKickBufferThread::renderKickBuffer()
{
    if (renderVoice == nullptr || kickBuffer == nullptr)
        return;

    const juce::ScopedNoDenormals noDenormals;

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

    // A colour or rate change since the thump was filtered is caught up here,
    // off the audio thread; the slot's voices pick it up at their next note.
    if (auto* kick = dynamic_cast<KalvoVoice*> (renderVoice.get()))
        kick->refreshThumpForOfflineRender();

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
