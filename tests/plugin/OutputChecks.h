#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <sstream>
#include <string>

namespace torture
{
    // What a host must never receive from any output: a NaN, an infinity or a
    // subnormal, and on the main pair nothing past the output limiter's full
    // scale. Returns a description of the first fault, or an empty string.
    inline std::string firstBadSample (const juce::AudioBuffer<float>& block, int numSamples)
    {
        for (int c = 0; c < block.getNumChannels(); ++c)
        {
            const float* samples = block.getReadPointer (c);

            for (int i = 0; i < numSamples; ++i)
            {
                const float x = samples[i];
                const char* fault = nullptr;

                if (std::isnan (x))
                    fault = "NaN";
                else if (std::isinf (x))
                    fault = "infinity";
                else if (std::fpclassify (x) == FP_SUBNORMAL)
                    fault = "subnormal";
                else if (c < 2 && std::abs (x) > 1.0f)
                    fault = "past the limiter";

                if (fault != nullptr)
                {
                    std::ostringstream text;
                    text << fault << " (" << x << ") on channel " << c << " at sample " << i;
                    return text.str();
                }
            }
        }

        return {};
    }
}
