#include "engine/UpdateKickBufferThread.h"

#include "core/ProcessWide.h"
#include "engine/BaseVoice.h"
#include "engine/KalvoVoice.h"
#include "engine/KickBuffer.h"

UpdateKickBufferThread::UpdateKickBufferThread()
    : juce::Thread ("updateKickBufferThread"),
      workBuffer (2, 8096)
{
}

UpdateKickBufferThread::~UpdateKickBufferThread()
{
    stopAndWait();
}

void UpdateKickBufferThread::setRenderVoice (std::shared_ptr<BaseVoice> voice)
{
    jassert (! isThreadRunning());
    renderVoice = std::move (voice);
}

void UpdateKickBufferThread::setKickBuffer (std::shared_ptr<KickBuffer> buffer)
{
    jassert (! isThreadRunning());
    kickBuffer = std::move (buffer);

    if (kickBuffer != nullptr && workBuffer.getNumSamples() != kickBuffer->buffer.getNumSamples())
        workBuffer.setSize (2, kickBuffer->buffer.getNumSamples());
}

void UpdateKickBufferThread::setBufferVoices (std::vector<std::shared_ptr<juce::SynthesiserVoice>> voices)
{
    jassert (! isThreadRunning());
    bufferVoices = std::move (voices);
}

void UpdateKickBufferThread::setRenderFinishedCallback (std::function<void()> callback)
{
    jassert (! isThreadRunning());
    onRenderFinished = std::move (callback);
}

void UpdateKickBufferThread::releaseObjects()
{
    jassert (! isThreadRunning());
    onRenderFinished = nullptr;
    bufferVoices.clear();
    kickBuffer.reset();
    renderVoice.reset();
}

void UpdateKickBufferThread::start()
{
    if (! isThreadRunning())
        startThread (juce::Thread::Priority::low);
}

void UpdateKickBufferThread::stopAndWait()
{
    // Asked again on every wait, as a pass may be between two of its checks.
    do
    {
        signalThreadShouldExit();
        notify();
    }
    while (! waitForThreadToExit (250));
}

void UpdateKickBufferThread::requestRender()
{
    dueTime = juce::Time::getMillisecondCounter() + (juce::uint32) (2 * renderTime.load() + 250);

    // Counted before it is set, so that a pass clearing the flag at its end
    // either sees the count move or is followed by this store.
    ++requestCount;
    requested = true;
}

bool UpdateKickBufferThread::isRenderDue() const noexcept
{
    return requested.load() && (juce::int32) (juce::Time::getMillisecondCounter() - dueTime.load()) > 0;
}

void UpdateKickBufferThread::startPass()
{
    rendering = true;
    notify();
}

void UpdateKickBufferThread::run()
{
    while (! threadShouldExit())
    {
        if (! rendering.load())
        {
            wait (-1);
            continue;
        }

        runPass();
        rendering = false;
    }

    // Asked to exit with a pass still to run: the render is given up.
    if (rendering.exchange (false))
    {
        requested = false;
        pending = false;

        if (kickBuffer != nullptr)
            kickBuffer->setDirty (false);
    }
}

void UpdateKickBufferThread::runPass()
{
    const auto started = juce::Time::getMillisecondCounter();

    // Read, and cleared only once the render is done: a change that arrives
    // while this pass renders finds the flags set and asks for a delayed
    // render (DrumSlot::requestKickRender), which the pass leaves in place.
    const bool wasPending = pending.load();
    const auto requestsBefore = requestCount.load();

    if (wasPending || requested.load())
    {
        ++passesRendered;
        renderKickBuffer();
        pending = false;

        // A pass for a due request settles it, unless another came meanwhile.
        if (! wasPending)
        {
            requested = false;

            if (requestCount.load() != requestsBefore)
                requested = true;
        }

        return;
    }

    if (kickBuffer != nullptr)
        kickBuffer->setDirty (false);

    renderTime = (int) (juce::Time::getMillisecondCounter() - started);

    if (onRenderFinished)
        onRenderFinished();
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
