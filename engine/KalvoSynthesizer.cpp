/*
 * Turns MIDI notes, auditions and sequencer steps into drum hits and mixes them down to the
 * output. A trigger goes through noteMap to a slot; renderSlots has the slots fill their own
 * buffers, and mixBuses sums those into two groups, adds the sends and runs the main bus. Without
 * the sequencer, a block is cut into spans at its MIDI events, so that a hit starts on its own
 * sample. Requests from other threads wait in flags for the next block, and announcements that
 * would hold up the audio thread are left for the timer.
 */
#include "engine/KalvoSynthesizer.h"

#include "core/ProcessWide.h"
#include "engine/UsableTempo.h"

#include <cmath>

KalvoSynthesizer::KalvoSynthesizer (SharedState& state, std::shared_ptr<EventAggregator> aggregatorToUse)
    : EventListener (std::move (aggregatorToUse)),
      shared (state),
      parameters (state.parameters),
      group1Buffer (2, InstrumentBuffer::maxBlockSize),
      group2Buffer (2, InstrumentBuffer::maxBlockSize),
      group1Bus (state.parameters, GroupBus::kGroup1Bus),
      group2Bus (state.parameters, GroupBus::kGroup2Bus),
      mainBus (state.parameters, GroupBus::kMainBus),
      reverbSendBuffer (2, InstrumentBuffer::maxBlockSize),
      echoSendBuffer (2, InstrumentBuffer::maxBlockSize),
      slotLayout (&state.slotLayout),
      dummySound (new DummySound())
{
    // -1 means that no slot owns the note; triggerSlotNote ignores such a note.
    for (auto& entry : noteMap)
        entry = -1;

    const juce::ScopedLock sl (lock);

    for (int i = 0; i < kNumSlots; ++i)
    {
        auto& drumSlot = drumSlots[(size_t) i];
        drumSlot.setIndex (i);
        drumSlot.setParameters (parameters);
        drumSlot.setAggregator (aggregator);
        drumSlot.makeEmpty();
    }

    instrumentBuffers = std::make_shared<InstrumentBuffers>();

    for (auto* buffer : { &group1Buffer, &group2Buffer, &reverbSendBuffer, &echoSendBuffer })
        buffer->clear();

    // Slots 0 to 2 start in group 1, the rest in group 2. The pan and volume gains follow in the
    // first block, because mixerGainsDirty starts out true.
    for (int i = 0; i < kNumSlots; ++i)
        (*instrumentBuffers)[(size_t) i].group = i < 3 ? 0 : 1;

    name = "KalvoSynthesizer";

    if (aggregator != nullptr)
        for (const int id : { kEventAuditionSlot, kEventSampleRateChanged, kEventSlotTypeChanged, kEventStateLoaded })
            aggregator->subscribe (id, this);

    // The sends' lines live as long as the synthesiser; a later rate only
    // changes their coefficients.
    sendsRate = currentSampleRate;
    reverb.prepare (sendsRate, kMaxBlockSize);
    reverb.setParameters (parameters);
    reverb.updateParameters();
    echo.prepare (sendsRate, kMaxBlockSize);
    updateEchoParameters();
    parametersChanged (-1);

    startTimer (100);

    // renderNextBlock and handleMidiMessage return at once while this is false, so neither works
    // on buses or sends that are not set up yet.
    constructed = true;
    rebuildNoteMap();
}

KalvoSynthesizer::~KalvoSynthesizer()
{
    // Comes first because onEvent reaches into the slots and can queue another delayed callback.
    stopListening();
    constructed = false;

    // The timer and its queued callbacks go before anything they touch.
    {
        // A callback that is already running finishes before the flag is set; one that gets the
        // lock later sees the flag and returns without touching other members.
        const juce::ScopedLock tl (timerCallbackLock);
        shuttingDown = true;
    }

    stopTimer();
    clearCallbacks();

    instrumentBuffers.reset();

    // The slots then go from 11 down to 0, each waiting for its render thread.
}

//==============================================================================
void KalvoSynthesizer::parametersChanged (int slot)
{
    // -1 stands for everything: the slots and all three buses. Other values name one slot or one
    // bus block, and an unknown value returns before the note map is rebuilt.
    if (slot == -1)
    {
        for (auto& drumSlot : drumSlots)
            drumSlot.requestKickRender();

        group1Bus.updateFromParameters();
        group2Bus.updateFromParameters();
        mainBus.updateFromParameters();
    }
    else if (slot >= 0 && slot < kNumSlots)
    {
        drumSlots[(size_t) slot].requestKickRender();
    }
    else if (slot == kGroup1Block)
    {
        group1Bus.updateFromParameters();
    }
    else if (slot == kGroup2Block)
    {
        group2Bus.updateFromParameters();
    }
    else if (slot == kMainBusBlock)
    {
        mainBus.updateFromParameters();
    }
    else
    {
        return;
    }

    rebuildNoteMap();
}

void KalvoSynthesizer::rebuildNoteMap()
{
    if (slotLayout == nullptr)
        return;

    // A slot owns the notes from its offset up to the next slot's offset, which needs ascending
    // offsets. With offsets 0, 1, 2, 4, note 3 passes slots 0 to 2, meets 4 at slot 3 and goes to
    // slot 2. Of two equal offsets the lower slot wins. A note below the first offset or above the
    // last one gets -1.
    for (int note = 0; note < kNumNotes; ++note)
    {
        int owner = -1;

        for (int i = 0; i < kNumPlayableSlots; ++i)
        {
            const int offset = slotLayout->noteOffsets[i];

            if (offset == note)
            {
                owner = i;
                break;
            }

            if (offset > note)
            {
                owner = i - 1;
                break;
            }
        }

        // Stored once, after the search, so a note triggered meanwhile reads the old owner or the
        // new one and not the interim -1.
        noteMap[(size_t) note] = owner;
    }
}

void KalvoSynthesizer::applyPendingSlotTypes()
{
    // The work is done once: the flag is cleared at the end, and later calls return here.
    if (! slotTypesPending || slotLayout == nullptr)
        return;

    const juce::ScopedLock sl (lock);

    // After a state document was loaded the parameter blocks hold its values,
    // not the defaults: a slot it already built is left as it is, the others
    // are built without writing their type's defaults over them.
    const bool writeDefaults = ! parametersFromDocument.load();

    for (int i = 0; i < kNumSlots; ++i)
        if (! drumSlots[(size_t) i].hasBeenBuilt())
            drumSlots[(size_t) i].setType (slotLayout->types[i], writeDefaults);

    slotTypesPending = false;
}

void KalvoSynthesizer::onEvent (int id, int value)
{
    switch (id)
    {
        case kEventAuditionSlot:
        {
            // The note is only left for the next block, and a second audition before that block
            // replaces the first. An index out of range falls back to note 0.
            const int note = (value >= 0 && value < kNumSlots && slotLayout != nullptr) ? slotLayout->noteOffsets[value].load() : 0;
            pendingAuditionNote = note;
            break;
        }

        case kEventSampleRateChanged:
            applySampleRateChange();
            break;

        case kEventStateLoaded:
            parametersFromDocument = true;
            break;

        case kEventSlotTypeChanged:
        {
            if (value < 0 || value >= kNumSlots || slotLayout == nullptr)
                return;

            // While this is set, triggerSlotNote drops notes for every slot, not just for the one
            // being rebuilt.
            slotTypeChangeRunning = true;
            drumSlots[(size_t) value].setType (slotLayout->types[value]);
            slotTypeChangeRunning = false;
            // Uses the offsets as they stand now; the delayed call below repeats it for the
            // recomputed ones.
            rebuildNoteMap();

            // The processor recomputes the note offsets after this handler.
            callAfterDelay ([this] { rebuildNoteMap(); }, 1000, 0);
            break;
        }

        default:
            break;
    }
}

void KalvoSynthesizer::applySampleRateChange()
{
    // The buses take the new rate before the re-read that parametersChanged asks for.
    for (auto* bus : { &group1Bus, &group2Bus, &mainBus })
        bus->setSampleRate (currentSampleRateFloat.load());

    parametersChanged (-1);

    // The slots only receive a request here; renderSlots has each one take it up under its render
    // lock, before its voices render.
    for (auto& drumSlot : drumSlots)
        drumSlot.requestSampleRateUpdate();

    rebuildNoteMap();
}

void KalvoSynthesizer::timerCallback()
{
    const juce::ScopedLock tl (timerCallbackLock);

    if (shuttingDown)
        return;

    // The signed difference keeps the test right when the millisecond counter wraps. A stop 100 ms
    // before the wrap is due at 400; the difference then starts at -500 and reaches 0 at 400,
    // whereas a plain "now >= due" would hold at once. The exchange comes last, so a refresh that
    // is not due yet stays pending.
    if (stopRefreshPending.load()
        && (int) (juce::Time::getMillisecondCounter() - stopRefreshDue.load()) >= 0
        && stopRefreshPending.exchange (false))
    {
        if (aggregator != nullptr)
            aggregator->publishGuarded (kEventRefreshGui, 1, false);
    }

    // Cleared before publishing, so a rate change noticed during the delivery sets it again and is
    // announced at a later tick.
    if (sampleRateAnnouncementPending.exchange (false))
    {
        if (aggregator != nullptr)
            aggregator->publishGuarded (kEventSampleRateChanged, 0, false);

        EventAggregator::broadcastToAll (kEventSampleRateChanged, 0);
    }

    // Runs the queued callbacks with timerCallbackLock still held, so the destructor also waits
    // for one of them that is in progress.
    ExtendedTimer::timerCallback();
}

//==============================================================================
void KalvoSynthesizer::renderNextBlock (juce::AudioBuffer<float>& output, juce::MidiBuffer& midi, int numSamples,
                                        const EngineContext& blockContext)
{
    if (parameters == nullptr || ! constructed.load() || blockContext.sampleRate <= 0.0)
        return;

    // The slot, group and send buffers hold maxBlockSize frames, so the count is cut to what they
    // and the output can take.
    numSamples = juce::jmin (numSamples, output.getNumSamples(), (int) InstrumentBuffer::maxBlockSize);

    if (numSamples <= 0)
        return;

    const juce::ScopedLock sl (lock);

    context = blockContext;
    keepSendsAtRate();

    // The flag is cleared before the parameters are read: a change made during the update raises
    // it again and is picked up in the next block.
    if (mixerGainsDirty.exchange (false))
        updateSlotGains();

    // The mix adds into these four buffers, so the previous block's sound would remain in them
    // without this. Only the part used by this block is cleared.
    for (auto* buffer : { &group1Buffer, &group2Buffer, &reverbSendBuffer, &echoSendBuffer })
        for (int ch = 0; ch < buffer->getNumChannels(); ++ch)
            buffer->clear (ch, 0, numSamples);

    // Taken and reset in one step, so an audition plays once. It is triggered before the mode is
    // looked at and so sounds with the sequencer on or off.
    const int auditionNote = pendingAuditionNote.exchange (-1);

    if (auditionNote >= 0)
        triggerSlotNote (juce::MidiMessage::noteOn (1, auditionNote, 1.0f));

    if (context.sequencerMode)
    {
        renderSequencerBlock (output, midi, numSamples);
        return;
    }

    int done = 0;
    auto event = midi.cbegin();
    const auto end = midi.cend();

    while (done < numSamples)
    {
        // Renders up to the next event, then handles it. With 512 samples and events at 100, 100
        // and 300 the spans are 100, 0, 200 and 212; a zero span renders nothing. An event placed
        // before the current position is handled right away, and one at or past numSamples is not
        // handled in this block.
        int span = numSamples - done;
        const bool useEvent = event != end && (*event).samplePosition < numSamples;

        if (useEvent)
            span = juce::jmax (0, (*event).samplePosition - done);

        if (span > 0)
            renderSlots (output, done, span);

        if (useEvent)
        {
            const auto metadata = *event;

            // Longer messages are ignored, and are not copied here either.
            if (metadata.numBytes >= 1 && metadata.numBytes <= 3)
                handleMidiMessage (metadata.getMessage());

            ++event;
        }

        done += span;
    }
}

void KalvoSynthesizer::updateSlotGains()
{
    // The squares of the two gains add up to half the squared volume at any pan, so a sound keeps
    // its power as it moves. At volume 1 the centre gives 0.5 on both sides, and pan 0 gives about
    // 0.707 left and 0 right.
    const float halfPower = std::sqrt (0.5f);

    for (int slot = 0; slot < kNumPlayableSlots; ++slot)
    {
        // A pan outside [0, 1] (from a state document) would give no real gain.
        const float pan = juce::jlimit (0.0f, 1.0f, (float) parameters[blockStart (slot) + kSlotPanParameter].load());
        const float volume = (float) parameters[blockStart (slot) + kSlotVolumeParameter].load();
        auto& instrument = (*instrumentBuffers)[(size_t) slot];

        instrument.gainLeft = std::sqrt (1.0f - pan) * volume * halfPower;
        instrument.gainRight = std::sqrt (pan) * volume * halfPower;
    }
}

void KalvoSynthesizer::handleMidiMessage (const juce::MidiMessage& message)
{
    if (! constructed.load())
        return;

    keepSampleRateInStep();

    const int size = message.getRawDataSize();

    if (size < 1 || size > 3 || message.isAftertouch() || message.isChannelPressure())
        return;

    // Between 1 and 16 for channel messages and 0 for others. The pitch wheel branch can index
    // with channel - 1 because a wheel message always has a channel.
    const int channel = message.getChannel();

    // A note-on with velocity 0 does not pass this test; the framework reports it as a note-off.
    if (message.isNoteOn())
    {
        triggerSlotNote (message);

        // Never waits: another thread may be delivering an event.
        if (aggregator != nullptr)
            aggregator->tryPublishGuarded (kEventNotePlayed, message.getNoteNumber() % kNumNotes, false);
    }
    else if (message.isNoteOff())
    {
        // The framework searches only the voices registered with it, and the drum voices are not,
        // so a note-off does not cut a hit short.
        noteOff (channel, message.getNoteNumber(), 0.0f, true);
    }
    else if (message.isAllNotesOff() || message.isAllSoundOff())
    {
        allNotesOff (channel, true);
    }
    else if (message.isPitchWheel())
    {
        const int wheel = message.getPitchWheelValue();
        lastPitchWheelValues[channel - 1] = wheel;
        handlePitchWheel (channel, wheel);
    }
    else if (message.isController())
    {
        handleController (channel, message.getControllerNumber(), message.getControllerValue());
    }
}

void KalvoSynthesizer::triggerSlotNote (const juce::MidiMessage& noteOn)
{
    // Tested before any slot lock is tried, so a running type change costs the audio thread no
    // more than this read.
    if (slotTypeChangeRunning.load())
        return;

    keepSampleRateInStep();

    // Notes repeat every kNumNotes, so a key and the one kNumNotes above it play the same slot.
    const int note = noteOn.getNoteNumber() % kNumNotes;
    const int slot = noteMap[(size_t) note];

    if (slot < 0 || slot >= kNumSlots)
        return;

    const float velocity = noteOn.getFloatVelocity();
    auto& drumSlot = drumSlots[(size_t) slot];

    // A slot being rebuilt drops the note rather than making the audio thread
    // wait; holding renderLock keeps the picked voice alive until it starts.
    const DrumSlot::RenderScope render (drumSlot);

    if (! render.isLocked() || ! drumSlot.isReady() || ! drumSlot.hasParameters())
        return;

    // With no voice to be had the hit is dropped and the slot's sounding voices play on.
    auto* voice = drumSlot.findFreeVoice();

    if (voice == nullptr)
        return;

    // The second note of a slot with two (a hi-hat) plays its voice open.
    const bool open = note > 0 && noteMap[(size_t) (note - 1)] == slot;

    drumSlot.withVoiceLock ([&]
    {
        // Voices start as channel 1, note 0, whichever key was played, since the slot already
        // decides the sound. Note 0 still counts as active, because the framework marks an idle
        // voice with a negative note.
        startVoice (voice, dummySound.get(), 1, 0, velocity);

        // A KalvoBufferVoice is not a BaseVoice and has no open state, so the cast gives null for
        // it and the mark is skipped.
        if (auto* instrumentVoice = dynamic_cast<BaseVoice*> (voice))
            instrumentVoice->setOpen (open);
    });
}

void KalvoSynthesizer::keepSampleRateInStep()
{
    const double rate = context.sampleRate;

    if (rate <= 0.0)
        return;

    // Compared as floats, because the stored value is one: a rate that float cannot hold exactly
    // would otherwise look changed at every call.
    if ((float) rate != currentSampleRateFloat.load())
    {
        // Must come before applySampleRateChange, which hands the stored rate to the buses.
        setCurrentSampleRate (rate);
        applySampleRateChange();

        // Announcing it takes eventLock and reaches the other instances'
        // handlers: that is left to the message thread.
        sampleRateAnnouncementPending = true;
    }

    setCurrentSampleRate (rate);
}

void KalvoSynthesizer::renderSlots (juce::AudioBuffer<float>& output, int start, int count)
{
    // Lowered for every slot first: a slot skipped below because its lock is taken would otherwise
    // have its previous span mixed again.
    for (auto& instrument : *instrumentBuffers)
    {
        instrument.rendered = false;
        instrument.peakLevel = 0.0f;
    }

    for (int i = 0; i < kNumSlots; ++i)
    {
        auto& drumSlot = drumSlots[(size_t) i];
        const DrumSlot::RenderScope render (drumSlot);

        // A slot that is being rebuilt stays silent for this span; the audio thread does not wait
        // for it.
        if (! render.isLocked())
            continue;

        // Done under the render lock and ahead of the voices, so a request takes effect between
        // spans and not within one.
        drumSlot.applyPendingRequests();

        if (drumSlot.rendersInBackground() && drumSlot.isReady())
            kickRenderHandshake (drumSlot);

        auto& instrument = (*instrumentBuffers)[(size_t) i];
        instrument.rendered = drumSlot.renderVoices (instrument.buffer, start, count);
    }

    mixBuses (output, start, count);
}

void KalvoSynthesizer::kickRenderHandshake (DrumSlot& drumSlot)
{
    // The slot cannot start a voice itself, as startVoice is a protected member of the framework
    // synthesiser, so it is handed a callback. The velocity is full because KalvoBufferVoice
    // applies the velocity of the actual hit at playback.
    drumSlot.startBackgroundRender ([this] (juce::SynthesiserVoice* voice)
    {
        startVoice (voice, dummySound.get(), 1, 0, 1.0f);
    });
}

void KalvoSynthesizer::mixBuses (juce::AudioBuffer<float>& output, int start, int count)
{
    // A group that no slot fed this span holds only the zeros of the block's
    // clear; its bus may then skip its chain (see GroupBus).
    bool groupFed[2] = { false, false };

    for (auto& instrument : *instrumentBuffers)
    {
        if (! instrument.rendered)
            continue;

        // Measured on the slot's own buffer, so the peak is the level before pan and volume.
        const float magnitude = instrument.buffer.getMagnitude (start, count);

        if (instrument.peakResetRequested)
        {
            instrument.peakResetRequested = false;
            instrument.peakLevel = magnitude;
        }
        else if (magnitude > instrument.peakLevel)
        {
            instrument.peakLevel = magnitude;
        }

        // Read once into a local: the mixer page may change the group at any moment, and both
        // channels must land in the same one.
        const int groupIndex = instrument.group == 0 ? 0 : 1;
        auto& group = groupIndex == 0 ? group1Buffer : group2Buffer;
        group.addFrom (0, start, instrument.buffer, 0, start, count, instrument.gainLeft);
        group.addFrom (1, start, instrument.buffer, 1, start, count, instrument.gainRight);
        groupFed[groupIndex] = true;
    }

    // Works in place on the group buffer. Everything below, the main mix, the sends and the direct
    // outputs, therefore takes the group after its bus processing.
    const bool group1Silent = group1Bus.processGroup (group1Buffer, start, count, ! groupFed[0]);
    const bool group2Silent = group2Bus.processGroup (group2Buffer, start, count, ! groupFed[1]);
    const bool groupsSilent = group1Silent && group2Silent;

    // With a mono output only the left channel is added to the main mix.
    const int mainChannels = juce::jmin (2, output.getNumChannels());

    const auto addToMain = [&] (const juce::AudioBuffer<float>& source)
    {
        for (int ch = 0; ch < mainChannels; ++ch)
            output.addFrom (ch, start, source, ch, start, count);
    };

    if (! group1Silent)
        addToMain (group1Buffer);

    if (! group2Silent)
        addToMain (group2Buffer);

    // Adds each group at its send level and leaves out a level of zero. The send buffers start the
    // block at zero, so what builds up here belongs to this span alone.
    const auto addSends = [&] (juce::AudioBuffer<float>& send, double level1, double level2)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            if (level1 != 0.0)
                send.addFrom (ch, start, group1Buffer, ch, start, count, (float) level1);

            if (level2 != 0.0)
                send.addFrom (ch, start, group2Buffer, ch, start, count, (float) level2);
        }
    };

    const double reverb1 = group1Bus.getReverbSend();
    const double reverb2 = group2Bus.getReverbSend();

    // Whether a send added anything to the main pair.
    bool sendsAdded = false;

    if (reverb1 > 0.0 || reverb2 > 0.0)
    {
        addSends (reverbSendBuffer, reverb1, reverb2);
        // Parameters are read again for every span in which a send is up, so a change is heard
        // without waiting for an event.
        reverb.updateParameters();
        reverb.process (reverbSendBuffer, start, count);

        // A resting reverb gave silence.
        if (! reverb.isResting())
        {
            addToMain (reverbSendBuffer);
            sendsAdded = true;
        }
    }

    const double echo1 = group1Bus.getEchoSend();
    const double echo2 = group2Bus.getEchoSend();

    // tailCounter keeps the echo running after both sends have dropped to zero, so that the
    // repeats already in its line can ring out.
    if (echo1 != 0.0 || echo2 != 0.0 || echo.tailCounter > 0)
    {
        updateEchoParameters();
        addSends (echoSendBuffer, echo1, echo2);
        echo.process (echoSendBuffer.getWritePointer (0, start), echoSendBuffer.getWritePointer (1, start), count);

        if (! echo.isResting())
        {
            addToMain (echoSendBuffer);
            sendsAdded = true;
        }
    }

    // The host's buffer arrives cleared: with nothing added, the main pair is silent.
    mainBus.processMain (output, start, count, groupsSilent && ! sendsAdded);

    // Comes after processMain, so what it adds to the output does not pass through the main bus.
    if (context.routeSlotOutputs)
        routeOutputs (output, start, count, group1Silent, group2Silent);
}

void KalvoSynthesizer::addToOutput (juce::AudioBuffer<float>& output, int bus, const juce::AudioBuffer<float>& source,
                                    int start, int count)
{
    // A negative entry means the bus has no channels in this block. Otherwise the entry is the
    // left channel of a pair, and the output must also hold the channel after it.
    const int first = context.busChannel[(size_t) bus];

    if (first < 0)
        return;

    output.addFrom (first, start, source, 0, start, count);
    output.addFrom (first + 1, start, source, 1, start, count);
}

void KalvoSynthesizer::routeOutputs (juce::AudioBuffer<float>& output, int start, int count,
                                     bool group1Silent, bool group2Silent)
{
    // The groups after their bus processing, without the sends.
    if (! group1Silent)
        addToOutput (output, kGroup1OutputBus, group1Buffer, start, count);

    if (! group2Silent)
        addToOutput (output, kGroup2OutputBus, group2Buffer, start, count);

    // Each slot before pan, volume and bus processing.
    for (int k = 0; k < kNumSlots; ++k)
    {
        const auto& instrument = (*instrumentBuffers)[(size_t) k];

        if (instrument.rendered)
            addToOutput (output, kFirstSlotOutputBus + k, instrument.buffer, start, count);
    }
}

void KalvoSynthesizer::updateEchoParameters()
{
    // The tempo is passed in beats per second: 120 beats per minute gives 2.0. mixBuses calls this
    // for every span in which the echo runs, so the echo follows the host's tempo.
    echo.setParameters (parameters[kEchoStereoIndex].load(),
                        parameters[kEchoColourIndex].load(),
                        usableTempo (hostTempo) / 60.0,
                        1.0,
                        parameters[kEchoFeedbackIndex].load(),
                        parameters[kEchoTimeIndex].load());
}

void KalvoSynthesizer::keepSendsAtRate()
{
    const double rate = context.sampleRate;

    // An exact comparison works here because sendsRate is a copy of the last rate taken, in the
    // same type. The sends are thus only set again when the rate really changes.
    if (rate > 0.0 && rate != sendsRate)
    {
        sendsRate = rate;
        reverb.setSampleRate (rate);
        echo.setSampleRate (rate);
    }
}

//==============================================================================
void KalvoSynthesizer::playPattern (int pattern)
{
    // A negative pattern number becomes 0, and outside sequencer mode the request is dropped
    // rather than kept for later.
    if (shared.sequencerMode)
        stepPlayer.requestPattern (juce::jmax (0, pattern));
}

void KalvoSynthesizer::setActivePattern (int pattern)
{
    if (stepPlayer.sequencerPlaying && shared.sequencerAutoplay)
        stepPlayer.requestActivePattern (juce::jmax (0, pattern));
}

void KalvoSynthesizer::renderSequencerBlock (juce::AudioBuffer<float>& output, juce::MidiBuffer& midi, int numSamples)
{
    // Filled anew for each block. The steps and the autoplay switch are handed over by address,
    // the other values as they stand at the start of the block.
    StepPlayer::Settings settings;
    settings.steps = &shared.sequencerSteps;
    settings.extraChance = shared.stepExtraChance;
    settings.skipChance = shared.stepSkipChance;
    settings.autoplay = &shared.sequencerAutoplay;
    settings.loopMode = shared.sequencerLoopMode;
    settings.shuffle = shared.sequencerShuffle;
    settings.hostPlaying = context.hostPlaying;
    settings.sampleRate = context.sampleRate;
    settings.tempo = usableTempo (hostTempo);

    // The step player calls back into renderSpan, which has no output argument, so the buffer is
    // parked here. It is reset afterwards because the reference is only good for this call.
    sequencerOutput = &output;
    stepPlayer.renderBlock (midi, numSamples, settings, *this);
    sequencerOutput = nullptr;
}

void KalvoSynthesizer::renderSpan (int start, int count)
{
    if (sequencerOutput != nullptr)
        renderSlots (*sequencerOutput, start, count);
}

void KalvoSynthesizer::playStep (int slot, bool open)
{
    // Checked before the slot is used as an index into the note offsets.
    if (slot < 0 || slot >= kNumPlayableSlots)
        return;

    // Only a hi-hat has an open note; an open mark left on a slot of another
    // type would otherwise play the next slot's note.
    const int note = shared.slotLayout.noteOffsets[slot] + ((open && getSlotType (slot) == kHiHat) ? 1 : 0);
    // The open note is what tells triggerSlotNote to open the voice. A hi-hat at offset 4 plays
    // note 4 closed and note 5 open, as the map gives note 4 to the same slot.
    triggerSlotNote (juce::MidiMessage::noteOn (1, note, 1.0f));

    // Only the editor's pages listen. Never waits: another thread may be
    // delivering an event.
    if (context.editorOpen && aggregator != nullptr)
        aggregator->tryPublishGuarded (kEventNotePlayed, note % kNumNotes, false);
}

void KalvoSynthesizer::sequencerStopped (int channel)
{
    allNotesOff (channel, true);

    // The refresh itself publishes under eventLock: the timer does it.
    stopRefreshDue = juce::Time::getMillisecondCounter() + kStopRefreshDelayMs;
    // Raised after the due time is stored, because the timer looks at this flag first and would
    // otherwise compare against an old time. A second stop before the refresh moves the due time
    // on, and one refresh serves both.
    stopRefreshPending = true;
}
