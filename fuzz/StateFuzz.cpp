// Feeds arbitrary chunks to the processor's state reader. Whatever a chunk
// does, the document written afterwards must read back to itself: reading it
// and writing again gives the same bytes.

#include "plugin/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <limits>
#include <cstdlib>
#include <memory>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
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
    juce::File home;

    void shutDown()
    {
        watcher.reset();
        processor.reset();
        juce::shutdownJuce_GUI();
        home.deleteRecursively();
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    home = juce::File::createTempFile ("tymba-fuzz-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

    juce::initialiseJuce_GUI();
    processor.reset (createPluginFilter());
    watcher = std::make_unique<LoadWatcher> (dynamic_cast<QuonTymbaAudioProcessor&> (*processor).getEventAggregator());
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

    juce::MemoryBlock written;
    processor->getStateInformation (written);

    processor->setStateInformation (written.getData(), (int) written.getSize());

    juce::MemoryBlock again;
    processor->getStateInformation (again);

    if (written != again)
        __builtin_trap();

    return 0;
}
