/*
 * Plays a click through group 1 and looks for the echo and the reverb in the rendered left
 * channel. A one-sample click makes each repeat a single peak, so the delay can be read off as an
 * exact sample index and the feedback as a ratio to the dry level. Parameters are written straight
 * into the engine's array between renders, and a render without notes lets gliding values settle
 * or a tail run out. The tests cover tempo and sample rate, and also what is left once a send is
 * closed.
 */
#include "EngineFixture.h"
#include "DspTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace enginetest;

namespace
{
    // Index into the whole parameter array: the start of the group's block plus the place of the
    // send within a bus block.
    constexpr int kReverbSend1 = blockStart (kGroup1Block) + kBusReverbSend;
    constexpr int kEchoSend1 = blockStart (kGroup1Block) + kBusEchoSend;

    // Slot 0 plays a one-sample click into group 1 with the buses neutral.
    struct SendEngine : Engine
    {
        SendEngine() : Engine (true, 512)
        {
            click = inject (0, 0.5f, 0.5f, 1);
            setPanAndVolume (0, 0.5, 1.0);
            // Each repeat after the first is half as loud as the one before.
            parameters()[kEchoFeedbackIndex] = 0.5;
            parameters()[kEchoTimeIndex] = 0.5;
            parameters()[kEchoStereoIndex] = 0.0;
            parameters()[kEchoColourIndex] = 1.0;
        }

        std::vector<std::shared_ptr<BaseVoice>> click;
    };

    // Looks at the left channel only. The comparison is strict, so with level 0 it lists each
    // sample that is not exactly zero.
    std::vector<int> peaksAbove (const juce::AudioBuffer<float>& out, float level)
    {
        std::vector<int> found;

        for (int i = 0; i < out.getNumSamples(); ++i)
            if (std::abs (out.getSample (0, i)) > level)
                found.push_back (i);

        return found;
    }
}

TEST (SynthesizerSends, EchoRepeatsAfterTheTempoSyncedDelayAndItsTailOutlastsTheSend)
{
    // The delay is one beat at 44100 Hz: 60 / 120 * 44100 = 22050 samples, and 29400 at 90 bpm.
    struct Case
    {
        double hostBpm;
        int delay;
    };

    // 0 and absurd tempi fall back to 120 bpm.
    for (const auto& c : { Case { 120.0, 22050 }, Case { 90.0, 29400 }, Case { 5000.0, 22050 } })
    {
        SCOPED_TRACE (c.hostBpm);
        SendEngine engine;
        auto transport = engine.host.transport();
        // This changes a local copy; the host learns of the tempo through setTransport.
        transport.bpm = c.hostBpm;
        engine.host.setTransport (transport);
        engine.parameters()[kEchoSend1] = 1.0;

        // The colour glides from 0.5 to 1 first.
        engine.host.render (2 * 44100);

        // The last expected repeat lies at 10 + 3 * delay, 90 samples before the end of this
        // render.
        const auto out = engine.host.render (3 * c.delay + 100, { noteAt (10, 0) });
        const float dry = out.getSample (0, 10);
        ASSERT_GT (dry, 0.0f);

        const auto peaks = peaksAbove (out, 1.0e-4f);
        ASSERT_EQ (peaks, (std::vector<int> { 10, 10 + c.delay, 10 + 2 * c.delay, 10 + 3 * c.delay }));
        // The first repeat is as loud as the click, because the feedback only acts from the second
        // one on: 1, 0.5, 0.25.
        EXPECT_NEAR (out.getSample (0, 10 + c.delay) / dry, 1.0, 1.0e-4);
        EXPECT_NEAR (out.getSample (0, 10 + 2 * c.delay) / dry, 0.5, 1.0e-4);
        EXPECT_NEAR (out.getSample (0, 10 + 3 * c.delay) / dry, 0.25, 1.0e-4);

        // With the send at 0 the repeats go on, then the tail ends.
        engine.parameters()[kEchoSend1] = 0.0;
        // The render before ended at 3 * delay + 100, so the fourth repeat comes delay - 90
        // samples into this one, at 21960 for a delay of 22050.
        const auto tail = engine.host.render (c.delay + 10);
        // The fourth repeat, 10 + 4 delays from the click, falls in this render.
        EXPECT_NEAR (tail.getSample (0, c.delay - 90) / dry, 0.125, 1.0e-4);

        // Forty seconds are 80 repeats at 120 bpm. Halving that often still leaves a value a float
        // can hold, so the exact 0 expected below means that the tail is ended and not just very
        // quiet.
        engine.host.render (40 * 44100);
        const auto after = engine.host.render (44100);
        EXPECT_EQ (after.getMagnitude (0, 0, 44100), 0.0f);
    }
}

TEST (SynthesizerSends, EchoAndReverbFollowTheHostRate)
{
    for (const double rate : { 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        TestHost host;
        host.prepare (rate, 512);
        auto* parameters = host.tymba().getParameters();
        auto* synth = host.tymba().getSynthesizer().get();
        synth->getDrumSlot (0).installVoices (kTom, testvoices::levelVoices (0, parameters, 0.5f, 0.5f, 3, 1));

        for (const int block : { kGroup1Block, kGroup2Block, kMainBusBlock })
        {
            // Clears the bus block, sends included, before drive and EQ go to their middle
            // position, so group 2 and the main bus add no effect of their own.
            for (int i = 0; i < 10; ++i)
                parameters[blockStart (block) + i] = 0.0;

            parameters[blockStart (block) + kBusDrive] = 0.5;
            parameters[blockStart (block) + kBusEqLow] = 0.5;
            parameters[blockStart (block) + kBusEqMid] = 0.5;
            parameters[blockStart (block) + kBusEqHigh] = 0.5;
            synth->parametersChanged (block);
        }

        // Without feedback there is a single repeat, so exactly two peaks are expected below.
        parameters[kEchoFeedbackIndex] = 0.0;
        parameters[kEchoTimeIndex] = 0.5;
        parameters[kEchoStereoIndex] = 0.0;
        parameters[kEchoColourIndex] = 1.0;
        parameters[kEchoSend1] = 1.0;
        // Two seconds at the current rate, for the colour to finish its glide before the click.
        host.render ((int) (2 * rate));

        const auto out = host.render ((int) rate, { noteAt (0, 0) });
        const int half = (int) rate / 2;
        // Half a second is one beat at 120 bpm: 24000 samples at 48000 Hz and 48000 at 96000 Hz. A
        // delay fixed for 44100 Hz would put the peak at 22050.
        EXPECT_EQ (peaksAbove (out, 1.0e-4f), (std::vector<int> { 0, half }));

        // The reverb sounds at this rate too: a finite tail after the click.
        parameters[kEchoSend1] = 0.0;
        parameters[kReverbSend1] = 1.0;
        const auto wet = host.render ((int) rate, { noteAt (0, 0) });
        // The window starts at sample 1000, past the click at 0, so the dry signal cannot satisfy
        // this check.
        EXPECT_GT (wet.getMagnitude (0, 1000, (int) rate / 2), 1.0e-4f);
        EXPECT_TRUE (dsptest::allFinite (wet.getReadPointer (0), wet.getNumSamples()));
    }
}

TEST (SynthesizerSends, ReverbAddsATailOnlyWhileItsSendIsUp)
{
    SendEngine engine;
    engine.parameters()[kReverbSend1] = 0.5;
    const auto wet = engine.host.render (2 * 44100, { noteAt (0, 0) });
    // Starts at sample 100 to leave out the click itself. The late window is the whole second half
    // of the render.
    const float early = wet.getMagnitude (0, 100, 44100 / 4);
    const float late = wet.getMagnitude (0, 44100, 44100);
    EXPECT_GT (early, 1.0e-3f);
    EXPECT_GT (late, 0.0f);
    EXPECT_LT (late, early);

    engine.parameters()[kReverbSend1] = 0.0;
    const auto dry = engine.host.render (44100, { noteAt (1000, 0) });
    // Level 0 lets nothing but the click through: both new reverb and a remainder of the first
    // tail would add indices.
    EXPECT_EQ (peaksAbove (dry, 0.0f), (std::vector<int> { 1000 }));
}
