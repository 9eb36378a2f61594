#include "plugin/PluginProcessor.h"
#include "testhost/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

// A saved state whose numbers a broken or malicious document has replaced must
// neither leave a stored value outside its range nor make any output explode.
namespace
{
    constexpr double kRate = 48000.0;
    constexpr float kLoudestAllowed = 4.0f;

    // Which of the document's numbers a case replaces.
    enum class Fields { all, parameters, everyOtherParameter, engineFields, curves };

    bool isParameterName (const juce::String& name)
    {
        return name.startsWith ("param_") && name.substring (6).containsOnly ("0123456789");
    }

    bool isEngineFieldName (const juce::String& name)
    {
        return name.startsWith ("instrument_buffer_to_group_") || name.startsWith ("drum_slot_")
            || name == "sequencerShuffle" || name == "sequencerMode" || name == "data_version";
    }

    // The document with the chosen numbers replaced by one text.
    juce::MemoryBlock withNumbersReplaced (const juce::MemoryBlock& state, const juce::String& value, Fields fields)
    {
        auto root = juce::XmlDocument::parse (state.toString());

        if (root == nullptr)
            return {};

        // Every point of every drawn curve.
        for (auto* curve : root->getChildIterator())
            if (curve->getTagName().contains ("SplineEnvelopeElement") && (fields == Fields::all || fields == Fields::curves))
                for (auto* point : curve->getChildIterator())
                    point->setAttribute ("value", value);

        for (int i = 0; i < root->getNumAttributes(); ++i)
        {
            const auto name = root->getAttributeName (i);
            bool replace = false;

            switch (fields)
            {
                case Fields::all:          replace = isParameterName (name) || isEngineFieldName (name); break;
                case Fields::parameters:   replace = isParameterName (name); break;
                case Fields::engineFields: replace = isEngineFieldName (name); break;
                case Fields::curves:       break;
                case Fields::everyOtherParameter:
                    replace = isParameterName (name) && name.substring (6).getIntValue() % 2 == 0;
                    break;
            }

            if (replace)
                root->setAttribute (name, value);
        }

        const auto text = root->toString();
        return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    struct OutputCheck
    {
        bool finite = true;
        float peak = 0.0f;
        int worstChannel = -1;

        void add (const juce::AudioBuffer<float>& out)
        {
            for (int ch = 0; ch < out.getNumChannels(); ++ch)
            {
                const float* samples = out.getReadPointer (ch);

                for (int i = 0; i < out.getNumSamples(); ++i)
                {
                    if (! std::isfinite (samples[i]))
                    {
                        finite = false;
                        worstChannel = ch;
                        continue;
                    }

                    if (std::abs (samples[i]) > peak)
                    {
                        peak = std::abs (samples[i]);
                        worstChannel = ch;
                    }
                }
            }
        }
    };

    // Every note of the 24-note map, so that every playable slot (both notes
    // of a hi-hat) is struck, then a quarter of a second of the ring-out.
    OutputCheck playEverySlot (TestHost& host)
    {
        std::vector<TestHost::Midi> notes;

        for (int note = 0; note < 24; ++note)
            notes.push_back ({ note * 7, TestHost::noteOn (36 + note, 1.0f) });

        OutputCheck check;
        check.add (host.render ((int) kRate / 4, notes));
        return check;
    }

    // The default kit with a spline-drawn drum and a sample player in place
    // of two toms, so that the document carries drawn curves too.
    struct PreparedHost
    {
        PreparedHost()
        {
            EXPECT_TRUE (host.useAllBuses());
            host.prepare (kRate, 512);
            auto& p = host.tymba();

            for (const auto& [slot, type] : { std::pair { 5, (int) kMorvi }, std::pair { 6, (int) kSample } })
            {
                p.state().slotLayout.types[slot] = type;
                p.getEventAggregator()->publishGuarded (kEventSlotTypeChanged, slot, false);
            }

            saved = host.getState();
            EXPECT_TRUE (saved.toString().contains ("ampSplineEnvelopeElement_5"));
        }

        TestHost host;
        juce::MemoryBlock saved;
    };
}

// One case per hostile value, so that each runs as a test of its own.
class HostileState : public ::testing::TestWithParam<const char*> {};

TEST_P (HostileState, ExtremeNumbersLeaveEveryValueInRangeAndEveryOutputBounded)
{
    const char* const value = GetParam();
    const Fields fieldSets[] = { Fields::all, Fields::parameters, Fields::everyOtherParameter, Fields::engineFields, Fields::curves };

    for (const auto fields : fieldSets)
    {
        SCOPED_TRACE (juce::String ("value '") + value + "', fields " + juce::String ((int) fields));

        PreparedHost prepared;
        auto& host = prepared.host;
        auto& p = host.tymba();
        const auto hostile = withNumbersReplaced (prepared.saved, value, fields);
        ASSERT_GT (hostile.getSize(), 0u);
        host.setState (hostile);

        for (int i = 0; i < kNumParameters; ++i)
        {
            const double v = p.state().parameters[i].load();
            ASSERT_TRUE (v >= 0.0 && v <= 1.0) << "parameter " << i << " holds " << v;
        }

        ASSERT_TRUE (p.state().sequencerShuffle.load() >= 0.0f && p.state().sequencerShuffle.load() <= 1.0f);

        // The routing reads back as one of the two groups.
        const auto again = juce::XmlDocument::parse (host.getState().toString());
        ASSERT_NE (again, nullptr);

        for (int slot = 0; slot < kNumSlots; ++slot)
        {
            const auto group = again->getStringAttribute ("instrument_buffer_to_group_" + juce::String (slot));
            EXPECT_TRUE (group == "0" || group == "1") << "slot " << slot << " routed to " << group;
        }

        const auto check = playEverySlot (host);
        EXPECT_TRUE (check.finite) << "channel " << check.worstChannel;
        EXPECT_LE (check.peak, kLoudestAllowed) << "channel " << check.worstChannel;
    }
}

// "1" and "0" are the loudest and quietest ends a document may legitimately hold.
INSTANTIATE_TEST_SUITE_P (Values, HostileState,
                          ::testing::Values ("-1", "2147483648", "3.5e38", "1e308", "-1e308", "1e-320", "nan", "inf",
                                             "-inf", "", "1", "0"));
