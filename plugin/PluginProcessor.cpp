/*
 * Connects the host to the drum engine. Parameter writes from the host or the editor end up in
 * shared.parameters, after which the synthesizer is marked and an event published; a timer carries
 * the engine's own changes back to the host. Each audio block is cleared, rendered by the
 * synthesizer with a freshly made context, in pieces if it is too long, and then limited on its
 * first two channels. The synthesizer exists from the end of construction until the destructor
 * drops it, and most paths test for null before using it.
 */
#include "plugin/PluginProcessor.h"

#include "core/ProcessWide.h"
#include "engine/EngineStateAccess.h"
#include "engine/KalvoSynthesizer.h"
#include "engine/VoiceHelpers.h"
#include "engine/instruments/InstrumentRegistry.h"
#include "pages/PluginEditor.h"
#include "plugin/HostParameter.h"
#include "plugin/StateDocument.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

// Runs as an argument to the base constructor, before any member exists, so it must not read one.
// The order of the buses fixes their indices, which busFirstChannel and the engine context share.
juce::AudioProcessor::BusesProperties QuonTymbaAudioProcessor::makeBuses()
{
    BusesProperties buses;
    const auto stereo = juce::AudioChannelSet::stereo();

    buses = buses.withOutput ("Main stereo bus", stereo, true)
                 .withOutput ("group 1", stereo, true)
                 .withOutput ("group 2", stereo, true);

    // After the main bus and the two groups, drum n is bus n + 2: "drum 1" is bus 3.
    for (int drum = 1; drum <= kNumPlayableSlots; ++drum)
        buses = buses.withOutput ("drum " + juce::String (drum), stereo, true);

    for (int spare = 1; spare <= 3; ++spare)
        buses = buses.withOutput ("disabled" + juce::String (spare), stereo, true);

    return buses;
}

QuonTymbaAudioProcessor::QuonTymbaAudioProcessor()
    : juce::AudioProcessor (makeBuses()),
      EventListener (std::make_shared<EventAggregator> ("eventAggregator"))
{
    hostParameters.reserve (kNumParameters);

    for (int i = 0; i < kNumParameters; ++i)
    {
        // addParameter takes ownership; hostParameters keeps plain pointers of the derived type
        // for the timer. Adding them in index order is what lets hostParameter look one up by
        // index. Each one reads its starting value here, before the defaults are set, so a default
        // that differs is reported to the host by a later timer tick.
        auto* parameter = new HostParameter (*this, i);
        hostParameters.push_back (parameter);
        addParameter (parameter);
    }

    // Sized through setSize, whose own rounding later calls then stay within.
    longBlockPiece.setSize (kNumOutputChannels, kMaxBlockSize);
    // copyMidiOfPiece measures against the same constant, so the reserved room and the limit must
    // change together.
    longBlockMidi.ensureSize (kLongBlockMidiBytes);

    // The chances, the steps, the limiter gains and the slot layout with its
    // note offsets start in their initial state from their own initialisers.
    const juce::ScopedLock sl (processorLock);

    name = "QuonTymbaAudioProcessor";

    // Tables and defaults are filled before the synthesizer is created with the shared state.
    buildNoteFrequencyTable();
    buildWavetables();
    setDefaultParameters();

    synthesizer = std::make_shared<KalvoSynthesizer> (shared, aggregator);
    updateBusChannels();

    // Event and timer callbacks are enabled last, when the synthesizer and the parameters they may
    // touch exist.
    aggregator->subscribe (kEventSlotTypeChanged, this);
    startTimer (100);
}

QuonTymbaAudioProcessor::~QuonTymbaAudioProcessor()
{
    // First of all, so that no timer callback walks hostParameters during teardown.
    stopTimer();

    {
        const juce::ScopedLock sl (processorLock);

        // Releases this object's reference; the engine itself goes only when no other shared owner
        // is left.
        synthesizer.reset();

        if (aggregator != nullptr)
        {
            stopListening();
            aggregator->disable();
        }
    }

    // JUCE deletes the editor before the processor; should one still be open,
    // it is given time to go without holding processorLock, which its own
    // destructor takes. The wait is bounded so that shutdown always finishes.
    // getActiveEditor reads under the lock that editorBeingDeleted takes.
    const auto editorActive = [this] { return getActiveEditor() != nullptr; };

    // At most 500 steps of 10 ms, about five seconds.
    for (int step = 0; step < 500 && editorActive(); ++step)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    jassert (! editorActive());

    // An editor closing on another thread may still be on its way out of
    // processorLock; wait for it before the lock is destroyed with the members.
    const juce::ScopedLock waitForLastHolder (processorLock);

    // The base's own destructor drops the aggregator reference outside eventLock.
}

void QuonTymbaAudioProcessor::timerCallback()
{
    tellHostOfValuesItMissed();
}

// Each difference is reported once, because tellHostIfBehind records the value before sending it.
void QuonTymbaAudioProcessor::tellHostOfValuesItMissed()
{
    // A host that saved or wrote back its own stale copy would change the sound.
    for (auto* parameter : hostParameters)
        parameter->tellHostIfBehind();
}

const juce::String QuonTymbaAudioProcessor::getName() const { return "QuonTymba2"; }

// JUCE calls this when the bus layout changes, which can move every channel after the changed bus.
void QuonTymbaAudioProcessor::processorLayoutsChanged()
{
    updateBusChannels();
}

void QuonTymbaAudioProcessor::updateBusChannels()
{
    // Hosts may switch buses off, and the buffer then holds only the enabled
    // ones: each bus is looked up instead of assuming two channels per bus.
    for (int bus = 0; bus < kNumOutputBuses; ++bus)
    {
        // With group 1 switched off, for example, group 2 starts at channel 2 instead of 4. A bus
        // that is missing, disabled or narrower than two channels is marked -1, and
        // makeEngineContext then leaves its entry alone.
        const auto* outputBus = getBus (false, bus);
        const bool usable = outputBus != nullptr && outputBus->isEnabled() && outputBus->getNumberOfChannels() >= 2;
        busFirstChannel[(size_t) bus] = usable ? getChannelIndexInProcessBlockBuffer (false, bus, 0) : -1;
    }
}

void QuonTymbaAudioProcessor::prepareToPlay (double sampleRate, int)
{
    updateBusChannels();

    if (synthesizer != nullptr)
        synthesizer->applyPendingSlotTypes();

    // The comparison is made in float, the width of the stored rate, so that a rate which float
    // cannot hold exactly does not look changed each time.
    const auto hostRate = getSampleRate();

    if ((float) hostRate != currentSampleRateFloat.load())
    {
        // Set before the events go out, so that listeners reading the rate while handling them
        // find the new one.
        setCurrentSampleRate (hostRate);

        if (aggregator != nullptr)
            aggregator->publishGuarded (kEventSampleRateChanged, 0, false);

        EventAggregator::broadcastToAll (kEventSampleRateChanged, 0);
        EventAggregator::broadcastToAll (kEventRefreshGui, 1);
    }

    // The rate passed in has the last word, also when no event was sent.
    setCurrentSampleRate (sampleRate);
}

void QuonTymbaAudioProcessor::releaseResources()
{
}

void QuonTymbaAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;

    // Accepted layouts have no active inputs, so this clears the whole buffer. Channels the engine
    // does not write, or all of them without a synthesizer, then stay silent instead of carrying
    // old contents.
    for (int channel = getTotalNumInputChannels(); channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());

    const int numSamples = buffer.getNumSamples();
    // Stays false when the host offers no play head or no position.
    bool playing = false;

    if (auto* hostPlayHead = getPlayHead())
    {
        if (const auto position = hostPlayHead->getPosition())
        {
            // A tempo the host does not report, or reports as not above 0, keeps the last one.
            if (const auto bpm = position->getBpm(); bpm.hasValue() && *bpm > 0.0)
                hostTempo = *bpm;

            playing = position->getIsPlaying();
        }
    }

    if (synthesizer != nullptr)
    {
        const auto context = makeEngineContext (buffer, playing);

        // Keeps every renderNextBlock call at or below kMaxBlockSize samples.
        if (numSamples <= kMaxBlockSize)
            synthesizer->renderNextBlock (buffer, midi, numSamples, context);
        else
            renderInPieces (buffer, midi, context);
    }

    // Runs over the whole host block after rendering, so the limiter gain moves on without regard
    // to piece borders.
    limitOutput (buffer);
}

// Cuts a long block into pieces of at most kMaxBlockSize: one sample more than that gives a full
// piece and a piece of length 1. All pieces share one context, while the MIDI is selected and
// shifted for each. Channels beyond those of longBlockPiece keep the silence processBlock gave
// them.
void QuonTymbaAudioProcessor::renderInPieces (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi,
                                              const EngineContext& context)
{
    const int numSamples = buffer.getNumSamples();
    const int channels = juce::jmin (buffer.getNumChannels(), longBlockPiece.getNumChannels());

    for (int start = 0; start < numSamples; start += kMaxBlockSize)
    {
        const int length = juce::jmin (kMaxBlockSize, numSamples - start);

        // Within the room made at construction: nothing is allocated.
        longBlockPiece.setSize (channels, length, false, false, true);
        // The piece still holds the previous audio, as setSize was told not to clear it.
        longBlockPiece.clear();
        copyMidiOfPiece (midi, start, length);

        synthesizer->renderNextBlock (longBlockPiece, longBlockMidi, length, context);

        for (int ch = 0; ch < channels; ++ch)
            buffer.copyFrom (ch, start, longBlockPiece, ch, 0, length);
    }
}

// Takes the events in [start, start + length) and makes their times relative to the piece. An
// event exactly at start + length belongs to the next piece, at time 0, so none is played twice.
void QuonTymbaAudioProcessor::copyMidiOfPiece (const juce::MidiBuffer& midi, int start, int length)
{
    longBlockMidi.clear();

    for (const auto metadata : midi)
    {
        if (metadata.samplePosition < start)
            continue;

        // MidiBuffer keeps its events in time order, so nothing later can belong to this piece.
        if (metadata.samplePosition >= start + length)
            break;

        // The buffer never grows on the audio thread; events beyond its room
        // (thousands in one piece) are dropped.
        const int size = (int) (sizeof (juce::int32) + sizeof (juce::uint16)) + metadata.numBytes;

        // Counts what MidiBuffer stores per event, a position, a length and the bytes: a
        // three-byte note takes 4 + 2 + 3 = 9.
        if (longBlockMidi.data.size() + size > kLongBlockMidiBytes)
            break;

        longBlockMidi.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition - start);
    }
}

EngineContext QuonTymbaAudioProcessor::makeEngineContext (const juce::AudioBuffer<float>& buffer, bool hostPlaying) const
{
    EngineContext context;
    context.sampleRate = getSampleRate();
    context.sequencerMode = shared.sequencerMode;
    context.hostPlaying = hostPlaying;
    context.editorOpen = editorOpen;
    context.routeSlotOutputs = wrapperType != juce::AudioProcessor::wrapperType_AAX;

    for (int bus = 0; bus < kNumOutputBuses; ++bus)
    {
        // The cached layout is checked against the buffer actually received: a bus starting at
        // channel 2 needs at least four channels. Otherwise the entry keeps the context's initial
        // value.
        const int first = busFirstChannel[(size_t) bus];

        if (first >= 0 && first + 1 < buffer.getNumChannels())
            context.busChannel[(size_t) bus] = first;
    }

    return context;
}

// Every sample +0.0; any other bit pattern (-0.0, NaN) counts as signal.
static bool isExactSilence (const float* samples, int count) noexcept
{
    // Gathers every set bit; copying the bytes is the defined way to read a float's bits. A count
    // of 0 is silence.
    std::uint32_t bits = 0;

    for (int i = 0; i < count; ++i)
    {
        std::uint32_t word;
        std::memcpy (&word, samples + i, sizeof (word));
        bits |= word;
    }

    return bits == 0;
}

// Peak limiter with instant attack and slow release, one gain per channel, on the first two
// channels. From gain 1, a sample of 2.0 drops the gain to 0.5 and leaves as 1.0; the next sample
// starts from 0.5 * 0.9999 + 0.0001 = 0.50005. Silence is still run through the loop while the
// gain is recovering.
void QuonTymbaAudioProcessor::limitOutput (juce::AudioBuffer<float>& buffer)
{
    const int channels = juce::jmin (2, buffer.getNumChannels());

    for (int c = 0; c < channels; ++c)
    {
        float gain = outputLimiterGain[c];
        float* samples = buffer.getWritePointer (c);

        // Silence through a settled limiter stays as it is.
        if (isExactSilence (samples, buffer.getNumSamples()) && (float) ((double) gain * 0.9999 + 0.0001) == gain)
            continue;

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // The last guard before the host: a NaN or infinity would pass the
            // comparisons below untouched and reach the speakers.
            if (! std::isfinite (samples[i]))
                samples[i] = 0.0f;

            const float x = std::abs (samples[i]);

            if (x > 1.0f && gain > 1.0f / x)
                gain = 1.0f / x;

            samples[i] *= gain;
            // The distance to 1 shrinks by a ten-thousandth per sample, whatever the sample rate.
            // Rounding to float can halt the climb slightly below 1, so "settled" above means that
            // this step no longer changes the gain, not that it equals 1.
            gain = (float) ((double) gain * 0.9999 + 0.0001);
        }

        // Carried into the next block, so the release continues across block borders.
        outputLimiterGain[c] = gain;
    }
}

double QuonTymbaAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool QuonTymbaAudioProcessor::acceptsMidi() const { return true; }
bool QuonTymbaAudioProcessor::producesMidi() const { return false; }
bool QuonTymbaAudioProcessor::hasEditor() const { return true; }

juce::AudioProcessorEditor* QuonTymbaAudioProcessor::createEditor()
{
    // Passed to the engine through makeEngineContext with each following block.
    editorOpen = true;
    return new QuonTymbaAudioProcessorEditor (*this, *this, synthesizer);
}

int QuonTymbaAudioProcessor::getNumParameters() { return kNumParameters; }

// The name depends on the slot layout, so it can change when a slot changes type; onEvent then has
// the host read it again.
juce::String QuonTymbaAudioProcessor::parameterName (int index) const
{
    return juce::String (parameterNameFor (index, shared.slotLayout));
}

const juce::String QuonTymbaAudioProcessor::getParameterName (int index) { return parameterName (index); }
juce::String QuonTymbaAudioProcessor::getParameterLabel (int index) const { return parameterName (index); }

float QuonTymbaAudioProcessor::getParameter (int index)
{
    if (index < 0 || index >= kNumParameters)
        return 0.0f;

    // Values are stored as double and narrowed here, so hosts see and compare float precision.
    return (float) shared.parameters[index].load();
}

const juce::String QuonTymbaAudioProcessor::getParameterText (int index)
{
    if (index < 0 || index >= kNumParameters)
        return {};

    return juce::String (formatParameterText (shared.parameters[index].load()));
}

void QuonTymbaAudioProcessor::setParameter (int index, float newValue)
{
    setParameterValue (index, (double) newValue);
}

// Common end of parameter writes made through this class. The value is stored before the
// synthesizer is marked and the event sent, so whoever reacts reads the new one. An index out of
// range is ignored.
void QuonTymbaAudioProcessor::setParameterValue (int index, double newValue)
{
    if (index < 0 || index >= kNumParameters)
        return;

    shared.parameters[index] = newValue;

    if (synthesizer != nullptr)
    {
        // The remainder is the position within a slot and the quotient the slot. Mixer positions
        // just mark the gains as stale; the others report their slot as changed.
        if (index % kParametersPerSlot >= kFirstSlotMixerParameter)
            synthesizer->mixerGainsDirty = true;
        else
            synthesizer->parametersChanged (index / kParametersPerSlot);
    }

    if (aggregator == nullptr)
        return;

    // Host automation arrives on the audio thread: there the event is dropped
    // rather than waiting for a delivery that another thread is running.
    if (juce::MessageManager::existsAndIsCurrentThread())
        aggregator->publishGuarded (kEventParameterChanged, index, true);
    else
        aggregator->tryPublishGuarded (kEventParameterChanged, index, true);
}

bool QuonTymbaAudioProcessor::isParameterAutomatable (int index) const
{
    return isParameterAutomatableIndex (index);
}

void QuonTymbaAudioProcessor::setDefaultParameters()
{
    setDefaultParameterValues (shared.parameters);
}

std::shared_ptr<InstrumentBuffers> QuonTymbaAudioProcessor::getInstrumentBuffers() const
{
    return synthesizer != nullptr ? synthesizer->getInstrumentBuffers() : nullptr;
}

void QuonTymbaAudioProcessor::parametersChanged (int slot)
{
    if (synthesizer != nullptr)
        synthesizer->parametersChanged (slot);
}

// Opens a gesture that endParameterGesture must close for the same index, with the writes in
// between; hosts use the pair to group one movement of a control.
void QuonTymbaAudioProcessor::beginParameterGesture (int index)
{
    if (auto* parameter = hostParameter (index))
        parameter->beginChangeGesture();
}

void QuonTymbaAudioProcessor::writeParameterInGesture (int index, double value)
{
    // Goes through HostParameter::setValue, which limits the value to [0, 1], stores it in the
    // engine and records it as known to the host, so the timer does not report it again.
    if (auto* parameter = hostParameter (index))
        parameter->setValueNotifyingHost ((float) value);
}

void QuonTymbaAudioProcessor::endParameterGesture (int index)
{
    if (auto* parameter = hostParameter (index))
        parameter->endChangeGesture();
}

juce::AudioProcessorParameter* QuonTymbaAudioProcessor::hostParameter (int index) const
{
    // Relies on the constructor having added the parameters in index order; an index out of range
    // gives null, which the gesture methods skip.
    const auto& all = AudioProcessor::getParameters();
    return index >= 0 && index < all.size() ? all[index] : nullptr;
}

int QuonTymbaAudioProcessor::getNumPrograms() { return 1; }
int QuonTymbaAudioProcessor::getCurrentProgram() { return 0; }
void QuonTymbaAudioProcessor::setCurrentProgram (int) { parametersChanged (-1); }
const juce::String QuonTymbaAudioProcessor::getProgramName (int) { return {}; }
void QuonTymbaAudioProcessor::changeProgramName (int, const juce::String&) {}

void QuonTymbaAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Borrows the synthesizer for this call alone and is handed null if there is none.
    EngineStateAccess engine (shared, synthesizer.get());
    writeStateDocument (*this, engine, destData);
}

void QuonTymbaAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    EngineStateAccess engine (shared, synthesizer.get());
    readStateDocument (*this, engine, data, sizeInBytes);
}

const juce::String QuonTymbaAudioProcessor::getInputChannelName (int channelIndex) const { return juce::String (channelIndex + 1); }
const juce::String QuonTymbaAudioProcessor::getOutputChannelName (int channelIndex) const { return juce::String (channelIndex + 1); }
bool QuonTymbaAudioProcessor::isInputChannelStereoPair (int) const { return true; }
bool QuonTymbaAudioProcessor::isOutputChannelStereoPair (int) const { return true; }
bool QuonTymbaAudioProcessor::silenceInProducesSilenceOut() const { return false; }

// Accepts layouts without active inputs and with a stereo main output. processBlock's clearing and
// the limiter's use of the first two channels build on this.
bool QuonTymbaAudioProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    for (const auto& input : layout.inputBuses)
        if (! input.isDisabled())
            return false;

    if (layout.outputBuses.isEmpty() || layout.outputBuses.size() > kNumOutputBuses)
        return false;

    if (layout.outputBuses.getReference (0) != juce::AudioChannelSet::stereo())
        return false;

    // Hosts may switch the auxiliary outputs off; those that stay on are stereo.
    for (int bus = 1; bus < layout.outputBuses.size(); ++bus)
    {
        const auto& set = layout.outputBuses.getReference (bus);

        if (! set.isDisabled() && set != juce::AudioChannelSet::stereo())
            return false;
    }

    return true;
}

void QuonTymbaAudioProcessor::onEvent (int id, int)
{
    if (id != kEventSlotTypeChanged)
        return;

    // The offsets follow the new layout before the host is told to read the parameter names again.
    updateNoteOffsets (shared.slotLayout);
    updateHostDisplay (ChangeDetails().withParameterInfoChanged (true));
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // JUCE's entry point for creating the plug-in; the caller owns the result.
    return new QuonTymbaAudioProcessor();
}
