/*
 * Sets up a plugin instance in a test host with one slot of a chosen type, and builds that slot's
 * page on it. Tests turn parameters or use the page, then play the slot and measure its output.
 * The page, the look-and-feel and the context depend on each other, so building and teardown
 * follow a fixed order. Sample files go into a folder that is deleted with the fixture.
 */
#pragma once

#include "pages/CurvePage.h"

#include "core/SlotLayout.h"
#include "engine/DrumSlot.h"
#include "engine/KalvoSynthesizer.h"
#include "plugin/PluginProcessor.h"
#include "testhost/TestHost.h"
#include "tests/engine/WavFixtures.h"
#include "tests/pages/HostPageContext.h"
#include "widgets/EditorImages.h"
#include "widgets/SalviroLookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// A prepared instance with one slot of the page's instrument type, and the
// page of that slot built as the editor builds it.
template <typename Page>
struct CurvePageFixture
{
    CurvePageFixture (int slotIndex, int type) : slot (slotIndex)
    {
        host.useAllBuses();
        // The type goes into the layout before prepare, so the instance is prepared with the slot
        // already of that type.
        host.tymba().state().slotLayout.types[slot] = type;
        host.prepare (44100.0, 512);
        host.process (512);
        context = pageContextFor (host, images, lookAndFeel);
        buildPage();
    }

    ~CurvePageFixture()
    {
        // The look-and-feel lets go of the page while the page still exists; only then is the page
        // destroyed.
        lookAndFeel.detachFromAll();
        page.reset();
        folder.deleteRecursively();
    }

    void buildPage()
    {
        lookAndFeel.detachFromAll();
        // Frees the old page before the new one is constructed, so two pages never listen to the
        // same slot at once.
        page.reset();
        page = std::make_unique<Page> (context, "CurvePage", slot);
        lookAndFeel.attachTo (*page);
        page->setBounds (0, 0, CurvePage::pageWidth, CurvePage::pageHeight);
        page->setVisible (true);
        page->listenNow();
    }

    DrumSlot& drumSlot() { return host.tymba().getSynthesizer()->getDrumSlot (slot); }
    // Every slot has 50 parameters in a row, so position 3 of slot 2 is entry 103.
    ParamValue& param (int position) { return context.params[slot * 50 + position]; }

    // A note on the slot, rendered: the slot's own output pair.
    juce::AudioBuffer<float> playSlot (int samples)
    {
        const int note = host.tymba().state().slotLayout.noteOffsets[slot];
        const auto all = host.render (samples, { { 0, TestHost::noteOn (note) } });
        juce::AudioBuffer<float> out (2, samples);

        for (int c = 0; c < 2; ++c)
            out.copyFrom (c, 0, all, (kFirstSlotOutputBus + slot) * 2 + c, 0, samples);

        // Lets the note end before the next one.
        host.render (samples);
        return out;
    }

    // Measures the left channel only. The range must lie inside the buffer and count must be above
    // 0.
    static double rms (const juce::AudioBuffer<float>& audio, int start, int count)
    {
        double sum = 0.0;

        for (int i = start; i < start + count; ++i)
            sum += (double) audio.getSample (0, i) * audio.getSample (0, i);

        return std::sqrt (sum / count);
    }

    void pump (int milliseconds)
    {
        // The condition never holds, so messages are handled for the whole time given.
        TestHost::pumpMessagesUntil ([] { return false; }, milliseconds);
    }

    juce::File wavFile (const juce::String& name, float level, int frames = 4410)
    {
        return writeFileIn (folder, name.toStdString(), makeWav (makeDc (frames, level), 44100.0));
    }

    TestHost host;
    const int slot;
    // Declared before the look-and-feel that points to it, and so destroyed after it.
    EditorImages images;
    SalviroLookAndFeel lookAndFeel { &images };
    PageContext context;
    std::unique_ptr<Page> page;
    // Picks a name not yet in use, so the deletion at the end does not touch an existing folder.
    // The folder itself is created by the first file written.
    juce::File folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("curvepage", "");
};
