// Feeds arbitrary bytes to the settings reader as the settings file. Whatever
// the file holds, a known key reads either as a usable value or as missing
// (the caller's default), and a value stored afterwards reads back, also
// after a reload from the file just written.

#include "core/PropertyProxy.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>

namespace
{
    juce::File home;

    void shutDown()
    {
        juce::shutdownJuce_GUI();
        home.deleteRecursively();
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    home = fuzzsupport::startWithTemporaryHome();

    // JUCE's own statics come to life with the first settings store; made
    // now, they outlive the shutdown below, which runs at exit.
    { PropertyProxy first; }

    std::atexit (shutDown);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto file = PropertyProxy::getSettingsFile();
    file.getParentDirectory().createDirectory();

    if (! file.replaceWithData (data, size))
        return 0;

    PropertyProxy settings;
    constexpr int absent = -123456;

    for (const auto* key : { SettingsKeys::guiSize, SettingsKeys::colorSet, SettingsKeys::knobSliderStyle })
        if (! settings.containsKey (key) && settings.getIntValue (key, absent) != absent)
            __builtin_trap();

    settings.setValue (SettingsKeys::colorSet, 3);

    if (settings.getIntValue (SettingsKeys::colorSet, absent) != 3)
        __builtin_trap();

    settings.reload();

    if (settings.getIntValue (SettingsKeys::colorSet, absent) != 3)
        __builtin_trap();

    return 0;
}
