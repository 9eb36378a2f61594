/*
 * Drives the plug-in through a TestHost with block sizes, sample rates, lifecycles, MIDI loads and
 * threading that an orderly host would avoid. The helpers pass a verdict upwards: processChecked
 * judges one block, playChecked strikes the kit and stops at the first bad block, and the test
 * then asserts on the returned bool or leaves its loop. The tests that keep one host to the end
 * finish at 44100 Hz, prepared for 512 samples, and ask peakOfMain for a level above 0.01, so the
 * plug-in must still sound and not merely survive.
 */
#include "core/ParameterLayout.h"
#include "core/Random15.h"
#include "plugin/PluginProcessor.h"
#include "testhost/TestHost.h"
#include "tests/plugin/OutputChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// The plug-in driven the way careless and hostile hosts drive it: odd block
// sizes, extreme rates, repeated preparation, floods of MIDI, instances coming
// and going, and automation from another thread. Every block of every output
// is checked.
namespace
{
    // A note for every slot of the default kit, spread over a block.
    std::vector<TestHost::Midi> kitNotes (int blockLength, float velocity = 1.0f)
    {
        std::vector<TestHost::Midi> notes;

        // Stepping by 7 scatters the strikes: in a block of 32, notes 0 to 5 land on samples 0, 7,
        // 14, 21, 28 and 3. Lengths 0 and 1 take offset 0 directly, because a modulo by zero is
        // undefined.
        for (int note = 0; note < 12; ++note)
            notes.push_back ({ blockLength <= 1 ? 0 : (note * 7) % blockLength, TestHost::noteOn (note, velocity) });

        // The modulo wraps, so offsets do not rise with the note number. Sorting puts the messages
        // in time order, and the stable sort keeps lower notes first where short blocks make
        // offsets coincide.
        std::stable_sort (notes.begin(), notes.end(), [] (const auto& a, const auto& b) { return a.offset < b.offset; });
        return notes;
    }

    // Processes one block and checks it; returns false (after reporting) on a fault.
    bool processChecked (TestHost& host, int numSamples, const std::vector<TestHost::Midi>& midi, const std::string& where)
    {
        const auto& out = host.process (numSamples, midi);
        const auto fault = torture::firstBadSample (out, numSamples);
        // EXPECT rather than ASSERT, since gtest's fatal assertions cannot be used in a function
        // that returns a value. The bool lets the caller stop instead.
        EXPECT_EQ (fault, "") << where;
        return fault.empty();
    }

    // Strikes the kit on the first block and lets the rest ring out, so the later blocks check
    // tails. Returns at the first fault, which keeps one failure from being reported for each
    // remaining block.
    bool playChecked (TestHost& host, int blocks, int blockLength, const std::string& where)
    {
        for (int b = 0; b < blocks; ++b)
            if (! processChecked (host, blockLength, b == 0 ? kitNotes (blockLength) : std::vector<TestHost::Midi> {}, where))
                return false;

        return true;
    }

    // Measures channel 0 alone and does no fault check of its own. Twenty blocks of 512 cover
    // 10240 samples, about 0.23 s at 44100 Hz.
    double peakOfMain (TestHost& host, int blocks, int blockLength)
    {
        double peak = 0.0;

        for (int b = 0; b < blocks; ++b)
        {
            const auto& out = host.process (blockLength, b == 0 ? kitNotes (blockLength) : std::vector<TestHost::Midi> {});
            peak = std::max (peak, (double) out.getMagnitude (0, 0, blockLength));
        }

        return peak;
    }
}

TEST (HostTorture, EveryBlockSizeFromNoneToLargerThanPrepared)
{
    TestHost host;
    host.useAllBuses();
    host.prepare (44100.0, 512);

    std::vector<int> sizes { 0, 1, 2, 3, 7, 31, 97, 127, 333, 511, 513, 1023, 4095, 8191 };

    // Adds 17 powers of two. The largest, 65536, is 128 times the prepared 512.
    for (int size = 1; size <= 65536; size *= 2)
        sizes.push_back (size);

    for (const int size : sizes)
    {
        // A burst of blocks of each size with the whole kit struck at the start,
        // then a zero-length block between sizes, as some hosts send.
        ASSERT_TRUE (processChecked (host, size, kitNotes (size), "block of " + std::to_string (size)));
        ASSERT_TRUE (processChecked (host, size, {}, "second block of " + std::to_string (size)));
        ASSERT_TRUE (processChecked (host, 0, {}, "empty block after " + std::to_string (size)));
    }

    // Still alive and sounding at the prepared size afterwards.
    EXPECT_GT (peakOfMain (host, 20, 512), 0.01);
}

TEST (HostTorture, SampleRatesFromEightToThreeHundredEightyFourKilohertzInTurnAndAtRandom)
{
    TestHost host;
    host.useAllBuses();

    std::vector<double> rates { 8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 44100.0, 48000.0,
                                88200.0, 96000.0, 176400.0, 192000.0, 352800.0, 384000.0 };
    Random15 random (21);

    // Converting to double before dividing keeps the fraction; a draw at half the maximum gives
    // 8000 + 188000 = 196000 Hz.
    for (int i = 0; i < 8; ++i)
        rates.push_back (8000.0 + 376000.0 * (double) random.next() / (double) Random15::maxValue);

    const int blockSizes[] = { 64, 512, 441, 2048 };
    int n = 0;

    for (const double rate : rates)
    {
        // Block lengths rotate independently of the rates. 8000 Hz gets 64 samples, and a
        // twentieth of a second is 400 samples, so 6 blocks; 22050 Hz gets 2048, where 1102 / 2048
        // truncates to 0 and the floor of 1 still plays a block.
        const int blockLength = blockSizes[n++ % 4];
        host.prepare (rate, blockLength);
        const auto where = "at " + std::to_string (rate) + " Hz";

        // A twentieth of a second at that rate.
        const int blocks = std::max (1, (int) (rate / 20.0) / blockLength);
        ASSERT_TRUE (playChecked (host, blocks, blockLength, where));
    }

    host.prepare (44100.0, 512);
    EXPECT_GT (peakOfMain (host, 20, 512), 0.01);
}

TEST (HostTorture, PrepareAndReleaseInEveryOrder)
{
    TestHost host;
    host.useAllBuses();

    // Released before it was ever prepared, and processed unprepared.
    host.release();
    host.release();
    ASSERT_TRUE (processChecked (host, 256, kitNotes (256), "unprepared"));

    host.prepare (44100.0, 256);
    host.prepare (44100.0, 256);
    ASSERT_TRUE (playChecked (host, 4, 256, "prepared twice"));

    host.prepare (96000.0, 1024);
    ASSERT_TRUE (playChecked (host, 4, 1024, "prepared again at a new rate while notes sound"));

    host.release();
    host.release();
    ASSERT_TRUE (processChecked (host, 128, kitNotes (128), "after two releases"));

    // No prepare comes between the two releases and this reset, so the next blocks run on a
    // released instance.
    host.processor().reset();
    ASSERT_TRUE (playChecked (host, 4, 128, "after a reset"));

    for (int cycle = 0; cycle < 10; ++cycle)
    {
        // Sizes run 32, 64, 128, 256, 512 and then repeat. Five sizes against two alternating
        // rates means the second pass swaps the pairing: 32 samples go with 48000 Hz in cycle 0
        // and with 44100 Hz in cycle 5.
        host.prepare (cycle % 2 == 0 ? 48000.0 : 44100.0, 32 << (cycle % 5));
        ASSERT_TRUE (playChecked (host, 3, 32 << (cycle % 5), "cycle " + std::to_string (cycle)));
        host.release();
    }

    host.prepare (44100.0, 512);
    EXPECT_GT (peakOfMain (host, 20, 512), 0.01);
}

TEST (HostTorture, DenseMidiInOneBlock)
{
    TestHost host;
    host.useAllBuses();
    host.prepare (44100.0, 512);

    std::vector<TestHost::Midi> flood;

    // All 128 notes on all 16 channels at once.
    for (int channel = 1; channel <= 16; ++channel)
        for (int note = 0; note < 128; ++note)
            flood.push_back ({ 0, TestHost::noteOn (note, 1.0f, channel) });

    ASSERT_TRUE (processChecked (host, 512, flood, "every note on every channel"));

    std::vector<TestHost::Midi> mixed;

    for (int note = 0; note < 12; ++note)
    {
        // On and off of one note on one sample, and a note-on of velocity 0.
        mixed.push_back ({ 10, TestHost::noteOn (note) });
        mixed.push_back ({ 10, TestHost::noteOff (note) });
        mixed.push_back ({ 20, juce::MidiMessage::noteOn (1, note, (juce::uint8) 0) });
    }

    for (int channel = 1; channel <= 16; ++channel)
    {
        // Steps of 9 reach 15 controllers per channel, from 0 to 126.
        for (int controller = 0; controller < 128; controller += 9)
            mixed.push_back ({ 30, juce::MidiMessage::controllerEvent (channel, controller, 127) });

        // The two ends of the 14-bit pitch wheel range, on the same sample.
        mixed.push_back ({ 40, juce::MidiMessage::pitchWheel (channel, 0) });
        mixed.push_back ({ 40, juce::MidiMessage::pitchWheel (channel, 16383) });
        mixed.push_back ({ 50, juce::MidiMessage::channelPressureChange (channel, 127) });
        mixed.push_back ({ 50, juce::MidiMessage::aftertouchChange (channel, 3, 127) });
        mixed.push_back ({ 60, juce::MidiMessage::programChange (channel, 127) });
        mixed.push_back ({ 70, juce::MidiMessage::allNotesOff (channel) });
        mixed.push_back ({ 70, juce::MidiMessage::allSoundOff (channel) });
        mixed.push_back ({ 80, juce::MidiMessage::allControllersOff (channel) });
    }

    // The last sample of the block too.
    mixed.push_back ({ 511, TestHost::noteOn (0) });

    // The loops above append offsets out of order (10, 10, 20, then 10 again). Stability matters
    // here: it keeps each note-on ahead of its note-off on sample 10.
    std::stable_sort (mixed.begin(), mixed.end(), [] (const auto& a, const auto& b) { return a.offset < b.offset; });
    ASSERT_TRUE (processChecked (host, 512, mixed, "mixed messages"));

    // Ten of the 40 blocks repeat the 2048 note-ons, and the three blocks between floods check
    // what is left ringing.
    for (int b = 0; b < 40; ++b)
        ASSERT_TRUE (processChecked (host, 512, b % 4 == 0 ? flood : std::vector<TestHost::Midi> {}, "after the flood"));

    EXPECT_GT (peakOfMain (host, 20, 512), 0.01);
}

TEST (HostTorture, TwentyCreateProcessDestroyCyclesAndFourInstancesDestroyedOutOfOrder)
{
    for (int cycle = 0; cycle < 20; ++cycle)
    {
        TestHost host;

        if (cycle % 2 == 0)
            host.useAllBuses();
        else
            host.useMainBusOnly();

        // Cycles 2, 5, 8 and so on up to 17 skip preparation, so these instances are processed and
        // destroyed without it.
        if (cycle % 3 != 2)
            host.prepare (cycle % 4 == 0 ? 48000.0 : 44100.0, 256);

        ASSERT_TRUE (playChecked (host, 2, 256, "cycle " + std::to_string (cycle)));
    }

    std::vector<std::unique_ptr<TestHost>> hosts;

    for (int i = 0; i < 4; ++i)
    {
        hosts.push_back (std::make_unique<TestHost>());
        hosts.back()->useAllBuses();
        hosts.back()->prepare (44100.0, 128);
    }

    // Survivors play before each removal, so damage that one instance's destruction does to the
    // others can show up in the next pass.
    for (const int gone : { 2, 0, 3, 1 })
    {
        for (auto& host : hosts)
        {
            if (host != nullptr)
            {
                ASSERT_TRUE (playChecked (*host, 3, 128, "before instance " + std::to_string (gone) + " goes"));
            }
        }

        // Resetting leaves a null entry instead of erasing it, so the remaining indices stay
        // valid; the loop above skips the nulls.
        hosts[(size_t) gone].reset();
    }
}

TEST (HostTorture, AutomationFromAnotherThreadWhileTheAudioThreadPlays)
{
    TestHost host;
    host.useAllBuses();
    host.prepare (44100.0, 32);

    auto& parameters = host.processor().getParameters();
    ASSERT_EQ (parameters.size(), kNumParameters);

    std::atomic<bool> done { false };
    std::atomic<int> badTexts { 0 };
    std::atomic<int> firstBadText { -1 };

    // The host's automation thread: every parameter at 0, 1, its default and a
    // random value, and the text of each read back and parsed.
    std::thread automation ([&]
    {
        Random15 random (9);

        for (int round = 0; round < 4; ++round)
        {
            for (auto* parameter : parameters)
            {
                const float value = round == 0 ? 0.0f
                                  : round == 1 ? 1.0f
                                  : round == 2 ? parameter->getDefaultValue()
                                               : (float) random.next() / (float) Random15::maxValue;
                parameter->setValue (value);

                const auto text = parameter->getText (parameter->getValue(), 1024);
                const float parsed = parameter->getValueForText (text);

                // The finite test is needed on its own, because a comparison with NaN is false and
                // would let it through. The parsed value is compared with what the parameter
                // reports, not with the value written.
                if (! std::isfinite (parsed) || std::abs (parsed - parameter->getValue()) > 1.0e-4f)
                {
                    badTexts++;
                    // The exchange succeeds only while the stored index is -1, so a later failure
                    // cannot replace the first. A failed exchange overwrites this variable, hence
                    // a fresh one each time.
                    int none = -1;
                    firstBadText.compare_exchange_strong (none, parameter->getParameterIndex());
                }
            }
        }

        done = true;
    });

    int blocks = 0;
    bool clean = true;

    // Runs until the automation has finished, and for at least 100 blocks if it finishes early.
    while (! done.load() || blocks < 100)
    {
        clean = processChecked (host, 32, blocks % 50 == 0 ? kitNotes (32) : std::vector<TestHost::Midi> {},
                                "block " + std::to_string (blocks));
        ++blocks;

        // Leaves the loop rather than asserting: a fatal assertion would return with the thread
        // still joinable, and its destructor would terminate the process.
        if (! clean)
            break;
    }

    done = true;
    // Joining first makes the counters final and leaves this thread alone to write the defaults
    // below.
    automation.join();

    EXPECT_TRUE (clean);
    EXPECT_EQ (badTexts.load(), 0) << "first parameter whose text does not parse back: " << firstBadText.load();

    // Back at the defaults, the kit still plays.
    for (auto* parameter : parameters)
        parameter->setValue (parameter->getDefaultValue());

    host.prepare (44100.0, 512);
    EXPECT_GT (peakOfMain (host, 20, 512), 0.01);
}
