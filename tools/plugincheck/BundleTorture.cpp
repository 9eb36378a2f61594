/*
 * Puts a hosted plug-in through odd block sizes, many sample rates, repeated prepare and release,
 * floods of MIDI, parameter changes from a second thread, damaged states and repeated creation.
 * Each stage plays its blocks through a Driver, which scans the output and keeps the first fault
 * until it is reported through the check callback. The stages on the shared instance prepare it
 * themselves and leave it released, but its parameter values carry over from one to the next. The
 * last stage works on instances of its own.
 */
#include "BundleTorture.h"

#include "testhost/MessagePump.h"

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
    using Check = std::function<void (bool, const juce::String&)>;

    // The first fault of a block: NaN, infinity, a subnormal, or on the main
    // pair a sample past the output limiter's full scale.
    juce::String firstBadSample (const juce::AudioBuffer<float>& buffer, int numSamples)
    {
        // Goes through one channel after the other, so the first fault is that of the lowest
        // channel and not the earliest in time. A fault at sample 200 of channel 0 is named before
        // one at sample 3 of channel 1.
        for (int c = 0; c < buffer.getNumChannels(); ++c)
        {
            const float* samples = buffer.getReadPointer (c);

            for (int i = 0; i < numSamples; ++i)
            {
                const float x = samples[i];
                // The order matters. NaN fails every comparison, so the limit test alone would
                // miss it, and infinity would be named as a limiter fault on the main pair and
                // missed on the other channels. A sample of exactly 1.0 passes.
                const char* fault = std::isnan (x) ? "NaN"
                                  : std::isinf (x) ? "infinity"
                                  : std::fpclassify (x) == FP_SUBNORMAL ? "subnormal"
                                  : (c < 2 && std::abs (x) > 1.0f) ? "past the limiter"
                                                                    : nullptr;
                if (fault != nullptr)
                    return juce::String (fault) + " on channel " + juce::String (c) + " at sample " + juce::String (i);
            }
        }

        return {};
    }

    // VST3 hosts also see the wrapper's own parameters (MIDI controllers,
    // bypass, program), which neither parse numbers nor live in the state.
    bool isOwn (const juce::AudioProcessorParameter& parameter)
    {
        // Goes by the name alone, so a new parameter with one of these names would be left out of
        // the text and state checks.
        const auto name = parameter.getName (100);
        return ! name.startsWith ("MIDI CC") && name != "Bypass" && name != "Program";
    }

    // Drives one instance as a host's audio callback does; remembers the
    // first bad block so that a run reports one line per check.
    struct Driver
    {
        explicit Driver (juce::AudioPluginInstance& p) : plugin (p) {}

        void process (int numSamples, const juce::MidiBuffer& midi = {})
        {
            // Keeps the memory already allocated when the size shrinks, and asks for one channel
            // even if the plug-in has no outputs. The old contents are not kept, so the clear
            // below is what gives the plug-in silent input.
            buffer.setSize (juce::jmax (1, plugin.getTotalNumOutputChannels()), numSamples, false, false, true);
            buffer.clear();
            // processBlock may change the events it is given, so it gets a copy and the caller's
            // buffer can be played again.
            events = midi;
            plugin.processBlock (buffer, events);

            // Later blocks are still played after a fault but no longer scanned, so the message
            // names the block where the trouble began.
            if (fault.isEmpty())
            {
                const auto bad = firstBadSample (buffer, numSamples);

                if (bad.isNotEmpty())
                    fault = bad + " in a block of " + juce::String (numSamples);
            }

            // Follows channel 0 only and grows until a caller sets it back to 0; report does not
            // touch it.
            peak = juce::jmax (peak, buffer.getNumChannels() > 0 ? buffer.getMagnitude (0, 0, numSamples) : 0.0f);
        }

        // Every note of the default kit (slot 0 starts at note 24), at the block's start.
        static juce::MidiBuffer kit()
        {
            juce::MidiBuffer midi;

            for (int note = 24; note < 36; ++note)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, 1.0f), 0);

            return midi;
        }

        // Clears the fault, so that the same driver can go on to another check.
        void report (const Check& check, const juce::String& what)
        {
            check (fault.isEmpty(), what + (fault.isEmpty() ? juce::String() : ": " + fault));
            fault.clear();
        }

        juce::AudioPluginInstance& plugin;
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer events;
        juce::String fault;
        float peak = 0.0f;
    };

    // Plays each size three times over: a block with the kit's notes, one with no new notes, and
    // an empty block. With largerThanPrepared the plug-in is prepared for 512 samples, so 513,
    // 4095 and the powers of two from 1024 up exceed what it was told.
    void blockSizes (juce::AudioPluginInstance& plugin, bool largerThanPrepared, const Check& check)
    {
        Driver driver (plugin);
        plugin.prepareToPlay (44100.0, largerThanPrepared ? 512 : 65536);

        std::vector<int> sizes { 0, 1, 3, 7, 97, 333, 513, 4095 };

        for (int size = 1; size <= 65536; size *= 2)
            sizes.push_back (size);

        for (const int size : sizes)
        {
            driver.process (size, Driver::kit());
            driver.process (size);
            driver.process (0);
        }

        driver.report (check, juce::String ("blocks of 0, 1, odd sizes and powers of two to 65536")
                                  + (largerThanPrepared ? ", larger than prepared" : ""));
        // Forgets the level of the odd blocks, so that the check below measures only the 20 blocks
        // that follow.
        driver.peak = 0.0f;

        for (int b = 0; b < 20; ++b)
            driver.process (512, b == 0 ? Driver::kit() : juce::MidiBuffer());

        // Output that has fallen silent has no bad samples, so the fault scan would pass it. This
        // check needs about 0.23 s of the kit to reach a level above 0.01.
        check (driver.peak > 0.01f, "the kit still sounds after the odd blocks (peak " + juce::String (driver.peak) + ")");
        plugin.releaseResources();
    }

    void sampleRates (juce::AudioPluginInstance& plugin, const Check& check)
    {
        Driver driver (plugin);
        std::vector<double> rates { 8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 44100.0, 48000.0,
                                    88200.0, 96000.0, 176400.0, 192000.0, 352800.0, 384000.0 };
        // A fixed seed gives the same six extra rates on each run, all from 8000 to below 384000,
        // so that a failure can be repeated.
        juce::Random random (21);

        for (int i = 0; i < 6; ++i)
            rates.push_back (8000.0 + 376000.0 * random.nextDouble());

        for (const double rate : rates)
        {
            // The plug-in is released before its rate changes, and is told the new rate before it
            // is prepared for it.
            plugin.releaseResources();
            plugin.setRateAndBufferSizeDetails (rate, 256);
            plugin.prepareToPlay (rate, 256);

            // Plays about a twentieth of a second at any rate: 44100 / 20 = 2205 samples make 8
            // blocks of 256, and 384000 make 75.
            for (int b = 0; b < juce::jmax (1, (int) (rate / 20.0) / 256); ++b)
                driver.process (256, b == 0 ? Driver::kit() : juce::MidiBuffer());
        }

        driver.report (check, "rates from 8 to 384 kHz in turn and at random");
        plugin.releaseResources();
        // The later stages call only prepareToPlay, so the rate set by the loop is put back here.
        plugin.setRateAndBufferSizeDetails (44100.0, 512);
    }

    void prepareAndRelease (juce::AudioPluginInstance& plugin, const Check& check)
    {
        Driver driver (plugin);
        // The stage before has already released the plug-in, so both of these calls reach an
        // unprepared one.
        plugin.releaseResources();
        plugin.releaseResources();
        plugin.prepareToPlay (44100.0, 256);
        plugin.prepareToPlay (44100.0, 256);
        driver.process (256, Driver::kit());
        plugin.reset();
        driver.process (256, Driver::kit());

        for (int cycle = 0; cycle < 6; ++cycle)
        {
            // Block sizes double from 64 to 2048 while the rate alternates, so each prepare
            // changes both at once.
            plugin.prepareToPlay (cycle % 2 == 0 ? 48000.0 : 44100.0, 64 << cycle);
            driver.process (64 << cycle, Driver::kit());
            plugin.releaseResources();
        }

        driver.report (check, "prepare twice, release twice, reset, prepare/release cycles");
    }

    void denseMidi (juce::AudioPluginInstance& plugin, const Check& check)
    {
        Driver driver (plugin);
        plugin.prepareToPlay (44100.0, 512);
        juce::MidiBuffer flood, mixed;

        // 16 channels x 128 notes put 2048 note-ons on the first sample of one block.
        for (int channel = 1; channel <= 16; ++channel)
            for (int note = 0; note < 128; ++note)
                flood.addEvent (juce::MidiMessage::noteOn (channel, note, 1.0f), 0);

        for (int note = 24; note < 36; ++note)
        {
            // Events at one position keep the order in which they were added, so each note is
            // switched on and then off within sample 10.
            mixed.addEvent (juce::MidiMessage::noteOn (1, note, 1.0f), 10);
            mixed.addEvent (juce::MidiMessage::noteOff (1, note), 10);
            // A note-on with velocity 0 counts as a note-off in MIDI, here for a note that has
            // already ended. The cast picks the overload that takes a raw velocity; a plain 0
            // would be ambiguous between that and the float one.
            mixed.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 0), 20);
        }

        for (int channel = 1; channel <= 16; ++channel)
        {
            mixed.addEvent (juce::MidiMessage::controllerEvent (channel, 1, 127), 30);
            mixed.addEvent (juce::MidiMessage::pitchWheel (channel, 16383), 40);
            mixed.addEvent (juce::MidiMessage::channelPressureChange (channel, 127), 50);
            mixed.addEvent (juce::MidiMessage::programChange (channel, 3), 60);
            mixed.addEvent (juce::MidiMessage::allNotesOff (channel), 70);
        }

        driver.process (512, flood);
        driver.process (512, mixed);

        // The flood returns on every fourth block, five times in all, and the blocks between let
        // the notes sound on.
        for (int b = 0; b < 20; ++b)
            driver.process (512, b % 4 == 0 ? flood : juce::MidiBuffer());

        driver.report (check, "every note on every channel, on and off on one sample, controllers, bend, pressure");
        plugin.releaseResources();
    }

    void automation (juce::AudioPluginInstance& plugin, const Check& check)
    {
        Driver driver (plugin);
        plugin.prepareToPlay (44100.0, 32);
        const auto& parameters = plugin.getParameters();
        // The only variable that both threads write or poll, hence atomic; badTexts is used by
        // this thread alone.
        std::atomic<bool> done { false };
        int badTexts = 0;

        // Values set on another thread while this one plays 32-sample blocks.
        std::thread writer ([&]
        {
            juce::Random random (9);

            // The first three rounds set 0, 1 and the default, and the last leaves random values
            // that the text check below reads back.
            for (int round = 0; round < 4; ++round)
            {
                for (auto* parameter : parameters)
                {
                    parameter->setValue (round == 0 ? 0.0f : round == 1 ? 1.0f
                                       : round == 2 ? parameter->getDefaultValue() : random.nextFloat());
                }
            }

            done = true;
        });

        // Runs until the writer has finished and for at least 100 blocks, so a quick writer does
        // not end the stage early.
        for (int blocks = 0; ! done.load() || blocks < 100; ++blocks)
            driver.process (32, blocks % 50 == 0 ? Driver::kit() : juce::MidiBuffer());

        // The writer refers to locals of this function, and destroying a thread that has not been
        // joined ends the process.
        writer.join();
        driver.report (check, "automation of every parameter to 0, 1, default and random from another thread");

        // JUCE's VST3 hosting asks for a text under the message manager's
        // lock, so the texts are read here, on the message thread.
        juce::String firstBad;

        for (auto* parameter : parameters)
        {
            if (! isOwn (*parameter))
                continue;

            // The fourth value is whatever the random round left, so a value between the usual
            // stops is tried too.
            for (const float value : { 0.0f, 1.0f, parameter->getDefaultValue(), parameter->getValue() })
            {
                const auto text = parameter->getText (value, 1024);
                const float parsed = parameter->getValueForText (text);

                // The finite test is needed because a NaN would pass the comparison. Texts are
                // rounded for display, so a normalised value may come back off by 0.0001.
                if (! std::isfinite (parsed) || std::abs (parsed - value) > 1.0e-4f)
                {
                    if (badTexts++ == 0)
                        firstBad = parameter->getName (100) + " " + juce::String (value) + " '" + text + "' " + juce::String (parsed);
                }
            }
        }
        check (badTexts == 0, "every parameter's text parses back (" + juce::String (badTexts) + " not; " + firstBad + ")");

        // The next stage starts from the defaults and moves only some parameters away from them.
        for (auto* parameter : parameters)
            parameter->setValue (parameter->getDefaultValue());

        plugin.releaseResources();
    }

    void states (juce::AudioPluginInstance& plugin, const Check& check)
    {
        Driver driver (plugin);
        plugin.prepareToPlay (44100.0, 256);

        // Some values off their defaults, so that the state says something.
        const auto& parameters = plugin.getParameters();

        // Every seventh parameter gets a value from 0.25 to about 0.71, away from both ends.
        // Parameter 7 gets 0.25 + 0.5 x 7 / 13, about 0.52.
        for (int i = 0; i < parameters.size(); i += 7)
            parameters[i]->setValue (0.25f + 0.5f * (float) (i % 13) / 13.0f);

        // Hosted plug-ins take parameter changes with the next block.
        driver.process (256);
        driver.process (256);
        pumpMessagesUntil ([] { return false; }, 200);

        juce::MemoryBlock real;
        plugin.getStateInformation (real);
        std::vector<float> values;

        for (auto* parameter : parameters)
            values.push_back (parameter->getValue());

        juce::Random random (77);
        std::vector<juce::MemoryBlock> broken;

        // Keeps 0 to 7 eighths of the real state, so the first is empty and none is complete. A
        // state of 1000 bytes gives 0, 125, 250 and so on up to 875.
        for (int cut = 0; cut < 8; ++cut)
            broken.emplace_back (real.getData(), real.getSize() * (size_t) cut / 8);

        for (int n = 0; n < 3; ++n)
        {
            // The end of the range is exclusive, so a block has 1 to 19999 bytes.
            juce::MemoryBlock noise ((size_t) random.nextInt ({ 1, 20000 }));
            random.fillBitsRandomly (noise.getData(), noise.getSize());
            broken.push_back (noise);
        }

        // Both flags stay false once they fall. After one failed restore the wait is skipped for
        // the remaining states, so a broken plug-in costs that time only once.
        bool restored = true, identical = true;
        juce::String firstUnrestored;

        for (const auto& bytes : broken)
        {
            plugin.setStateInformation (bytes.getData(), (int) bytes.getSize());
            // Plays a block on the broken state before the real one replaces it, so that its
            // effect on the sound is scanned too.
            driver.process (256, Driver::kit());
            plugin.setStateInformation (real.getData(), (int) real.getSize());
            driver.process (256, Driver::kit());

            const auto allRestored = [&]
            {
                for (int i = 0; i < parameters.size(); ++i)
                {
                    // Compared exactly, because the same bytes should give the same floats.
                    if (isOwn (*parameters[i]) && parameters[i]->getValue() != values[(size_t) i])
                    {
                        // Written on each poll that fails, so it may hold text even when a later
                        // poll succeeds. The report uses it only if restored is false.
                        firstUnrestored = parameters[i]->getName (100) + ": " + juce::String (parameters[i]->getValue())
                                        + " for " + juce::String (values[(size_t) i]);
                        return false;
                    }
                }

                return true;
            };

            // What a VST3 controller shows after a broken state and then the
            // real one is not yet always what the plug-in holds; there the
            // saved bytes below stand for the values.
            if (plugin.getPluginDescription().pluginFormatName != "VST3")
                restored = restored && pumpMessagesUntil (allRestored, 5000);

            juce::MemoryBlock again;
            plugin.getStateInformation (again);
            identical = identical && again == real;
        }

        driver.report (check, "truncated and random states, each followed by the real one");
        check (restored, "the real state after a broken one restores every parameter " + (restored ? juce::String() : firstUnrestored));
        check (identical, "save, load and save again is byte-identical");
        plugin.releaseResources();
    }

    // First makes and destroys one instance at a time, then runs several side by side and removes
    // them while the others go on playing.
    void instances (const std::function<std::unique_ptr<juce::AudioPluginInstance>()>& create, const Check& check)
    {
        bool created = true;
        juce::String fault;

        for (int cycle = 0; cycle < 8 && created; ++cycle)
        {
            auto plugin = create();
            created = plugin != nullptr;

            if (created)
            {
                Driver driver (*plugin);
                plugin->prepareToPlay (44100.0, 256);
                driver.process (256, Driver::kit());
                driver.process (256);
                plugin->releaseResources();
                // Only the first fault of all cycles is kept, and it is copied out because the
                // driver ends with the cycle.
                fault = fault.isEmpty() ? driver.fault : fault;
            }
        }

        check (created && fault.isEmpty(), "create, process and destroy cycles " + fault);

        std::vector<std::unique_ptr<juce::AudioPluginInstance>> alive;

        for (int i = 0; i < 4; ++i)
            if (auto plugin = create())
                alive.push_back (std::move (plugin));

        check (alive.size() == 4, "four instances at once");

        for (auto& plugin : alive)
            plugin->prepareToPlay (44100.0, 128);

        // Removes them in the order 2, 0, 3, 1, neither that of creation nor its reverse. Slots
        // are emptied rather than erased, so the numbers stay valid, and the rounds play 4, 3, 2
        // and then 1 instance.
        for (const size_t gone : { size_t { 2 }, size_t { 0 }, size_t { 3 }, size_t { 1 } })
        {
            for (auto& plugin : alive)
            {
                if (plugin != nullptr)
                {
                    Driver driver (*plugin);
                    driver.process (128, Driver::kit());
                    fault = fault.isEmpty() ? driver.fault : fault;
                }
            }

            // Fewer than four exist if a creation failed. That has been reported above, and the
            // rest are still exercised.
            if (gone < alive.size())
            {
                alive[gone]->releaseResources();
                alive[gone].reset();
            }
        }

        check (fault.isEmpty(), "four instances destroyed out of order " + fault);
    }
}

// Runs all stages whatever the checks report, so one call gives the full list of results.
void tortureBundle (juce::AudioPluginInstance& instance,
                    const std::function<std::unique_ptr<juce::AudioPluginInstance>()>& createInstance,
                    const std::function<void (bool, const juce::String&)>& check)
{
    // The first stage prepares without releasing, so the instance is brought to the released state
    // here.
    instance.releaseResources();
    // VST3 forbids a block above the prepared size, and JUCE's VST3 wrapper
    // hands the plug-in scratch channels of only the prepared size then.
    blockSizes (instance, instance.getPluginDescription().pluginFormatName != "VST3", check);
    sampleRates (instance, check);
    prepareAndRelease (instance, check);
    denseMidi (instance, check);
    automation (instance, check);
    states (instance, check);
    // The caller's instance is still alive here, so up to five exist at the same time.
    instances (createInstance, check);
}
