/*
 * Checks how a section page passes values between its widgets and the host parameters of one slot.
 * Parameter changes travel to the widgets as events that are noted first and applied at the next
 * tick, while user input travels back as writes enclosed in gestures. The fake host records those
 * edits, and taking them empties the record, so each check sees what happened since the last take.
 * Showing a value must leave the parameter untouched.
 */
#include "PageTestSupport.h"

#include "pages/SectionPage.h"

#include "core/ChoiceValue.h"
#include "core/ProcessWide.h"
#include "testhost/TestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// The condition is false every time, so messages run for the full duration.
void pumpFor (int milliseconds)
{
    TestHost::pumpMessagesUntil ([] { return false; }, milliseconds);
}

constexpr int kSlot = 2;
// Each slot owns 50 parameters, so slot 2 starts at 100 and its position 3 is parameter 103.
constexpr int kBase = kSlot * 50;

struct SectionPageTest : ::testing::Test
{
    PageFixtureParts parts;
    std::unique_ptr<SectionPage> page;

    // The edits are taken once after construction so that tests start with an empty record.
    void SetUp() override
    {
        page = std::make_unique<SectionPage> (parts.context(), "TestPage", kSlot);
        page->setBounds (0, 0, 460, 600);
        page->listenNow();
        parts.host.takeEdits();
    }

    void TearDown() override { page.reset(); }

    // The parameter is stored before the knob is added, because the knob takes its first value
    // from it.
    QuonJuceKnob* knobAt (int position, double parameterValue, int steps = 0)
    {
        parts.host.parameters[kBase + position] = parameterValue;
        return page->addKnob (40 + position * 10, 40, position, "knob", 40, steps, false, kBase);
    }
};
} // namespace

TEST_F (SectionPageTest, ShowingAndRefreshingWidgetsNeverWritesParameters)
{
    auto* knob = knobAt (0, 0.123456);
    parts.host.parameters[kBase + 1] = 0.987654;
    auto* slider = page->addSlider (40, 200, 1, "kEqLow", false, 0, 100, kBase);

    // The widgets round to steps of 0.001, so 0.123456 shows as 0.123 and 0.987654 as 0.988.
    // Writing a shown value back would lose the remaining digits, which the exact comparisons at
    // the end would reveal.
    EXPECT_NEAR (knob->getValue(), 0.123, 1e-12);
    EXPECT_NEAR (slider->getValue(), 0.988, 1e-12);

    // Every path that brings parameters back to the widgets.
    page->queueParameterUpdate (0);
    page->applyPendingWork();
    page->refreshSlotWidgets (kBase);
    page->onEvent (kEventRefreshGui, 1);
    page->onEvent (kEventStateLoaded, 0);
    page->applyPendingWork();
    pumpFor (50);

    EXPECT_TRUE (parts.host.takeEdits().empty());
    EXPECT_EQ (parts.host.parameters[kBase].load(), 0.123456);
    EXPECT_EQ (parts.host.parameters[kBase + 1].load(), 0.987654);
}

TEST_F (SectionPageTest, DraggingAKnobWritesItsParameterInsideOneGesture)
{
    auto* knob = knobAt (3, 0.25);
    const auto centre = knob->getLocalBounds().getCentre().toFloat();

    TestMouse::drag (*knob, centre, centre.translated (0.0f, -60.0f));

    const auto edits = parts.host.takeEdits();
    // Has to stop the test when empty, since reading the first or last element of an empty vector
    // is undefined.
    ASSERT_FALSE (edits.empty());
    EXPECT_EQ (edits.front().kind, FakePageHost::Edit::gestureBegin);
    EXPECT_EQ (edits.back().kind, FakePageHost::Edit::gestureEnd);
    EXPECT_TRUE (FakePageHost::writesAreInsideGestures (edits));

    for (const auto& edit : edits)
        EXPECT_EQ (edit.index, kBase + 3);

    EXPECT_GT (knob->getValue(), 0.25);
    EXPECT_NEAR (parts.host.parameters[kBase + 3].load(), knob->getValue(), 1e-6);
}

TEST_F (SectionPageTest, APressWithoutAMoveKeepsTheStoredValueUnsnapped)
{
    auto* knob = knobAt (4, 0.123456);
    TestMouse::click (*knob, knob->getLocalBounds().getCentre().toFloat());
    pumpFor (50);

    // A press may still open and close a gesture; what must be missing is a value write, as that
    // would store the rounded number.
    for (const auto& edit : parts.host.takeEdits())
        EXPECT_NE (edit.kind, FakePageHost::Edit::valueWrite);

    EXPECT_EQ (parts.host.parameters[kBase + 4].load(), 0.123456);
}

TEST_F (SectionPageTest, TheDoubleClickResetIsOneEditOfTheDefault)
{
    auto* knob = knobAt (5, 0.9);
    knob->resetToDefault();
    pumpFor (50);

    const auto edits = parts.host.takeEdits();
    EXPECT_TRUE (FakePageHost::writesAreInsideGestures (edits));
    ASSERT_FALSE (edits.empty());
    EXPECT_FLOAT_EQ ((float) parts.host.parameters[kBase + 5].load(), 0.5f);
}

TEST_F (SectionPageTest, StepsSetTheKnobInterval)
{
    struct Case
    {
        int steps;
        double interval;
    };

    // One step or none cannot divide the range: the knob moves freely then.
    for (const auto& c : { Case { 5, 0.25 }, Case { 0, 0.001 }, Case { 1, 0.001 }, Case { 3, 0.5 } })
    {
        auto* knob = knobAt (6, 0.3, c.steps);
        EXPECT_DOUBLE_EQ (knob->getInterval(), c.interval) << c.steps;
    }
}

TEST_F (SectionPageTest, ParameterChangesFromAnotherThreadReachTheKnobsAtTheNextTick)
{
    std::array<QuonJuceKnob*, 12> knobs {};

    for (int p = 0; p < (int) knobs.size(); ++p)
        knobs[(size_t) p] = knobAt (p, 0.1);

    std::thread automation ([&]
    {
        for (int p = 0; p < (int) knobs.size(); ++p)
        {
            parts.host.parameters[kBase + p] = 0.7;
            parts.host.aggregator->publishGuarded (kEventParameterChanged, kBase + p, true);
        }
    });
    // Joined before the knobs are read, so all events have been delivered and the old values show
    // that delivery alone changes no widget.
    automation.join();

    // Nothing touched the widgets on the automating thread.
    for (auto* knob : knobs)
        EXPECT_NEAR (knob->getValue(), 0.1, 1e-9);

    // The tick is called by hand, which keeps the test independent of real timer timing.
    page->timerCallback();

    // More changes than any fixed queue would hold all arrive.
    for (int p = 0; p < (int) knobs.size(); ++p)
        EXPECT_NEAR (knobs[(size_t) p]->getValue(), 0.7, 1e-9) << p;

    // The audio thread drops the event when the bus is busy: the change
    // still shows at the next tick.
    parts.host.parameters[kBase] = 0.9;
    // No event was published for this value, so the tick has to compare the parameters itself.
    page->timerCallback();
    EXPECT_NEAR (knobs[0]->getValue(), 0.9, 1e-9);

    EXPECT_TRUE (parts.host.takeEdits().empty());
}

TEST_F (SectionPageTest, APageBeingDestroyedIgnoresEventsFromOtherThreads)
{
    for (int p = 0; p < 20; ++p)
        knobAt (p, 0.2);

    std::atomic<bool> stop { false };
    // Publishes without pause while pages come and go, so events can arrive at any moment of
    // building, listening and destruction. Parameter 103 belongs to a knob on those pages.
    std::thread publisher ([&]
    {
        while (! stop.load())
        {
            for (const int id : { kEventParameterChanged, kEventRefreshGui, kEventStateLoaded })
                parts.host.aggregator->publishGuarded (id, kBase + 3, true);
        }
    });

    for (int round = 0; round < 30; ++round)
    {
        // In the first round the new page is built while the one from the setup still exists;
        // later rounds start with no page.
        page = std::make_unique<SectionPage> (parts.context(), "TestPage", kSlot);
        page->listenNow();

        for (int p = 0; p < 20; ++p)
            page->addKnob (10, 10, p, "k", 30, 0, false, kBase);

        page->applyPendingWork();
        page.reset();
    }

    stop = true;
    publisher.join();
    // Nothing is measured here: getting this far without a crash or a hang is the result.
    SUCCEED();
}

TEST_F (SectionPageTest, TheLookAndFeelAndStoredSchemeComeFromTheContext)
{
    parts.host.settingsStore.setValue (SettingsKeys::colorSet, 3);
    // The setup's page was built before the scheme was stored, so a new one is needed to pick it
    // up.
    page = std::make_unique<SectionPage> (parts.context(), "TestPage", kSlot);

    // Not inside any editor yet, and still drawing with the editor's scheme.
    EXPECT_EQ (page->getParentComponent(), nullptr);
    EXPECT_EQ (&page->getLookAndFeel(), &parts.lookAndFeel);
    EXPECT_EQ (page->getColourScheme().index, 3);
}

TEST_F (SectionPageTest, AChoiceTheUserStepsIsWrittenAfterTheDeliveryAndOnlyForItsOwnSlot)
{
    const std::vector<juce::String> texts { "one", "two", "three" };
    parts.host.parameters[kBase + 20] = 0.0;
    auto* choice = page->addMultiChoice (10, 10, 90, 20, texts, texts, kBase);

    // A page of the next slot hears the same event.
    auto neighbour = std::make_unique<SectionPage> (parts.context(), "Neighbour", kSlot + 1);
    neighbour->listenNow();
    // The neighbour's choice sits at parameter 170, against 120 for the page under test. If it
    // also reacted to the click, the record would hold more than three edits.
    neighbour->addMultiChoice (10, 10, 90, 20, texts, texts, (kSlot + 1) * 50);
    parts.host.takeEdits();

    // A press on the right half steps forward.
    TestMouse::click (*choice, { 80.0f, 5.0f });
    // The click by itself writes nothing yet; the write follows once messages run.
    EXPECT_TRUE (parts.host.takeEdits().empty());

    pumpFor (30);
    const auto edits = parts.host.takeEdits();
    EXPECT_TRUE (FakePageHost::writesAreInsideGestures (edits));
    // The three edits are the gesture's begin, the value and the gesture's end, so the value is at
    // index 1.
    ASSERT_EQ (edits.size(), 3u);
    EXPECT_EQ (edits[1].index, kBase + 20);
    EXPECT_EQ (edits[1].newValue, ChoiceValue::fromIndex (1));
    EXPECT_EQ (parts.host.parameters[kBase + 20].load(), ChoiceValue::fromIndex (1));
}
