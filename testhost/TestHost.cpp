/*
 * Owns a plug-in instance and plays the host's part around it. prepare sets the rate and block
 * size, process runs a block through processBlock and then moves the transport on, and render cuts
 * a longer run into process calls. The nested PlayHead reads the transport straight from the host,
 * so the plug-in sees the current position during each block. While counting is on, process also
 * reads the thread's allocation and lock counters before and after processBlock and adds the
 * differences to its totals.
 */
#include "testhost/TestHost.h"

#include "plugin/PluginProcessor.h"
#include "testhost/AllocationCounter.h"
#include "testhost/LockWaitCounter.h"
#include "testhost/MessagePump.h"

#include <atomic>

// Set by prepare and not cleared by release or the destructor, since it speaks for the whole
// process and not for one host.
static std::atomic<bool> preparedOnce { false };

bool TestHost::pumpMessagesUntil (const std::function<bool()>& done, int timeoutMs)
{
    // The leading :: picks the free function from MessagePump.h; without it the member would call
    // itself without end.
    return ::pumpMessagesUntil (done, timeoutMs);
}

bool TestHost::anyPreparedInThisProcess() { return preparedOnce.load(); }

class TestHost::PlayHead : public juce::AudioPlayHead
{
public:
    explicit PlayHead (TestHost& h) : host (h) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        // A reference to the live state, so a change made through transport() is seen at the
        // plug-in's next query, with no need for setTransport.
        const auto& t = host.playHeadState;

        // The empty Optional is how JUCE says that the host has no position to give, which differs
        // from a position at zero.
        if (! t.hasPosition)
            return {};

        PositionInfo info;

        // With no tempo set, the field stays unset in the answer, so a test can offer a position
        // without a tempo.
        if (t.bpm.hasValue())
            info.setBpm (*t.bpm);

        info.setIsPlaying (t.isPlaying);
        info.setPpqPosition (t.ppqPosition);
        info.setTimeInSamples (t.timeInSamples);
        // A default TimeSignature is 4/4.
        info.setTimeSignature (TimeSignature {});
        return info;
    }

private:
    TestHost& host;
};

// PlayHead stores just a reference to the host here, so it may be built before playHeadState,
// which is declared after it.
TestHost::TestHost()
    : plugin (createPluginFilter()),
      playHead (std::make_unique<PlayHead> (*this))
{
    plugin->setPlayHead (playHead.get());
}

TestHost::~TestHost()
{
    // The editor refers to its processor and has to go first; the processor is then released and
    // destroyed while the play head it points to still exists.
    closeEditor();
    plugin->releaseResources();
    plugin.reset();
}

QuonTymbaAudioProcessor& TestHost::tymba()
{
    return *dynamic_cast<QuonTymbaAudioProcessor*> (plugin.get());
}

bool TestHost::setLayout (const juce::AudioProcessor::BusesLayout& layout)
{
    return plugin->setBusesLayout (layout);
}

bool TestHost::useMainBusOnly()
{
    auto layout = plugin->getBusesLayout();

    // Starts at 1 because output bus 0 is the main pair and stays as it is.
    for (int bus = 1; bus < layout.outputBuses.size(); ++bus)
        layout.outputBuses.getReference (bus) = juce::AudioChannelSet::disabled();

    return setLayout (layout);
}

bool TestHost::useAllBuses()
{
    auto layout = plugin->getBusesLayout();

    for (auto& set : layout.outputBuses)
        set = juce::AudioChannelSet::stereo();

    return setLayout (layout);
}

int TestHost::getNumOutputChannels() const
{
    return plugin->getTotalNumOutputChannels();
}

void TestHost::prepare (double sampleRate, int newBlockSize)
{
    preparedOnce = true;
    rate = sampleRate;
    blockSize = newBlockSize;
    plugin->setRateAndBufferSizeDetails (sampleRate, newBlockSize);
    plugin->prepareToPlay (sampleRate, newBlockSize);
    // Room for one sample more than kMaxBlockSize, or for the prepared size if that is larger, so
    // that a test can pass an oversized block without the buffer growing.
    block.setSize (juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels()),
                   juce::jmax (newBlockSize, QuonTymbaAudioProcessor::kMaxBlockSize + 1));
    midiBuffer.ensureSize (4096);
}

void TestHost::release()
{
    plugin->releaseResources();
}

juce::AudioBuffer<float>& TestHost::process (int numSamples, const std::vector<Midi>& midi)
{
    const int channels = juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
    // The last argument keeps the memory already allocated when it is large enough; the old
    // contents need not survive, as they are overwritten next.
    block.setSize (channels, numSamples, false, false, true);

    // Hosts hand over buffers holding whatever was there before.
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (block.getWritePointer (c), 0.25f, numSamples);

    midiBuffer.clear();

    for (const auto& event : midi)
        midiBuffer.addEvent (event.message, event.offset);

    {
        // Held around the call as JUCE's wrappers do, so code that takes the callback lock
        // elsewhere cannot run in the middle of a block.
        const juce::ScopedLock sl (plugin->getCallbackLock());

        if (countingAllocations)
        {
            // The counters are running totals for the thread, so the block's share is the
            // difference between two readings.
            const auto before = allocationCounter::allocationsOnThisThread();
            const auto locksBefore = lockWaitCounter::blockingLocksOnThisThread();
            const auto waitsBefore = lockWaitCounter::waitsOnThisThread();
            {
                // These live in a block of their own so that counting has stopped before the
                // totals below are updated, and MIDI and buffer setup above stays out of the
                // count.
                const allocationCounter::Scope counting;
                const lockWaitCounter::Scope countingLocks;
                plugin->processBlock (block, midiBuffer);
            }
            processBlockAllocations += allocationCounter::allocationsOnThisThread() - before;
            processBlockBlockingLocks += lockWaitCounter::blockingLocksOnThisThread() - locksBefore;
            processBlockLockWaits += lockWaitCounter::waitsOnThisThread() - waitsBefore;
        }
        else
        {
            plugin->processBlock (block, midiBuffer);
        }
    }

    if (playHeadState.advance)
    {
        playHeadState.timeInSamples += numSamples;

        // Samples to seconds to quarter notes: 24000 samples at 48000 Hz are 0.5 s, and at 120 bpm
        // (2 per second) that moves the position by 1.0. A stopped transport or one without a
        // tempo keeps its ppq position, though its sample time still advances.
        if (playHeadState.isPlaying && playHeadState.bpm.hasValue())
            playHeadState.ppqPosition += numSamples / rate * (*playHeadState.bpm / 60.0);
    }

    return block;
}

juce::AudioBuffer<float> TestHost::render (int numSamples, const std::vector<Midi>& midi)
{
    const int channels = plugin->getTotalNumOutputChannels();
    juce::AudioBuffer<float> out (channels, numSamples);
    out.clear();

    // With a block size of 512, a run of 1000 samples becomes blocks of 512 and 488, and an event
    // at offset 600 reaches the second block at offset 88. Events outside the run match no block
    // and are dropped.
    for (int start = 0; start < numSamples; start += blockSize)
    {
        const int length = juce::jmin (blockSize, numSamples - start);
        std::vector<Midi> inBlock;

        for (const auto& event : midi)
            if (event.offset >= start && event.offset < start + length)
                inBlock.push_back ({ event.offset - start, event.message });

        // A reference to the shared block, which the next process call overwrites, hence the copy
        // into out straight away.
        auto& rendered = process (length, inBlock);

        for (int c = 0; c < channels; ++c)
            out.copyFrom (c, start, rendered, c, 0, length);
    }

    return out;
}

void TestHost::countAudioThreadAllocations (bool shouldCount)
{
    // Turning counting off clears the totals as well, so read them first.
    countingAllocations = shouldCount;
    processBlockAllocations = 0;
    processBlockBlockingLocks = 0;
    processBlockLockWaits = 0;
}

void TestHost::setTransport (const Transport& newTransport)
{
    playHeadState = newTransport;
    // Attached again in case removePlayHead had taken it away.
    plugin->setPlayHead (playHead.get());
}

void TestHost::removePlayHead()
{
    plugin->setPlayHead (nullptr);
}

juce::MemoryBlock TestHost::getState()
{
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    return state;
}

void TestHost::setState (const juce::MemoryBlock& state)
{
    setState (state.getData(), (int) state.getSize());
}

void TestHost::setState (const void* data, int size)
{
    plugin->setStateInformation (data, size);
}

juce::AudioProcessorEditor* TestHost::openEditor()
{
    // An editor already open is handed back, and a plug-in without one yields null. The host owns
    // the editor until closeEditor.
    if (openedEditor == nullptr && plugin->hasEditor())
        openedEditor.reset (plugin->createEditorIfNeeded());

    return openedEditor.get();
}

void TestHost::closeEditor()
{
    // As JUCE's wrappers do: the processor hears of it before the editor goes.
    if (openedEditor != nullptr)
    {
        plugin->editorBeingDeleted (openedEditor.get());
        openedEditor.reset();
    }
}

juce::MidiMessage TestHost::noteOn (int note, float velocity, int channel)
{
    return juce::MidiMessage::noteOn (channel, note, velocity);
}

juce::MidiMessage TestHost::noteOff (int note, int channel)
{
    return juce::MidiMessage::noteOff (channel, note);
}
