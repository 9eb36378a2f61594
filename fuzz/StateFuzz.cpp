// Feeds arbitrary chunks to the processor's state reader. Whatever a chunk
// does, the instance must then play every slot without a non-finite or
// runaway sample on any output, and the document written afterwards must read
// back to itself: reading it and writing again gives the same bytes.

#include "fuzz/FuzzSupport.h"
#include "plugin/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
    constexpr double kRate = 48000.0;
    constexpr int kBlockSize = 512;
    constexpr int kBlocksPlayed = 6;
    constexpr float kLoudestAllowed = 4.0f;

    // Tells whether a chunk was applied: a refused one changes nothing, so
    // there is nothing more to check.
    struct LoadWatcher : EventListener
    {
        explicit LoadWatcher (std::shared_ptr<EventAggregator> bus) : EventListener (std::move (bus))
        {
            aggregator->subscribe (kEventStateLoaded, this);
        }

        void onEvent (int, int) override { loaded = true; }

        bool loaded = false;
    };

    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<LoadWatcher> watcher;
    juce::AudioBuffer<float> block;
    juce::MidiBuffer notes;
    juce::MidiBuffer noMidi;
    juce::File home;

    void shutDown()
    {
        watcher.reset();
        processor.reset();
        juce::shutdownJuce_GUI();
        home.deleteRecursively();
    }

    // Prepares as a host does after loading a project, strikes every note of
    // the 24-note map (so every playable slot, both notes of a hi-hat) and
    // plays a few blocks; every output channel must stay finite and bounded.
    void playEverySlot()
    {
        processor->setRateAndBufferSizeDetails (kRate, kBlockSize);
        processor->prepareToPlay (kRate, kBlockSize);

        for (int b = 0; b < kBlocksPlayed; ++b)
        {
            block.clear();
            processor->processBlock (block, b == 0 ? notes : noMidi);

            fuzzsupport::trapOnBadOutput (block, kBlockSize, kLoudestAllowed);
        }
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    home = fuzzsupport::startWithTemporaryHome();
    processor.reset (createPluginFilter());
    watcher = std::make_unique<LoadWatcher> (dynamic_cast<QuonTymbaAudioProcessor&> (*processor).getEventAggregator());
    block.setSize (processor->getTotalNumOutputChannels(), kBlockSize);

    for (int note = 0; note < 24; ++note)
        notes.addEvent (juce::MidiMessage::noteOn (1, 24 + note, 1.0f), note * 11);

    std::atexit (shutDown);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    watcher->loaded = false;
    processor->setStateInformation (data, (int) size);

    if (! watcher->loaded)
        return 0;

    playEverySlot();

    juce::MemoryBlock written;
    processor->getStateInformation (written);

    processor->setStateInformation (written.getData(), (int) written.getSize());

    juce::MemoryBlock again;
    processor->getStateInformation (again);

    if (written != again)
        __builtin_trap();

    return 0;
}
