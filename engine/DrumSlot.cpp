/*
 * Owns an instrument slot's voices from build to release and arbitrates between the threads that
 * use them. Type changes go through rebuild, which holds four locks while it releases the old
 * voices, builds or takes over new ones and writes defaults. On the audio thread,
 * applyPendingRequests picks up flags left by other threads, findFreeVoice chooses a voice and
 * renderVoices renders the active ones. For a background instrument, requestKickRender leaves a
 * request that shouldStartKickBufferRender and startKickBufferRender turn into a pass on the
 * render thread; until its result has settled, notes fall back to the ordinary voices.
 */
#include "engine/DrumSlot.h"

#include "core/ProcessWide.h"
#include "engine/MorviVoice.h"
#include "engine/SamplePlayerVoice.h"
#include "engine/GranularBuffer.h"
#include "engine/ThumpData.h"
#include "engine/ThumpPlayer.h"
#include "engine/instruments/InstrumentRegistry.h"

// The locks are taken in the order in which the class declares these members, not in the order of
// this list, so reordering the declarations would change the lock order. They are released in
// reverse.
DrumSlot::RebuildScope::RebuildScope (DrumSlot& slotToRebuild) noexcept
    : eventScope (eventLock),
      renderScope (slotToRebuild.renderLock),
      slotScope (slotToRebuild.slotLock),
      buildScope (slotToRebuild.buildLock)
{
}

DrumSlot::DrumSlot() = default;

DrumSlot::~DrumSlot()
{
    // Timer and delayed callbacks end first, so that none comes due while the voices are being
    // released.
    stopTimer();
    clearCallbacks();

    // This scope ends with the destructor's body, before the lock members it refers to are
    // destroyed.
    const RebuildScope locks (*this);
    clearVoices();
}

void DrumSlot::setIndex (int slotIndex)
{
    const juce::ScopedLock sl (slotLock);
    slot = slotIndex;
    indexSet = true;
}

void DrumSlot::setParameters (ParamValue* parametersToUse)
{
    const juce::ScopedLock sl (slotLock);
    parameters = parametersToUse;
    parametersSet = parametersToUse != nullptr;
}

void DrumSlot::setAggregator (std::shared_ptr<EventAggregator> aggregatorToUse)
{
    const juce::ScopedLock sl (slotLock);
    aggregator = std::move (aggregatorToUse);
}

void DrumSlot::setType (int newType, bool writeDefaults)
{
    // The empty voice list is what tells rebuild to build from the type's description.
    rebuild (newType, {}, {}, true, writeDefaults);
}

void DrumSlot::makeEmpty()
{
    rebuild (kDummy, {}, {}, false, true);
}

void DrumSlot::installVoices (int newType, Voices newVoices, std::shared_ptr<BaseVoice> renderVoiceToUse)
{
    rebuild (newType, std::move (newVoices), std::move (renderVoiceToUse), true, true);
}

void DrumSlot::rebuild (int newType, Voices newVoices, std::shared_ptr<BaseVoice> renderVoiceToUse,
                        bool countsAsBuilt, bool writeDefaults)
{
    // Cleared before waiting for the locks, so that isReady and shouldStartKickBufferRender
    // already refuse while a rebuild is queued behind the audio thread.
    ready = false;

    const RebuildScope locks (*this);

    clearVoices();
    type = newType;
    const auto* description = findInstrument (newType);
    instrument = description;
    backgroundRender = description != nullptr && description->rendersInBackground();
    // Decided before newVoices is moved from below; afterwards the list could look empty for
    // handed-in voices too.
    const bool builtFromDescription = newVoices.empty() && description != nullptr;

    if (newVoices.empty())
    {
        buildVoices();

        // buildVoices can leave kickBuffer null, for instance when the slot has no parameters yet;
        // the render thread then stays stopped.
        if (backgroundRender && kickBuffer != nullptr)
            startKickRendering (writeDefaults);
    }
    else
    {
        voices = std::move (newVoices);

        if (backgroundRender)
        {
            // Handed-in voices come without buffer voices: clearVoices has emptied that list, so
            // findFreeVoice goes on to the ordinary voices.
            kickBuffer = std::make_shared<KickBuffer> (2, KickBuffer::kickBufferSamples, aggregator);
            renderVoice = std::move (renderVoiceToUse);
            startKickRendering (writeDefaults);
        }
    }

    // Voices handed in (tests and tools) write their own defaults below.
    if (writeDefaults && builtFromDescription && parameters != nullptr && slot >= 0)
        description->writeDefaults (parameters, slot);

    if (writeDefaults)
        for (auto& voice : voices)
            voice->setDefaults();

    // A grain texture whose first build waited for the defaults and the
    // document's choice is built now unless one of them replaced it.
    for (auto& grains : granularBuffers)
        grains->finishBuild();

    if (countsAsBuilt)
        built = true;

    // Set last, when voices, defaults and textures are all in place.
    ready = true;
}

void DrumSlot::buildVoices()
{
    const auto* description = instrument.load();

    // Without parameters or a description the slot keeps the empty lists that clearVoices left.
    if (parameters == nullptr || description == nullptr)
        return;

    InstrumentBuild build;
    build.slot = slot;
    build.parameters = parameters;
    build.aggregator = aggregator;
    // Points into the slot itself, so it is good only for this call; slotLock, held by rebuild,
    // keeps setPendingThump from changing it meanwhile.
    build.pendingThump = hasPendingThump ? &pendingThump : nullptr;

    description->buildVoices (build);

    voices = std::move (build.voices);
    thumpPlayer = std::move (build.thumpPlayer);
    kickBuffer = std::move (build.kickBuffer);
    renderVoice = std::move (build.renderVoice);
    bufferVoices = std::move (build.bufferVoices);
    granularBuffers = std::move (build.granularBuffers);
    instrumentObjects = std::move (build.objects);

    // The choice is dropped only when the build used it, so a slot first built as another type
    // still has it for a later kick.
    if (build.usedPendingThump)
        hasPendingThump = false;
}

void DrumSlot::startKickRendering (bool writeDefaults)
{
    renderThread.setKickBuffer (kickBuffer);
    renderThread.setBufferVoices (bufferVoices);
    renderThread.setRenderVoice (renderVoice);
    renderThread.setRenderFinishedCallback ([this] { onRenderFinished(); });

    // The loop in rebuild walks only voices, so the render voice gets its defaults here.
    if (renderVoice != nullptr && writeDefaults)
        renderVoice->setDefaults();

    // The first render starts at the next block, a second one once due.
    renderThread.setPending();
    renderThread.requestRender();
    renderThread.start();
}

void DrumSlot::onRenderFinished()
{
    {
        // Bounded by the thread's exit signal: the slot may be waiting for
        // this thread on the message thread.
        const juce::MessageManagerLock mml (&renderThread);

        if (mml.lockWasGained() && aggregator != nullptr)
            aggregator->tryPublishGuarded (kEventKickBufferChanged, 0, false);
    }

    // Written even when the message lock was not gained. The buffer comes into use a second after
    // the pass: one that ends at 5000 ms serves notes from 6001 ms on, and earlier notes use the
    // ordinary voices.
    renderDeadline = juce::Time::currentTimeMillis() + 1000;
}

void DrumSlot::clearVoices()
{
    // rebuild and the destructor already hold these locks; taking them again is harmless because
    // they are re-entrant, and a direct call needs them.
    const RebuildScope locks (*this);

    for (auto& voice : voices)
        voice->stopNote (0.0f, false);

    // A separate loop, so that every voice has been told to stop without a tail before the first
    // one is detached.
    for (auto& voice : voices)
        voice->detach();

    voices.clear();
    granularBuffers.clear();
    instrumentObjects.reset();

    // Signalled and waited for, never killed; it holds its own references to
    // the kick objects until it has stopped.
    renderThread.stopAndWait();
    // The thread's references go only after it has stopped, then the slot's own.
    renderThread.releaseObjects();

    releaseKickObjects();
}

juce::SynthesiserVoice* DrumSlot::findFreeVoice()
{
    const juce::ScopedTryLock sl (slotLock);

    if (! sl.isLocked())
        return nullptr;

    const juce::ScopedLock vl (voiceLock);

    // A voice still ringing out counts as active and is passed over below, so the new note
    // overlaps the old tail instead of cutting it.
    for (auto& voice : voices)
        if (voice->isVoiceActive())
            voice->stopNote (0.0f, true);

    if (backgroundRender)
    {
        for (auto& voice : bufferVoices)
            if (voice->isVoiceActive())
                voice->stopNote (0.0f, true);

        // The buffer counts only if it matches the current sample rate and parameters: one that is
        // dirty, or has a render pending, due or running, would play an outdated sound.
        const bool usable = ! bufferVoices.empty()
                         && kickBuffer != nullptr
                         && ! kickBuffer->isDirty()
                         && kickBuffer->sampleRate.load() == currentSampleRateFloat.load()
                         && ! renderThread.isPending()
                         && ! renderThread.isRenderDue()
                         && ! renderThread.isRendering();

        // With every buffer voice busy, the search continues among the ordinary voices.
        if (usable && juce::Time::currentTimeMillis() > renderDeadline.load())
            for (auto& voice : bufferVoices)
                if (! voice->isVoiceActive())
                    return voice.get();
    }

    for (auto& voice : voices)
        if (! voice->isVoiceActive())
            return voice.get();

    // Reached when every voice is still sounding its tail, or the slot has none.
    return nullptr;
}

bool DrumSlot::renderVoices (juce::AudioBuffer<float>& buffer, int start, int count)
{
    bool rendered = false;

    const auto renderOne = [&] (juce::SynthesiserVoice& voice)
    {
        if (! voice.isVoiceActive())
            return;

        // Taken for one voice at a time rather than for the whole span, so another thread waiting
        // for it can get in between two voices.
        const juce::ScopedLock vl (voiceLock);

        // Only the first active voice clears the span, the later ones add to it; with no active
        // voice the buffer is left untouched.
        if (! rendered)
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                buffer.clear (ch, start, count);

        voice.renderNextBlock (buffer, start, count);
        rendered = true;
    };

    for (auto& voice : voices)
        renderOne (*voice);

    for (auto& voice : bufferVoices)
        renderOne (*voice);

    return rendered;
}

void DrumSlot::applyPendingRequests()
{
    // Loads first: the exchanges are locked operations, twelve slots a span.
    if (sampleRatePending.load() && sampleRatePending.exchange (false))
        for (auto& voice : voices)
            voice->sampleRateChanged();

    // The null check comes last, so a request that finds no kick buffer is used up rather than
    // kept for a later one.
    if (kickBufferDirtyRequested.load() && kickBufferDirtyRequested.exchange (false) && kickBuffer != nullptr)
        kickBuffer->setDirty (true);
}

void DrumSlot::requestKickRender() noexcept
{
    if (! backgroundRender)
        return;

    // A change while an earlier one waits for its render, or while a pass is
    // rendering (which may have read the old value), is gathered into one
    // render after a delay.
    if (renderThread.markPending() || renderThread.isRendering())
        renderThread.requestRender();

    // The buffer itself is marked by the audio thread, which keeps the slot
    // from releasing it meanwhile.
    kickBufferDirtyRequested = true;
}

bool DrumSlot::kickRenderWanted() const noexcept
{
    // A running pass counts as wanted too, though shouldStartKickBufferRender does not start
    // another on top of it.
    return renderThread.isPending() || renderThread.isRenderDue() || renderThread.isRendering();
}

bool DrumSlot::shouldStartKickBufferRender()
{
    const juce::ScopedLock vl (voiceLock);

    bool bufferVoicesIdle = true;

    for (auto& voice : bufferVoices)
        if (voice->isVoiceActive())
            bufferVoicesIdle = false;

    // This happens even when the answer below is false: with no buffer voice sounding, the buffer
    // is marked dirty, and findFreeVoice avoids it until that mark is gone.
    if (bufferVoicesIdle && kickBuffer != nullptr)
        kickBuffer->setDirty (true);

    // A sounding buffer voice holds the pass back; the request stays with the render thread and is
    // tried again at a later block.
    return ready.load() && backgroundRender && kickRenderWanted() && kickBuffer != nullptr
        && bufferVoicesIdle && ! renderThread.isRendering();
}

void DrumSlot::startKickBufferRender()
{
    if (! backgroundRender)
        return;

    // startBackgroundRender already holds slotLock on this thread, and the lock is re-entrant, so
    // this try succeeds there.
    const juce::ScopedTryLock sl (slotLock);

    if (! sl.isLocked())
        return;

    const juce::ScopedLock vl (voiceLock);
    // Set before the pass starts, so that the later deadline from onRenderFinished is the one that
    // remains.
    renderDeadline = juce::Time::currentTimeMillis() + 1000;
    renderThread.startPass();
}

std::vector<std::shared_ptr<juce::SynthesiserVoice>> DrumSlot::getBufferVoices() const
{
    // The list is copied under the lock; the caller can walk its copy, which keeps the voices
    // alive, after a rebuild has replaced the slot's own.
    const juce::ScopedLock sl (slotLock);
    return bufferVoices;
}

std::shared_ptr<KickBuffer> DrumSlot::getKickBuffer() const
{
    const juce::ScopedLock sl (slotLock);
    return backgroundRender ? kickBuffer : nullptr;
}

std::shared_ptr<ThumpPlayer> DrumSlot::getThumpPlayer() const
{
    const juce::ScopedLock sl (slotLock);
    return thumpPlayer;
}

std::shared_ptr<InstrumentObjects> DrumSlot::getInstrumentObjects() const
{
    const juce::ScopedLock sl (slotLock);
    return instrumentObjects;
}

void DrumSlot::setPendingThump (const std::string& name, const std::string& path)
{
    const juce::ScopedLock sl (slotLock);
    // A later call replaces an earlier choice; it then waits until a build reports having used it.
    pendingThump = { name, path };
    hasPendingThump = true;
}

bool DrumSlot::getPendingThump (std::string& name, std::string& path) const
{
    const juce::ScopedLock sl (slotLock);

    if (! hasPendingThump)
        return false;

    // A choice made by path alone gets its name from the file. When nothing is pending, both
    // arguments are left as they were.
    name = pendingThump.name.empty() ? ThumpData::fileNameWithoutExtension (pendingThump.path) : pendingThump.name;
    path = pendingThump.path;
    return true;
}

void DrumSlot::releaseKickObjects()
{
    if (renderVoice != nullptr)
        renderVoice->detach();

    // The reset below drops only the slot's reference. A caller of getThumpPlayer may keep the
    // player alive, by then without followers.
    if (thumpPlayer != nullptr)
        thumpPlayer->clearFollowers();

    renderVoice.reset();
    kickBuffer.reset();
    thumpPlayer.reset();
    bufferVoices.clear();
}

std::shared_ptr<GranularBuffer> DrumSlot::getFirstGranularBuffer() const
{
    const juce::ScopedLock sl (slotLock);
    return granularBuffers.empty() ? nullptr : granularBuffers.front();
}

std::shared_ptr<GranularBuffer> DrumSlot::getFirstGranularBufferOfType (int expectedType) const
{
    const juce::ScopedLock sl (slotLock);
    return type == expectedType && ! granularBuffers.empty() ? granularBuffers.front() : nullptr;
}

std::shared_ptr<SamplePlayerVoice> DrumSlot::getSamplePlayerVoice() const
{
    const juce::ScopedLock sl (slotLock);
    // The last voice stands for the whole slot; the cast gives null when it is of another kind.
    return voices.empty() ? nullptr : std::dynamic_pointer_cast<SamplePlayerVoice> (voices.back());
}

std::shared_ptr<MorviVoice> DrumSlot::getMorviVoice() const
{
    const juce::ScopedLock sl (slotLock);
    return voices.empty() ? nullptr : std::dynamic_pointer_cast<MorviVoice> (voices.back());
}

void DrumSlot::setSample (const ThumpData& sample)
{
    // The slot's voices share one sample: loading it through one loads it for all.
    if (const auto voice = getSamplePlayerVoice())
        voice->setSample (sample);
}

int DrumSlot::getSampleLength() const
{
    const auto voice = getSamplePlayerVoice();
    const auto buffers = voice != nullptr ? voice->getBuffers() : nullptr;
    return buffers != nullptr ? buffers->getFrameCount() : 0;
}

std::shared_ptr<const juce::AudioBuffer<float>> DrumSlot::getSampleBuffer() const
{
    const auto voice = getSamplePlayerVoice();
    const auto buffers = voice != nullptr ? voice->getBuffers() : nullptr;
    return buffers != nullptr ? buffers->getLoadedBuffer() : nullptr;
}

bool DrumSlot::updateSampleEnvelope (const double* curve)
{
    const auto voice = getSamplePlayerVoice();
    const auto buffers = voice != nullptr ? voice->getBuffers() : nullptr;

    // Checked before the copy, so without a loaded sample a given curve is not stored either.
    if (buffers == nullptr || buffers->getFrameCount() <= 0)
        return false;

    // Null means the curve was drawn straight into the buffers' own area. Passing that area itself
    // is skipped as well, since std::copy must not write to the start of its own source. Any other
    // curve must hold kCurveAreaSize values.
    if (curve != nullptr && curve != buffers->getCurveArea())
        std::copy (curve, curve + kCurveAreaSize, buffers->getCurveArea());

    buffers->curveChanged (false);

    if (aggregator != nullptr)
        aggregator->publishGuarded (kEventRefreshGui, 0, false);

    return true;
}

float DrumSlot::getPlayPosition() const
{
    const juce::ScopedLock sl (slotLock);

    // The first active voice with a position of 0 or more decides. Voices of other kinds keep -1
    // and are passed over, and -1 is also the answer when nothing plays.
    for (const auto& voice : voices)
    {
        if (! voice->isVoiceActive())
            continue;

        float position = -1.0f;

        if (const auto* sampleVoice = dynamic_cast<const SamplePlayerVoice*> (voice.get()))
            position = sampleVoice->getPlayPosition();
        else if (const auto* morviVoice = dynamic_cast<const MorviVoice*> (voice.get()))
            position = morviVoice->getPlayPosition();

        if (position >= 0.0f)
            return position;
    }

    return -1.0f;
}

void DrumSlot::timerCallback()
{
    // A rebuild on another thread holds buildLock to its end, so a delayed callback waits and
    // never meets a half-built slot.
    const juce::ScopedLock bl (buildLock);
    ExtendedTimer::timerCallback();
}
