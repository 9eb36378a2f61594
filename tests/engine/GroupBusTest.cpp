/*
 * Tests the effect chain of the two group buses and the main bus: drive, distortion and limiter on
 * all of them, EQ and compressor on the main bus alone. A bus reads its block of the parameter
 * array when it is built; later changes need updateFromParameters, which marks them pending, and
 * then a processGroup or processMain call, which takes them over. Audio is processed in place,
 * span by span, with limiter and distortion state kept per channel from one call to the next.
 */
#include "engine/GroupBus.h"

#include "DspTestSignals.h"

#include <memory>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

using namespace dsptest;

namespace
{
    // A bus whose parameters are all 0 but the ones a case sets: distortion
    // bypassed, limiter knob at 0, drive at 0.5 (unity) unless given.
    struct QuietBus
    {
        explicit QuietBus (int busIndex, std::initializer_list<std::pair<int, double>> entries = {})
        {
            // The order matters: clear the block, put drive back to unity, let the case override
            // either, and only then build the bus, since its constructor reads the parameters.
            parameters.setWholeBus (busIndex, 0.0);
            parameters.bus (busIndex, GroupBus::kDrive) = 0.5;
            parameters.setBus (busIndex, entries);
            bus = std::make_unique<GroupBus> (parameters.data(), busIndex);
        }

        // Declared before bus and so destroyed after it, because the bus keeps a pointer into this
        // array.
        ParameterArray parameters;
        std::unique_ptr<GroupBus> bus;
    };

    // A stereo copy of the signal through a bus of these parameters, in spans
    // of 256 as the block render runs it: true when all that comes out is finite.
    bool staysFinite (ParameterArray& parameters, int busIndex, const std::vector<float>& signal)
    {
        GroupBus bus (parameters.data(), busIndex);
        auto buffer = stereo (signal);

        // The signal length must be a multiple of 256, as each span is processed whole. The tests
        // pass 2048 samples, which is 8 spans.
        for (int start = 0; start < buffer.getNumSamples(); start += 256)
        {
            if (busIndex == GroupBus::kMainBus)
                bus.processMain (buffer, start, 256);
            else
                bus.processGroup (buffer, start, 256);
        }

        return allFinite (buffer.getReadPointer (0), buffer.getNumSamples())
            && allFinite (buffer.getReadPointer (1), buffer.getNumSamples());
    }

    void expectScaled (const juce::AudioBuffer<float>& output, const std::vector<float>& input, float gain)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < (int) input.size(); ++i)
            {
                // A gain of exactly 1 asks for equal samples, which shows that a stage was
                // bypassed and not just set close to unity. Other gains allow for float rounding.
                if (gain == 1.0f)
                    ASSERT_EQ (output.getSample (ch, i), input[(size_t) i]) << "channel " << ch << " sample " << i;
                else
                    ASSERT_NEAR (output.getSample (ch, i), input[(size_t) i] * gain, 1.0e-6f) << "channel " << ch << " sample " << i;
            }
    }
}

TEST (GroupBus, DriveHasADeadBandAroundUnity)
{
    struct Case { double drive; float appliedGain; };
    // Outside the dead band the gain is 0.5 + drive, so 0.44 gives 0.94 and 1.0 gives 1.5. Inside
    // it the gain is exactly 1: 0.46 gives 1 and not 0.96.
    const Case cases[] = { { 0.5, 1.0f }, { 0.46, 1.0f }, { 0.54, 1.0f }, { 0.44, 0.94f },
                           { 0.56, 1.06f }, { 0.0, 0.5f }, { 1.0, 1.5f } };

    const auto input = sine (440.0, 0.3f, 512);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.drive);
        QuietBus group (GroupBus::kGroup1Bus, { { GroupBus::kDrive, c.drive } });
        auto buffer = stereo (input);
        group.bus->processGroup (buffer, 0, (int) input.size());
        expectScaled (buffer, input, c.appliedGain);
    }
}

TEST (GroupBus, GroupWithLimiterAtZeroRunsOnlyTheDistortion)
{
    const auto input = sine (220.0, 0.7f, 1024);

    for (const double type : { 0.0, 0.01, 0.02, 0.03, 0.04 })
    {
        SCOPED_TRACE (type);
        // Compressor 1 and low EQ 0 would change the sound on the main bus; on a group they must
        // have no effect.
        QuietBus group (GroupBus::kGroup2Bus, { { GroupBus::kDist, 0.6 }, { GroupBus::kDistType, type },
                                                { GroupBus::kCompressor, 1.0 }, { GroupBus::kGroupEqLow, 0.0 } });
        auto buffer = stereo (input);
        group.bus->processGroup (buffer, 0, (int) input.size());

        // The reference is one bare Distortion run over one channel. It can stand for both outputs
        // because the bus gives each channel its own distortion, fed here with the same signal.
        auto expected = input;
        Distortion distortion;
        distortion.setAmount (0.6f);
        distortion.process (expected.data(), (int) expected.size(), type);
        expectScaled (buffer, expected, 1.0f);
    }
}

TEST (GroupBus, MainBusAppliesEqAndCompressorAndGroupsDoNot)
{
    struct Case { const char* name; std::initializer_list<std::pair<int, double>> settings; double frequency; };
    const Case cases[] = {
        { "low cut", { { GroupBus::kGroupEqLow, 0.0 }, { GroupBus::kGroupEqMid, 0.5 }, { GroupBus::kGroupEqHigh, 0.5 } }, 30.0 },
        { "compressor", { { GroupBus::kGroupEqLow, 0.5 }, { GroupBus::kGroupEqMid, 0.5 }, { GroupBus::kGroupEqHigh, 0.5 },
                          { GroupBus::kCompressor, 1.0 } }, 440.0 },
    };

    const auto input = sine (30.0, 0.5f, 44100);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto signal = sine (c.frequency, 0.5f, 44100);

        QuietBus group (GroupBus::kGroup1Bus, c.settings);
        auto groupBuffer = stereo (signal);
        group.bus->processGroup (groupBuffer, 0, groupBuffer.getNumSamples());
        // The same settings leave a group's signal untouched, so the drop measured below on the
        // main bus comes from its EQ or compressor.
        expectScaled (groupBuffer, signal, 1.0f);

        QuietBus main (GroupBus::kMainBus, c.settings);
        auto mainBuffer = stereo (signal);
        main.bus->processMain (mainBuffer, 0, mainBuffer.getNumSamples());

        // Measured over the second half of the signal, after the filters and the compressor have
        // had time to settle. The level has to fall below 60 percent of the input.
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_LT (rms (mainBuffer.getReadPointer (ch, 22050), 22050), 0.6 * rms (signal.data() + 22050, 22050)) << ch;
    }

    // Neutral settings leave the main mix bit-exact: unity drive, flat EQ,
    // compressor at 0 (threshold 1) and a limiter at 1 that nothing reaches.
    QuietBus main (GroupBus::kMainBus, { { GroupBus::kGroupEqLow, 0.5 }, { GroupBus::kGroupEqMid, 0.5 }, { GroupBus::kGroupEqHigh, 0.5 } });
    auto buffer = stereo (input);
    main.bus->processMain (buffer, 0, buffer.getNumSamples());
    expectScaled (buffer, input, 1.0f);
}

TEST (GroupBus, MainBusOnlyTouchesTheMainPairOfTheSpan)
{
    QuietBus main (GroupBus::kMainBus, { { GroupBus::kDrive, 1.0 }, { GroupBus::kDist, 1.0 }, { GroupBus::kLimiter, 1.0 } });
    juce::AudioBuffer<float> output (32, 512);

    // A constant 0.25 in every channel makes any change show up. The last two arguments of
    // processMain are a start and a count, so the span covers samples 100 to 299.
    for (int ch = 0; ch < 32; ++ch)
        juce::FloatVectorOperations::fill (output.getWritePointer (ch), 0.25f, 512);

    main.bus->processMain (output, 100, 200);

    for (int ch = 0; ch < 32; ++ch)
        for (int i = 0; i < 512; ++i)
        {
            const bool inSpan = ch < 2 && i >= 100 && i < 300;

            if (inSpan)
                ASSERT_NE (output.getSample (ch, i), 0.25f) << ch << " " << i;
            else
                ASSERT_EQ (output.getSample (ch, i), 0.25f) << ch << " " << i;
        }
}

TEST (GroupBus, LimiterKnobRaisesTheLevelAndLowersTheCeiling)
{
    // Knob 1: output gain 4/3, ceiling 0.6.
    {
        QuietBus group (GroupBus::kGroup1Bus, { { GroupBus::kLimiter, 1.0 } });
        const auto soft = sine (440.0, 0.3f, 8192);
        auto buffer = stereo (soft);
        group.bus->processGroup (buffer, 0, 8192);
        // 0.3 * 4/3 = 0.4 stays under the ceiling of 0.6, so only the gain is seen.
        EXPECT_NEAR (dsptest::peak (buffer.getReadPointer (1), 8192), 0.4f, 1.0e-3f);
    }

    QuietBus group (GroupBus::kGroup1Bus, { { GroupBus::kLimiter, 1.0 } });
    // With the gain, 0.9 becomes 1.2, which is above the old ceiling of 1 and the new one of 0.6.
    const auto loud = sine (440.0, 0.9f, 512);

    // The ceiling starts at 1, so the first block of channel 0 is held at 1;
    // channel 1 already gets the new ceiling.
    auto first = stereo (loud);
    group.bus->processGroup (first, 0, 512);
    EXPECT_LE (dsptest::peak (first.getReadPointer (0), 512), 1.0f + 1.0e-6f);
    EXPECT_GT (dsptest::peak (first.getReadPointer (0), 512), 0.9f);
    EXPECT_LE (dsptest::peak (first.getReadPointer (1), 512), 0.6f + 1.0e-6f);

    // Channel 0 reached the new ceiling by the end of the first span, so now both channels are
    // held at 0.6.
    auto second = stereo (loud);
    group.bus->processGroup (second, 0, 512);

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_LE (dsptest::peak (second.getReadPointer (ch), 512), 0.6f + 1.0e-6f) << ch;
}

TEST (GroupBus, ChangedCeilingRampsOnChannelZeroAndJumpsOnChannelOne)
{
    QuietBus group (GroupBus::kGroup2Bus, { { GroupBus::kLimiter, 0.5 } });

    // Every sample a new peak, louder than any before, so that the output
    // shows the ceiling.
    juce::AudioBuffer<float> buffer (2, 100);
    // The samples rise by 1, so each is a new peak and the limiter pins it to the ceiling of that
    // moment. For this to hold again, the second fill has to start above the 109 that ended the
    // first.
    const auto fillPeaks = [&buffer] (float base)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 100; ++i)
                buffer.setSample (ch, i, base + (float) i);
    };

    fillPeaks (10.0f);
    group.bus->processGroup (buffer, 0, 100);  // ceiling now 0.8
    EXPECT_NEAR (buffer.getSample (1, 99), 0.8f, 1.0e-5f);

    group.parameters.bus (GroupBus::kGroup2Bus, GroupBus::kLimiter) = 1.0;
    group.bus->updateFromParameters();
    fillPeaks (1000.0f);
    group.bus->processGroup (buffer, 0, 100);

    // The ceiling is 1 - 0.4 * knob, so it goes from 0.8 to 0.6. Channel 0 ramps over the span and
    // is at 0.8 - 0.2 * 50 / 100 = 0.7 at sample 50; channel 1 has the target from its first
    // sample.
    EXPECT_NEAR (buffer.getSample (0, 0), 0.8f, 1.0e-5f);
    EXPECT_NEAR (buffer.getSample (0, 50), 0.7f, 1.0e-5f);
    EXPECT_NEAR (buffer.getSample (1, 0), 0.6f, 1.0e-5f);
    EXPECT_NEAR (buffer.getSample (1, 50), 0.6f, 1.0e-5f);
}

TEST (GroupBus, ReadsItsOwnParameterBlock)
{
    ParameterArray parameters;
    struct Case { int busIndex; int block; };

    for (const auto c : { Case { 0, 20 }, Case { 1, 21 }, Case { 2, 22 } })
    {
        const int base = c.block * kParametersPerSlot;
        // Sends and drive differ from bus to bus, so reading a neighbour's block would fail. The
        // drive values 0, 0.1 and 0.2 all lie outside the dead band and give gains of 0.5, 0.6 and
        // 0.7.
        parameters.values[(size_t) base + 0] = 0.11 * (c.busIndex + 1);
        parameters.values[(size_t) base + 1] = 0.07 * (c.busIndex + 1);
        parameters.values[(size_t) base + 4] = 0.1 * c.busIndex;
        parameters.values[(size_t) base + 5] = 0.3;
        parameters.values[(size_t) base + 6] = 0.25;
        parameters.values[(size_t) base + 7] = 0.1;
        parameters.values[(size_t) base + 8] = 0.2;
        parameters.values[(size_t) base + 9] = 0.9;

        GroupBus bus (parameters.data(), c.busIndex);
        SCOPED_TRACE (c.busIndex);
        EXPECT_EQ (bus.busParameters, parameters.data() + base);
        EXPECT_DOUBLE_EQ (bus.getReverbSend(), 0.11 * (c.busIndex + 1));
        EXPECT_DOUBLE_EQ (bus.getEchoSend(), 0.07 * (c.busIndex + 1));
        EXPECT_FLOAT_EQ (bus.inputGain, 0.5f + 0.1f * (float) c.busIndex);
        // Both follow from the limiter knob at 0.3: ceiling 1 - 0.4 * 0.3 = 0.88 and output gain 1
        // + 0.3 / 3 = 1.1.
        EXPECT_FLOAT_EQ (bus.ceilingTarget, 0.88f);
        EXPECT_FLOAT_EQ (bus.outputGain, 1.1f);
        EXPECT_FLOAT_EQ (bus.compressorAmount, 0.25f);
        EXPECT_FLOAT_EQ (bus.eqLow, 0.1f);
        EXPECT_FLOAT_EQ (bus.eqMid, 0.2f);
        EXPECT_FLOAT_EQ (bus.eqHigh, 0.9f);
        // No span has run yet, so the ceiling in use is still at its start value; only the target
        // has moved.
        EXPECT_EQ (bus.ceilingCurrent, 1.0f);
    }
}

TEST (GroupBus, ParameterChangesApplyAtTheNextSpan)
{
    QuietBus group (GroupBus::kGroup1Bus);
    group.parameters.bus (GroupBus::kGroup1Bus, GroupBus::kDrive) = 1.0;
    group.parameters.bus (GroupBus::kGroup1Bus, GroupBus::kDist) = 0.4;

    // Not re-read until told, and then only when the audio thread gets to it.
    group.bus->applyPendingParameters();
    EXPECT_EQ (group.bus->inputGain, 1.0f);

    // Only marks the settings as pending. The values in use change when the next span is
    // processed, on the thread that processes it.
    group.bus->updateFromParameters();
    EXPECT_EQ (group.bus->inputGain, 1.0f);
    EXPECT_EQ (group.bus->distortions[0].amount, 0.0f);

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    group.bus->processGroup (buffer, 0, 64);
    EXPECT_EQ (group.bus->inputGain, 1.5f);
    EXPECT_FLOAT_EQ (group.bus->distortions[1].amount, 0.4f);
    EXPECT_FALSE (group.bus->parametersPending);
}

TEST (GroupBus, SampleRateChangeKeepsTheLimiterHoldAndRelease)
{
    QuietBus group (GroupBus::kGroup1Bus);
    QuietBus main (GroupBus::kMainBus);
    const float release = group.bus->limiters[0].release;
    // 441 samples are 10 ms at 44100 Hz; at 96000 Hz the same time is 960 samples.
    EXPECT_EQ (group.bus->limiters[0].holdLength, 441);

    ScopedSampleRate rate (96000.0);

    for (auto* bus : { group.bus.get(), main.bus.get() })
    {
        // A re-read and a span through both paths give each existing bus the occasion to pick up
        // the new rate, which it must not do for hold and release.
        bus->updateFromParameters();
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        bus->processGroup (buffer, 0, 64);
        bus->processMain (buffer, 0, 64);

        for (const auto& limiter : bus->limiters)
        {
            EXPECT_EQ (limiter.holdLength, 441);
            EXPECT_EQ (limiter.release, release);
        }
    }

    // A bus built at the new rate takes it.
    QuietBus later (GroupBus::kGroup2Bus);
    EXPECT_EQ (later.bus->limiters[1].holdLength, 960);
}

TEST (GroupBus, OutputStaysFiniteOnEdgeSignals)
{
    struct Signal { const char* name; std::vector<float> samples; };
    const Signal signals[] = {
        { "silence", std::vector<float> (2048, 0.0f) },
        { "dc", std::vector<float> (2048, 1.0f) },
        { "full-scale sine", sine (80.0, 1.0f, 2048) },
        { "loud step", [] { std::vector<float> s (2048, 0.0f); std::fill (s.begin() + 1024, s.end(), 12.0f); return s; }() },
    };

    // -1 stands for leaving the array at its defaults; the other settings fill the whole block
    // with that value.
    for (const double setting : { 0.0, 0.5, 1.0, -1.0 })
        for (const double type : { 0.0, 0.01, 0.02, 0.03, 0.04 })
            for (const auto& signal : signals)
                for (const int busIndex : { 0, 2 })
                {
                    ParameterArray parameters;

                    if (setting >= 0.0)
                        parameters.setWholeBus (busIndex, setting);

                    // Set last, because setWholeBus would overwrite it.
                    parameters.bus (busIndex, GroupBus::kDistType) = type;
                    ASSERT_TRUE (staysFinite (parameters, busIndex, signal.samples))
                        << signal.name << " bus " << busIndex << " setting " << setting << " type " << type;
                }
}

TEST (GroupBus, StoredSettingsOutsideTheKnobRangeStayFinite)
{
    // A state document may carry any finite value; below 0 the distortion's
    // make-up gain and crush steps take roots of a negative amount, and a
    // limiter setting above 2.5 gives a negative ceiling.
    for (const double setting : { -3.0, -0.5, -0.01, 1.5, 7.5 })
        for (const double type : { 0.0, 0.01, 0.02, 0.03, 0.04 })
            for (const int busIndex : { 0, 2 })
                for (const bool wholeBus : { true, false })
                {
                    ParameterArray parameters;

                    // The whole-bus pass also reaches the limiter, where 7.5 gives a ceiling of 1
                    // - 0.4 * 7.5 = -2. The other pass puts only the distortion out of range, so
                    // that no other stage with an extreme setting can mask what it does.
                    if (wholeBus)
                        parameters.setWholeBus (busIndex, setting);
                    else
                        parameters.bus (busIndex, GroupBus::kDist) = setting;

                    parameters.bus (busIndex, GroupBus::kDistType) = type;
                    ASSERT_TRUE (staysFinite (parameters, busIndex, sine (80.0, 0.8f, 2048)))
                        << (wholeBus ? "whole bus " : "distortion ") << setting << " bus " << busIndex << " type " << type;
                }
}

TEST (GroupBus, ParameterWritesFromAnotherThreadWhileRendering)
{
    // A page or host automation thread writes bus parameters and asks for a
    // re-read while the audio thread processes the buses.
    ParameterArray parameters;
    // Both buses share the array but read different blocks. Each has its own pending mark, so the
    // writer has to tell them one by one.
    GroupBus group (parameters.data(), GroupBus::kGroup1Bus);
    GroupBus main (parameters.data(), GroupBus::kMainBus);
    std::atomic<bool> stop { false };

    std::thread writer ([&]
    {
        for (int i = 0; ! stop; ++i)
        {
            // Cycles through 0 to 0.99, and the type below through 0 to 0.04, so re-reads keep
            // bringing new amounts and other distortion types.
            const double value = (i % 100) / 100.0;
            parameters.bus (GroupBus::kGroup1Bus, GroupBus::kDist) = value;
            parameters.bus (GroupBus::kGroup1Bus, GroupBus::kDistType) = (i % 5) / 100.0;
            parameters.bus (GroupBus::kMainBus, GroupBus::kCompressor) = value;
            parameters.bus (GroupBus::kMainBus, GroupBus::kGroupEqLow) = 1.0 - value;
            group.updateFromParameters();
            main.updateFromParameters();
        }
    });

    const auto signal = sine (100.0, 0.8f, 256);
    juce::AudioBuffer<float> groupBuffer (2, 256), output (2, 256);

    for (int block = 0; block < 2000; ++block)
    {
        // Both buffers are processed in place, so they are refilled before each block; otherwise
        // the effects would pile up on their own output.
        for (int ch = 0; ch < 2; ++ch)
        {
            groupBuffer.copyFrom (ch, 0, signal.data(), 256);
            output.copyFrom (ch, 0, signal.data(), 256);
        }

        group.processGroup (groupBuffer, 0, 256);
        main.processMain (output, 0, 256);
        ASSERT_TRUE (allFinite (output.getReadPointer (0), 256));
    }

    // The writer uses the array and both buses, so it must have ended before they go out of scope.
    stop = true;
    writer.join();
}

// A bus told that its input is silent skips its chain once its units have no
// tail left, and what comes out afterwards is bit for bit what the bus would
// have made without skipping.
TEST (GroupBus, SkippingSilenceChangesNoSample)
{
    // As in the block render: tails die out to zero instead of lingering as
    // denormals.
    const juce::ScopedNoDenormals noDenormals;
    struct Case { int busIndex; double dist; double distType; double limiter; double compressor; double eqLow; };
    const Case cases[] = {
        { GroupBus::kGroup1Bus, 0.4, 0.02, 0.25, 0.0, 0.5 },   // tube, limiting
        { GroupBus::kGroup2Bus, 0.7, 0.04, 0.0, 0.0, 0.5 },    // quad tube, no limiter stage
        { GroupBus::kGroup1Bus, 0.5, 0.00, 0.6, 0.0, 0.5 },    // dist 1
        { GroupBus::kGroup2Bus, 0.9, 0.03, 0.1, 0.0, 0.5 },    // crush
        { GroupBus::kMainBus, 0.1, 0.02, 0.1, 0.1, 0.5 },      // the defaults of the main bus
        { GroupBus::kMainBus, 0.6, 0.04, 0.8, 0.9, 0.8 },      // with EQ, compressor and quad tube
    };

    constexpr int span = 256;
    constexpr int spans = 600;

    // Bursts with long silences between them.
    std::vector<float> signal ((size_t) (span * spans), 0.0f);

    // The bursts start at 100, 35100, 70100 and 105100 and fade to almost 0 over 3000 samples.
    // Each pause lasts at least 32000 samples, or 125 spans, which leaves tails time to die out
    // before the next burst.
    for (int burst = 0; burst < 4; ++burst)
        for (int i = 0; i < 3000; ++i)
            signal[(size_t) (burst * 35000 + 100 + i)] = 0.9f * std::sin ((float) i * 0.05f) * (1.0f - (float) i / 3000.0f);

    for (const auto& c : cases)
    {
        const std::initializer_list<std::pair<int, double>> settings {
            { GroupBus::kDist, c.dist }, { GroupBus::kDistType, c.distType }, { GroupBus::kLimiter, c.limiter },
            { GroupBus::kCompressor, c.compressor }, { GroupBus::kGroupEqLow, c.eqLow }, { GroupBus::kGroupEqMid, 0.5 },
            { GroupBus::kGroupEqHigh, 0.5 }, { GroupBus::kDrive, 0.6 } };
        // Two buses with the same settings and input; only the second is told about silence.
        QuietBus reference (c.busIndex, settings);
        QuietBus skipping (c.busIndex, settings);

        auto expected = stereo (signal);
        auto actual = stereo (signal);
        int skipped = 0;

        for (int start = 0; start < actual.getNumSamples(); start += span)
        {
            // The flag describes the input alone: it is true only when all 256 samples are 0.
            // Whether a tail is still sounding is left to the bus, whose return value says if it
            // skipped.
            bool silent = true;

            for (int i = start; i < start + span; ++i)
                silent = silent && signal[(size_t) i] == 0.0f;

            if (c.busIndex == GroupBus::kMainBus)
            {
                reference.bus->processMain (expected, start, span);
                skipped += skipping.bus->processMain (actual, start, span, silent) ? 1 : 0;
            }
            else
            {
                reference.bus->processGroup (expected, start, span);
                skipped += skipping.bus->processGroup (actual, start, span, silent) ? 1 : 0;
            }
        }

        // Only about 50 of the 600 spans contain sound, so more than 200 skips is well within
        // reach. Without this check a bus that stopped skipping would still pass.
        EXPECT_GT (skipped, spans / 3) << "bus " << c.busIndex << " type " << c.distType;

        // memcmp compares bits, which is stricter than ==: 0.0 and -0.0 count as different.
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (std::memcmp (expected.getReadPointer (ch), actual.getReadPointer (ch),
                                    sizeof (float) * (size_t) actual.getNumSamples()), 0)
                << "bus " << c.busIndex << " type " << c.distType << " channel " << ch;
    }
}
