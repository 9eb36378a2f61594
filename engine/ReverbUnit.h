#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The reverb send. Until the reverb itself is built the send passes nothing:
// its output is silence. Audio thread, under the synthesiser lock.
struct ReverbUnit
{
    void reset() noexcept {}
    void updateParameters() noexcept {}

    void process (juce::AudioBuffer<float>& buffer, int start, int count) noexcept
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.clear (ch, start, count);
    }
};
