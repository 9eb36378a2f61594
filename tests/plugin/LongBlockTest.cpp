#include "engine/KalvoVoice.h"
#include "plugin/PluginProcessor.h"
#include "testhost/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>

// Hosts bounce offline and run large buffers with blocks far above the
// longest block the engine renders at once; those blocks are rendered in
// pieces, each with the MIDI that falls into it.
namespace
{
    constexpr double kRate = 48000.0;
    constexpr int kLength = 3 * 16384;

    // Notes on the default kit's kicks (notes 24, 25 and 26), some of them
    // exactly at the edges of the engine's pieces and of the host's blocks.
    std::vector<TestHost::Midi> notes()
    {
        const int piece = QuonTymbaAudioProcessor::kMaxBlockSize;
        return { { 0, TestHost::noteOn (24, 1.0f) },
                 { 511, TestHost::noteOn (26, 0.8f) },
                 { piece - 1, TestHost::noteOn (25, 0.9f) },
                 { piece, TestHost::noteOn (26, 0.7f) },
                 { 8192, TestHost::noteOn (25, 1.0f) },
                 { 8192 + 3, TestHost::noteOn (24, 0.6f) },
                 { 16383, TestHost::noteOn (26, 0.5f) },
                 { 2 * piece + 17, TestHost::noteOn (25, 1.0f) },
                 { 30000, TestHost::noteOff (24) },
                 { 40000, TestHost::noteOn (24, 1.0f) } };
    }

    // Each instance's voices draw their noise from seeds of their own, so
    // the kicks play without it here: everything else must match.
    juce::AudioBuffer<float> renderWithBlocks (int blockSize)
    {
        TestHost host;
        EXPECT_TRUE (host.useAllBuses());
        host.prepare (kRate, blockSize);

        for (int slot = 0; slot < 3; ++slot)
            host.tymba().state().parameters[blockStart (slot) + kNoiseVolume] = 0.0;

        return host.render (kLength, notes());
    }

    double rms (const juce::AudioBuffer<float>& buffer, int channel)
    {
        return (double) buffer.getRMSLevel (channel, 0, buffer.getNumSamples());
    }
}

TEST (LongBlocks, RenderTheSameAudioAsShortBlocks)
{
    const auto reference = renderWithBlocks (512);
    ASSERT_EQ (reference.getNumChannels(), 32);
    ASSERT_GT (rms (reference, 0), 0.01) << "the notes are heard";

    for (const int blockSize : { 8192, 16384 })
    {
        SCOPED_TRACE (blockSize);
        const auto rendered = renderWithBlocks (blockSize);
        ASSERT_EQ (rendered.getNumChannels(), reference.getNumChannels());

        for (int ch = 0; ch < reference.getNumChannels(); ++ch)
        {
            float worst = 0.0f;
            int worstAt = -1;

            for (int i = 0; i < kLength; ++i)
            {
                const float difference = std::abs (rendered.getSample (ch, i) - reference.getSample (ch, i));

                if (difference > worst)
                {
                    worst = difference;
                    worstAt = i;
                }
            }

            // A voice ends once it has faded below 1e-5, at the end of a
            // span, so its last whisper may stop at another sample. On the
            // main pair the bus limiter and the output limiter may then take
            // a peak a hair above or below their ceiling differently.
            const float allowed = ch < 2 ? 0.005f : 2.0e-5f;
            EXPECT_LE (worst, allowed) << "channel " << ch << " at sample " << worstAt;
        }

        EXPECT_NEAR (rms (rendered, 0), rms (reference, 0), 1.0e-3 * rms (reference, 0));
    }
}

TEST (LongBlocks, ANoteInTheLastPieceOfAHugeBlockIsHeard)
{
    TestHost host;
    host.prepare (kRate, 32768);

    auto& out = host.process (32768, { { 32000, TestHost::noteOn (24, 1.0f) } });
    EXPECT_EQ (out.getMagnitude (0, 0, 32000), 0.0f);
    EXPECT_GT (out.getMagnitude (0, 32000, 768), 0.01f);
}
