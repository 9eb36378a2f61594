/*
 * Tests the hi-hat and cymbal pages together, since a cymbal page is also a HiHatPage and differs
 * in its layout. Layout and knob tests run on a bench with a bare parameter array. The grain tests
 * need a prepared plug-in, because a chosen grain travels from the chooser through the page to the
 * texture that the slot's voices share, and back to the display. The last test reads that texture
 * while a second thread keeps changing the slot's type.
 */
#include "DrumPageFixture.h"
#include "DrumPageLayout.h"

#include "engine/GranularBuffer.h"
#include "engine/HiHatVoice.h"
#include "pages/CymbalPage.h"
#include "pages/HiHatPage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// These indices rely on the row order of drumPageKinds: 2 is the hi-hat, 3 the cymbal.
const DrumPageKind& hiHatKind = drumPageKinds[2];
const DrumPageKind& cymbalKind = drumPageKinds[3];

HiHatPage& asHiHat (InstrumentPage& page)
{
    // The reference cast throws std::bad_cast for a page of another class, so a wrong page ends
    // the test instead of being used.
    return dynamic_cast<HiHatPage&> (page);
}
} // namespace

TEST (HiHatPage, HiHatAndCymbalLayouts)
{
    DrumPageBench hiHat (hiHatKind);
    const KnobPlace hiHatKnobs[] = {
        { 0, "open decay", 42, 160, 50 },   { 1, "random", 112, 170, 30 },     { 2, "closed decay", 42, 230, 50 },
        { 3, "random", 112, 240, 30 },      { 4, "volume", 42, 300, 50 },      { 5, "volume", 222, 60, 50 },
        { 7, "complexity", 222, 130, 50 },  { 8, "noise", 352, 60, 50 },       { 9, "color", 352, 130, 50 },
    };
    expectKnobs (*hiHat.page, hiHatKnobs, "hihat");
    EXPECT_EQ (asHiHat (*hiHat.page).getGrainSection().height, 380);

    DrumPageBench cymbal (cymbalKind);
    // The cymbal has no closed decay, so positions 2 and 3 are missing, the grain volume moves up
    // from y 300 to 230, and the section is 80 pixels shorter.
    const KnobPlace cymbalKnobs[] = {
        { 0, "decay", 42, 160, 50 },        { 1, "random", 112, 170, 30 },     { 4, "volume", 42, 230, 50 },
        { 5, "volume", 222, 60, 50 },       { 7, "complexity", 222, 130, 50 }, { 8, "noise", 352, 60, 50 },
        { 9, "color", 352, 130, 50 },
    };
    expectKnobs (*cymbal.page, cymbalKnobs, "cymbal");
    EXPECT_EQ (asHiHat (*cymbal.page).getGrainSection().height, 300);

    for (auto* bench : { &hiHat, &cymbal })
    {
        auto& grains = asHiHat (*bench->page).getGrainControls();
        EXPECT_EQ (grains.getDisplay().getBounds(), juce::Rectangle<int> (20, 50, 100, 70));
        EXPECT_EQ (grains.getChooser().getBounds(), juce::Rectangle<int> (20, 130, 100, 15));
        EXPECT_EQ (bench->page->getLockToNoteButton(), nullptr);
        EXPECT_EQ (bench->page->getKnob (6), nullptr) << "the noise mix has no widget";
    }

    // Every knob shows its plain value; the stereo choice its name.
    hiHat.age();
    hiHat.page->showParameterValue (7, 0.8f);
    EXPECT_EQ (hiHat.shownText(), "0.800");
    hiHat.page->getChoice (kSlotStereoParameter)->setChoiceIndex (1);
    // The passed 0.01 is at odds with the choice on purpose: the text has to come from the
    // selected option.
    hiHat.page->showParameterValue (kSlotStereoParameter, 0.01f);
    EXPECT_EQ (hiHat.shownText(), "stereo");
}

TEST (HiHatPage, AParameterEditedAtAKnobPositionLeavesTheKnobAlone)
{
    for (const auto* kind : { &hiHatKind, &cymbalKind })
    {
        DrumPageBench bench (*kind);
        bench.age();
        auto* knob = bench.page->getKnob (0);
        bench.parameter (0) = 0.3;
        // The first pass brings the stored 0.3 to the knob. The edited event after it must then
        // neither write to the host nor move the knob again.
        bench.page->applyPendingWork();
        bench.parts.host.aggregator->publish (kEventParameterEdited, bench.base());
        bench.page->applyPendingWork();
        EXPECT_TRUE (bench.parts.host.takeEdits().empty());
        EXPECT_NEAR (knob->getValue(), 0.3, 1e-3);
        EXPECT_EQ (bench.page->getKnobCaption (0)->getText(), kind->type == kHiHat ? "open decay" : "decay");
    }
}

TEST (HiHatPage, AChosenGrainChangesTheTextureTheSlotsVoicesShare)
{
    for (const auto* kind : { &hiHatKind, &cymbalKind })
    {
        DrumPageOnHost onHost;
        auto& page = asHiHat (onHost.build (*kind));
        auto& grains = page.getGrainControls();
        auto& chooser = grains.getChooser();

        const auto playing = grains.currentGrainName();
        ASSERT_FALSE (playing.empty()) << kindName (*kind);
        // The slot's grain name may carry the family prefix, while the chooser's entries are
        // listed without it.
        EXPECT_EQ (withoutFamily (playing), chooser.getSelectedThump().name);

        // The modulo wraps from the last entry to the first, so the new index is valid wherever
        // the page started.
        chooser.setChoiceIndex ((chooser.getChoiceIndex() + 1) % chooser.getEntries().size());
        const auto wanted = chooser.getSelectedThump().name;
        // If the list had one entry, the step would land on the same grain and the checks below
        // would prove nothing.
        ASSERT_NE (wanted, withoutFamily (playing));
        page.thumpChosen (&chooser);

        const auto shared = onHost.drumSlot (kind->slot).getFirstGranularBuffer();
        ASSERT_NE (shared, nullptr);
        EXPECT_EQ (shared->getThump().name, wanted) << kindName (*kind);

        // One texture for all the voices.
        for (const auto& voice : onHost.drumSlot (kind->slot).getVoices())
        {
            auto hat = std::dynamic_pointer_cast<HiHatVoice> (voice);
            ASSERT_NE (hat, nullptr);
            // Compares pointers, not contents: a voice holding an equal copy would fail here.
            EXPECT_EQ (hat->getGranularBuffer(), shared);
        }

        const auto shown = grains.getDisplay().getBufferToShow();
        ASSERT_NE (shown, nullptr);
        EXPECT_EQ (shown->getNumSamples(), shared->getTexture()->length());
    }
}

TEST (HiHatPage, APageWhoseSlotIsNoLongerItsTypeShowsNoGrainAndIgnoresAChoice)
{
    for (const auto* kind : { &hiHatKind, &cymbalKind })
    {
        DrumPageOnHost onHost;
        auto& page = asHiHat (onHost.build (*kind));
        auto& grains = page.getGrainControls();
        auto& slot = onHost.drumSlot (kind->slot);

        // The slot becomes a snare, which has grain textures of its own.
        slot.setType (kSnare);
        const auto snareGrain = slot.getFirstGranularBuffer();
        ASSERT_NE (snareGrain, nullptr);
        const auto snareName = snareGrain->getThump().name;

        // The slot does have a grain now, but a snare's. The page has to compare the slot's type
        // with its own rather than take whatever texture is there.
        EXPECT_EQ (grains.currentGrainName(), "") << kindName (*kind);
        EXPECT_EQ (grains.getDisplay().getBufferToShow(), nullptr);
        // Both ways of applying a choice are tried, and the snare's grain must keep its name after
        // them.
        EXPECT_FALSE (grains.applyChosenGrain());
        page.thumpChosen (&grains.getChooser());
        EXPECT_EQ (snareGrain->getThump().name, snareName) << kindName (*kind);

        // A page built over a slot of the wrong type selects nothing by name.
        auto& other = asHiHat (onHost.build (*kind));
        EXPECT_EQ (other.getGrainControls().currentGrainName(), "");
    }
}

// The page reads the slot's type and grain texture while another thread
// rebuilds the slot as one type after another (as state loads do): every read
// sees a consistent slot, and nothing is touched that is being replaced.
TEST (HiHatPage, GrainReadsMeetSlotRebuildsOnlyUnderTheSlotsLock)
{
    DrumPageOnHost onHost;
    auto& page = asHiHat (onHost.build (hiHatKind));
    auto& grains = page.getGrainControls();
    auto& slot = onHost.drumSlot (hiHatKind.slot);

    std::atomic<bool> done { false };
    std::atomic<int> rebuilds { 0 };

    std::thread rebuilder ([&]
    {
        // Every second type is the hi-hat, so the reader meets its own type between foreign ones.
        // 24 steps run through the list four times and end on a hi-hat.
        const int types[] = { kKick, kHiHat, kSnare, kHiHat, kCymbal, kHiHat };

        for (int i = 0; i < 24; ++i)
        {
            slot.setType (types[i % 6]);
            ++rebuilds;
        }

        done = true;
    });

    int reads = 0;
    // The limit of 60 seconds ends the reading loop if the rebuilder gets stuck.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 60000.0;

    while (! done.load() && juce::Time::getMillisecondCounterHiRes() < deadline)
    {
        // The slot may be rebuilt between these two reads, so name and display can belong to
        // different states. Each is therefore checked by itself.
        const auto name = grains.currentGrainName();
        const auto shown = grains.getDisplay().getBufferToShow();

        if (shown != nullptr)
        {
            EXPECT_GT (shown->getNumSamples(), 0);
        }

        // An empty name is a valid answer while the slot has another type.
        if (! name.empty())
        {
            EXPECT_EQ (name.find ("snare"), std::string::npos) << "a snare's grain read as the hi-hat's";
        }

        ++reads;
    }

    // The thread uses this test's locals by reference, so it must end before they go. The loop has
    // only EXPECT checks because an ASSERT would return past this join, and destroying a joinable
    // thread terminates the program.
    rebuilder.join();
    EXPECT_EQ (rebuilds.load(), 24);
    EXPECT_GT (reads, 0);
}
