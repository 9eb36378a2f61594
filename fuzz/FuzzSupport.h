#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdlib>

namespace fuzzsupport
{
    // Points HOME (and with it the settings file) at a new temporary folder,
    // so that a fuzzer never touches the user's settings, and starts JUCE.
    inline juce::File startWithTemporaryHome()
    {
        auto home = juce::File::createTempFile ("tymba-fuzz-home");
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        juce::initialiseJuce_GUI();
        return home;
    }

    // Stops the fuzzer on any non-finite or runaway sample of any channel.
    inline void trapOnBadOutput (const juce::AudioBuffer<float>& block, int numSamples, float loudestAllowed)
    {
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
        {
            const float* samples = block.getReadPointer (ch);

            for (int i = 0; i < numSamples; ++i)
                if (! std::isfinite (samples[i]) || std::abs (samples[i]) > loudestAllowed)
                    __builtin_trap();
        }
    }
}
