/*
 * Checks the 2048 plug-in parameters from two sides: the processor's own index-based calls and the
 * parameter objects a host sees, both of which work on one shared array of doubles. Names are
 * derived from the index and the current slot types, while texts come from the value with four
 * decimals. A write stores the value first and then may publish an event, and the later tests fix
 * when that event is delivered, dropped or left out. The last test covers the ids, whose form
 * depends on the wrapper type set while the processor is built.
 */
#include "core/EventBus.h"
#include "plugin/PluginProcessor.h"
#include "core/ProcessWide.h"
#include "engine/KalvoSynthesizer.h"
#include "testhost/EventRecorder.h"
#include "testhost/LockHeldElsewhere.h"
#include "testhost/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <locale>
#include <map>
#include <set>
#include <thread>

TEST (Parameters, NamesFollowTheSlotTypes)
{
    TestHost host;
    auto& p = host.tymba();

    // A slot owns 50 indices, so 159 is slot 3, offset 9, shown one-based as "4.hihat". An offset
    // without a name falls back to type and number, as 12 does with "1.kick_12". Blocks above the
    // slots count the same way: 751 is block 15, offset 1.
    struct Case { int index; const char* name; };
    const Case defaults[] = {
        { 0, "1.kick start pitch" }, { 12, "1.kick_12" }, { 13, "1.kick invert phase" },
        { 26, "1.kick body type" }, { 39, "1.kick stereo" }, { 46, "1.kick pan" }, { 47, "1.kick volume" },
        { 48, "1.kick_48" }, { 49, "1.kick group" }, { 150, "4.hihat open decay" }, { 159, "4.hihat noise color" },
        { 160, "4.hihat_10" }, { 251, "6.tom decay" }, { 260, "6.tom pitch" }, { 250, "6.tom_0" },
        { 401, "9.snare decay" }, { 429, "9.snare clap tone" }, { 445, "9.snare clap sp. random" },
        { 450, "10.cymbal decay" }, { 457, "10.cymbal analog complexity" }, { 452, "10.cymbal_2" },
        { 500, "empty param" }, { 599, "empty param" }, { 751, "param15_1" }, { 803, "param16_3" },
        { 1003, "group 1 3" }, { 1049, "group 1 49" }, { 1050, "group 2 0" }, { 1110, "empty param" },
        { 2047, "empty param" },
    };

    for (const auto& c : defaults)
        EXPECT_EQ (p.getParameterName (c.index), c.name) << c.index;

    // Sample, spline-drawn drum and empty slots, and a type nobody knows.
    p.state().slotLayout.types[0] = kSample;
    p.state().slotLayout.types[1] = kMorvi;
    p.state().slotLayout.types[2] = kDummy;
    p.state().slotLayout.types[3] = 42;

    // Some offsets keep their name whatever the type: 139 is slot 2, offset 39, still "stereo" on
    // a dummy, and 196 is slot 3, offset 46, still "pan" on type 42.
    const Case others[] = {
        { 0, "1.sample low eq" }, { 4, "1.sample dist type" }, { 5, "1.sample_5" }, { 47, "1.sample volume" },
        { 50, "2.morv low eq" }, { 55, "2.morv length" }, { 57, "2.morv lock to note" }, { 58, "2.morv_8" },
        { 100, "3.dummy_0" }, { 139, "3.dummy stereo" }, { 150, "4.unknown_0" }, { 196, "4.unknown pan" },
    };

    for (const auto& c : others)
        EXPECT_EQ (p.getParameterName (c.index), c.name) << c.index;

    EXPECT_EQ (p.getParameterName (-1), "");
    EXPECT_EQ (p.getParameterName (2048), "");
}

TEST (Parameters, SlotTypeChangeRenamesForTheHost)
{
    TestHost host;
    auto& p = host.tymba();
    auto* hostView = p.AudioProcessor::getParameters()[0];
    ASSERT_NE (hostView, nullptr);

    EXPECT_EQ (hostView->getName (100), "1.kick start pitch");
    // The argument is the longest text the host can show, so the name is cut to six characters.
    EXPECT_EQ (hostView->getName (6), "1.kick");

    // No event is published here: the name has to be looked up from the slot type at each call,
    // not stored when the parameter is built.
    p.state().slotLayout.types[0] = kHiHat;
    EXPECT_EQ (hostView->getName (100), "1.hihat open decay");
}

TEST (Parameters, AutomatableFlags)
{
    TestHost host;
    auto& p = host.tymba();
    // Offsets 12, 13, 14 and 26 of slots 0 to 2. The same offsets in later slots stay automatable,
    // for example 162 in slot 3.
    const std::set<int> fixed { 12, 13, 14, 26, 62, 63, 64, 76, 112, 113, 114, 126 };

    // Runs one step past both ends, so -1 and 2048 must answer true as well.
    for (int i = -1; i <= kNumParameters; ++i)
        EXPECT_EQ (p.isParameterAutomatable (i), fixed.count (i) == 0) << i;

    const auto& objects = p.AudioProcessor::getParameters();
    for (int i = 0; i < kNumParameters; ++i)
        EXPECT_EQ (objects[i]->isAutomatable(), fixed.count (i) == 0) << i;
}

TEST (Parameters, DefaultsAfterConstruction)
{
    TestHost host;
    auto& p = host.tymba();

    // Holds just the exceptions; an index missing from the map is expected to start at 0.5.
    std::map<int, double> expected {
        { 1000, 0.05 }, { 1001, 0.0 }, { 1002, 0.4 }, { 1003, 0.02 }, { 1004, 0.55 }, { 1005, 0.25 },
        { 1050, 0.15 }, { 1051, 0.0 }, { 1052, 0.2 }, { 1053, 0.02 }, { 1054, 0.55 }, { 1055, 0.25 },
        { 1102, 0.1 }, { 1103, 0.02 }, { 1105, 0.1 }, { 1106, 0.1 },
        { 750, 0.2 }, { 751, 0.4 }, { 752, 0.0 }, { 753, 0.45 },
    };
    // Goes on to slot 11, so 539 and 589 start at 0.01 too, although that range is named "empty
    // param".
    for (int slot = 0; slot < 12; ++slot)
        expected[slot * 50 + 39] = 0.01;

    for (int i = 0; i < kNumParameters; ++i)
    {
        const auto it = expected.find (i);
        const double want = it == expected.end() ? 0.5 : it->second;
        EXPECT_EQ (p.state().parameters[i].load(), want) << i;
    }
}

TEST (Parameters, ValuesAndTextsWithOutOfRangeIndices)
{
    TestHost host;
    auto& p = host.tymba();

    EXPECT_EQ (p.getNumParameters(), 2048);
    EXPECT_EQ (p.AudioProcessor::getParameters().size(), 2048);
    EXPECT_EQ (p.getParameterText (2047), "0.5000");
    EXPECT_EQ (p.getParameterText (2048), "");
    EXPECT_EQ (p.getParameterText (-5), "");
    EXPECT_EQ (p.getParameter (-1), 0.0f);
    EXPECT_EQ (p.getParameter (2048), 0.0f);

    // Both indices lie outside the array, so these writes must do nothing.
    p.setParameter (2048, 0.9f);
    p.setParameter (-1, 0.9f);

    p.setParameter (0, 0.1f);
    // The float argument is widened to double on storing, so the array holds the float nearest to
    // 0.1 and not 0.1 itself.
    EXPECT_EQ (p.state().parameters[0].load(), 0.10000000149011612);
    EXPECT_EQ (p.getParameterText (0), "0.1000");

    // Values are not clamped: the reader of each parameter decides.
    p.setParameter (1, 1.75f);
    EXPECT_EQ (p.getParameter (1), 1.75f);
    EXPECT_EQ (p.getParameterText (1), "1.7500");
    p.setParameter (2, -0.25f);
    EXPECT_EQ (p.getParameterText (2), "-0.2500");

    const auto* object = p.AudioProcessor::getParameters()[5];
    EXPECT_EQ (object->getText (0.5f, 100), "0.5000");
    // The fourth decimal is rounded, not cut off, which would give 0.1234.
    EXPECT_EQ (object->getText (0.12345f, 100), "0.1235");
    EXPECT_FLOAT_EQ (object->getValueForText ("0.25"), 0.25f);

}

namespace
{
    // A decimal comma, whatever locales the machine has installed.
    struct CommaDecimal : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
    };
}

TEST (Parameters, TextIgnoresTheProcessLocale)
{
    TestHost host;
    // The locale owns the new facet and deletes it. The global locale belongs to the whole
    // process, so both texts are fetched first and the old locale is put back before the checks
    // run.
    const auto previous = std::locale::global (std::locale (std::locale::classic(), new CommaDecimal()));
    const auto text = host.tymba().getParameterText (0);
    const auto hostText = host.processor().getParameters()[0]->getText (0.25f, 100);
    std::locale::global (previous);

    EXPECT_EQ (text, "0.5000");
    EXPECT_EQ (hostText, "0.2500");
}

TEST (Parameters, HostWritesReachTheArrayAndTheEventBus)
{
    TestHost host;
    auto& p = host.tymba();
    EventRecorder spy (p.getEventAggregator(), { kEventParameterChanged });

    // One write comes in through the host's object and one through the processor's own call; both
    // must store the value and publish the index, in this order.
    p.AudioProcessor::getParameters()[7]->setValueNotifyingHost (0.25f);
    p.setParameter (1003, 0.75f);

    EXPECT_EQ (p.state().parameters[7].load(), 0.25);
    EXPECT_EQ (p.state().parameters[1003].load(), 0.75);
    EXPECT_EQ (spy.valuesOf (kEventParameterChanged), (std::vector<int> { 7, 1003 }));
}

TEST (Parameters, MixerParametersOnlyMarkTheGains)
{
    TestHost host;
    auto& p = host.tymba();
    auto synth = p.getSynthesizer();

    synth->mixerGainsDirty = false;
    p.setParameter (0, 0.3f);
    EXPECT_FALSE (synth->mixerGainsDirty.load());

    // Offsets 45, 46, 47 and 49 of slot 0, and 1095, which is offset 45 of the group block
    // starting at 1050. The flag is cleared before each write so that no index passes on the
    // previous one's mark.
    for (int index : { 45, 46, 47, 49, 1095 })
    {
        synth->mixerGainsDirty = false;
        p.setParameter (index, 0.3f);
        EXPECT_TRUE (synth->mixerGainsDirty.load()) << index;
    }
}

TEST (Parameters, PageWritingInsideAParameterEventStillNestsToDepthThree)
{
    TestHost host;
    auto& p = host.tymba();
    EventRecorder spy (p.getEventAggregator(), { kEventParameterChanged });
    // Writes the next index from inside the delivery of the last, so each event nests one level
    // deeper. The bound of 10 ends the chain even if the depth limit does not.
    spy.handler = [&] (int, int index)
    {
        if (index < 10)
            p.setParameter (index + 1, 0.2f);
    };

    // Index 0 is delivered at depth 0 and index 3 at depth 3. The event for 4 is dropped, so the
    // handler never runs for it and 5 is not written.
    p.setParameter (0, 0.2f);
    EXPECT_EQ (spy.valuesOf (kEventParameterChanged), (std::vector<int> { 0, 1, 2, 3 }));
    EXPECT_EQ (p.state().parameters[4].load(), (double) 0.2f) << "the write at depth 4 is stored, only its event is dropped";
}

TEST (Parameters, AutomationFromAnotherThreadNeverWaitsForADelivery)
{
    TestHost host;
    auto& p = host.tymba();
    EventRecorder spy (p.getEventAggregator(), { kEventParameterChanged });

    {
        const LockHeldElsewhere held (eventLock);
        std::thread audio ([&] { p.AudioProcessor::getParameters()[3]->setValue (0.75f); });
        audio.join(); // would hang here if the write waited for eventLock
    }

    EXPECT_EQ (p.state().parameters[3].load(), 0.75);
    // The value is already in the array, yet nothing has been delivered by the time the writing
    // thread has ended.
    EXPECT_TRUE (spy.events.empty());
}

TEST (Parameters, IdsAreTheIndexAndForLv2StartWithALetterAndSortInIndexOrder)
{
    // Relies on every parameter object deriving from AudioProcessorParameterWithID.
    const auto idOf = [] (juce::AudioProcessor& p, int i)
    {
        return dynamic_cast<const juce::AudioProcessorParameterWithID*> (p.getParameters()[i])->getParameterID();
    };

    TestHost host;
    EXPECT_EQ (idOf (host.processor(), 0), "0");
    EXPECT_EQ (idOf (host.processor(), 2047), "2047");

    // The wrapper type has to be in place before the processor is constructed and is reset
    // straight after, so that instances built later do not get LV2 ids.
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_LV2;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2);
    std::unique_ptr<juce::AudioProcessor> lv2 (createPluginFilter());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Undefined;

    EXPECT_EQ (idOf (*lv2, 0), "p0000");
    EXPECT_EQ (idOf (*lv2, 1234), "p1234");
    EXPECT_EQ (idOf (*lv2, 2047), "p2047");

    // LV2 hosts order the parameters by their ids, as text.
    std::vector<std::pair<juce::String, int>> ids;

    for (int i = 0; i < kNumParameters; ++i)
        ids.emplace_back (idOf (*lv2, i), i);

    // Padding to four digits makes text order equal index order; without it "p10" would sort
    // before "p2".
    std::sort (ids.begin(), ids.end(), [] (const auto& a, const auto& b) { return a.first.compare (b.first) < 0; });

    for (int i = 0; i < kNumParameters; ++i)
        ASSERT_EQ (ids[(size_t) i].second, i) << ids[(size_t) i].first;
}
