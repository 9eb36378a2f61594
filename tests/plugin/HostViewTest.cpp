#include "plugin/PluginProcessor.h"
#include "testhost/AllocationCounter.h"
#include "testhost/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

// What a host knows of the parameters: what it read when it loaded the
// plug-in, then only what the parameters' listeners tell it and what it writes
// itself. JUCE's VST3 and LV2 wrappers learn values exactly this way.
namespace
{
    struct HostView : juce::AudioProcessorListener
    {
        explicit HostView (juce::AudioProcessor& p) : processor (p)
        {
            for (auto* parameter : processor.getParameters())
                values.push_back (parameter->getValue());

            processor.addListener (this);
        }

        ~HostView() override { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            values[(size_t) index] = value;
            ++notifications;

            if (! juce::MessageManager::existsAndIsCurrentThread())
                ++notificationsOffTheMessageThread;
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        // The indices whose value the host holds differs from the engine's.
        std::vector<int> stale (QuonTymbaAudioProcessor& p) const
        {
            std::vector<int> indices;

            for (int i = 0; i < kNumParameters; ++i)
                if (values[(size_t) i] != (float) p.state().parameters[i].load())
                    indices.push_back (i);

            return indices;
        }

        // Runs the message loop until the host's view matches the engine; bounded.
        bool catchesUp (QuonTymbaAudioProcessor& p)
        {
            return TestHost::pumpMessagesUntil ([&] { return stale (p).empty(); }, 5000);
        }

        juce::AudioProcessor& processor;
        std::vector<float> values;
        int notifications = 0;
        int notificationsOffTheMessageThread = 0;
    };

    std::string describe (const std::vector<int>& indices)
    {
        std::string text = std::to_string (indices.size()) + " stale:";

        for (size_t i = 0; i < std::min<size_t> (indices.size(), 8); ++i)
            text += " " + std::to_string (indices[i]);

        return text;
    }

    juce::AudioProcessorParameter& parameter (TestHost& host, int index)
    {
        return *host.processor().getParameters()[index];
    }
}

TEST (HostView, TheHostLearnsEveryValueThatChangesBehindItsBack)
{
    TestHost host;
    auto& p = host.tymba();
    HostView view (host.processor());

    // The first prepare builds the slots with their instruments' values.
    host.prepare (48000.0, 512);
    EXPECT_EQ (p.state().parameters[0].load(), 0.35);
    EXPECT_TRUE (view.catchesUp (p)) << describe (view.stale (p));
    EXPECT_EQ (view.values[0], 0.35f);

    // A slot changes type: the new instrument writes its values.
    p.state().slotLayout.types[3] = kKick;
    p.getEventAggregator()->publishGuarded (kEventSlotTypeChanged, 3, false);
    EXPECT_EQ (p.state().parameters[150].load(), 0.35);
    EXPECT_TRUE (view.catchesUp (p)) << describe (view.stale (p));

    // A state load, from another instance whose values differ.
    juce::MemoryBlock document;
    {
        TestHost other;
        other.prepare (48000.0, 512);

        for (const int i : { 0, 1, 49, 777, 1000, 2047 })
            other.tymba().state().parameters[i] = 0.125 + i / 4096.0;

        document = other.getState();
    }

    host.setState (document);
    EXPECT_EQ (p.state().parameters[777].load(), 0.125 + 777 / 4096.0);
    EXPECT_EQ (p.state().parameters[150].load(), 0.5) << "the document's slot 3 is a hi-hat again";
    EXPECT_TRUE (view.catchesUp (p)) << describe (view.stale (p));

    // The defaults written again.
    p.setDefaultParameters();
    EXPECT_TRUE (view.catchesUp (p)) << describe (view.stale (p));

    EXPECT_EQ (view.notificationsOffTheMessageThread, 0);
}

TEST (HostView, WhatTheHostWritesIsNotToldBackAndWritingBackChangesNothing)
{
    TestHost host;
    auto& p = host.tymba();
    HostView view (host.processor());
    host.prepare (48000.0, 512);
    ASSERT_TRUE (view.catchesUp (p));

    // Automation arrives on the audio thread, which only stores the value it
    // brings; the host knows that value.
    long allocations = -1;
    std::thread audio ([&]
    {
        const auto before = allocationCounter::allocationsOnThisThread();
        {
            const allocationCounter::Scope counting;
            parameter (host, 5).setValue (0.75f);
        }
        allocations = allocationCounter::allocationsOnThisThread() - before;
    });
    audio.join();
    EXPECT_EQ (allocations, 0);

    const int before = view.notifications;
    view.values[5] = 0.75f;
    TestHost::pumpMessagesUntil ([] { return false; }, 300);
    EXPECT_EQ (view.notifications, before);
    EXPECT_EQ (p.state().parameters[5].load(), 0.75);

    // A host writing back every value it holds (a project load, an automation
    // pass) leaves the engine's values as they are, to the last bit.
    std::vector<double> engine;

    for (int i = 0; i < kNumParameters; ++i)
        engine.push_back (p.state().parameters[i].load());

    for (int i = 0; i < kNumParameters; ++i)
        parameter (host, i).setValue (view.values[(size_t) i]);

    for (int i = 0; i < kNumParameters; ++i)
        ASSERT_EQ (p.state().parameters[i].load(), engine[(size_t) i]) << i;
}

TEST (HostView, DefaultsAreTheDefaultKitsValues)
{
    // Read before any prepare, as an LV2 bundle's description is written.
    std::vector<float> defaults;
    {
        TestHost fresh;

        for (auto* parameter : fresh.processor().getParameters())
            defaults.push_back (parameter->getDefaultValue());
    }

    TestHost host;
    host.prepare (44100.0, 512);
    auto& p = host.tymba();
    ASSERT_EQ (defaults.size(), (size_t) kNumParameters);

    for (int i = 0; i < kNumParameters; ++i)
    {
        EXPECT_EQ (defaults[(size_t) i], (float) p.state().parameters[i].load()) << i;
        EXPECT_EQ (parameter (host, i).getDefaultValue(), defaults[(size_t) i]) << i;
    }

    EXPECT_EQ (defaults[0], 0.35f);
    EXPECT_EQ (defaults[2 * kParametersPerSlot], 0.35f) << "the third kick";
    EXPECT_EQ (defaults[1000], 0.05f);
    EXPECT_EQ (defaults[39], 0.01f);
}
