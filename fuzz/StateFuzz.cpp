// Feeds arbitrary chunks to the processor's state reader. Whatever a chunk
// does, the document written afterwards must read back to itself: reading it
// and writing again gives the same bytes.

#include "core/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <limits>
#include <cstdlib>
#include <memory>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
    std::unique_ptr<juce::AudioProcessor> processor;
    juce::File home;

    void shutDown()
    {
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
    std::atexit (shutDown);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    processor->setStateInformation (data, (int) size);

    juce::MemoryBlock written;
    processor->getStateInformation (written);

    processor->setStateInformation (written.getData(), (int) written.getSize());

    juce::MemoryBlock again;
    processor->getStateInformation (again);

    if (written != again)
        __builtin_trap();

    return 0;
}
