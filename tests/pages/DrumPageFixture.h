#pragma once

#include "PageTestSupport.h"

#include "core/ProcessWide.h"
#include "core/SlotLayout.h"
#include "engine/DrumSlot.h"
#include "engine/KalvoSynthesizer.h"
#include "pages/InstrumentPage.h"
#include "pages/PageRegistry.h"
#include "pages/PluginEditor.h"
#include "plugin/PluginProcessor.h"
#include "testhost/TestHost.h"
#include "tests/widgets/WidgetTestKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The four drum pages as the editor builds them, with a clock the tests move.
struct DrumPageKind
{
    int type;
    const char* firstText;
    int slot;  // a slot of this type in the default layout
};

inline const DrumPageKind drumPageKinds[] = {
    { kSnare, "snare", 8 },
    { kTom, "tom", 5 },
    { kHiHat, "hihat", 3 },
    { kCymbal, "cymbal", 9 },
};

inline std::string kindName (const DrumPageKind& kind)
{
    return kind.firstText;
}

// A grain's name as the chooser lists it: without the library's family
// prefix ("hihatthump_hat3" is "hat3").
inline std::string withoutFamily (const std::string& name)
{
    const auto at = name.find ("thump_");
    return at != std::string::npos ? name.substr (at + 6) : name;
}

// A page over a parameter array of the test's own (no engine behind it).
struct DrumPageBench
{
    PageFixtureParts parts;
    std::shared_ptr<InstrumentPage> page;
    double clockMs = juce::Time::getMillisecondCounterHiRes();

    explicit DrumPageBench (const DrumPageKind& kind, int slot = -1) { build (kind, slot); }

    void build (const DrumPageKind& kind, int slot = -1)
    {
        buildNoteFrequencyTable();
        page.reset();
        page = std::dynamic_pointer_cast<InstrumentPage> (
            PageRegistry::createInstrumentPage (kind.type, parts.context(), slot < 0 ? kind.slot : slot));

        if (page != nullptr)
        {
            page->setBounds (0, 0, InstrumentPage::pageWidth, InstrumentPage::pageHeight);
            // From the real moment the build finished.
            clockMs = juce::Time::getMillisecondCounterHiRes();
            page->setClock ([this] { return clockMs; });
            // Whole now, as when the editor adds it.
            page->listenNow();
        }

        parts.host.takeEdits();
    }

    // Past the quiet second after the build.
    void age (double ms = InstrumentPage::quietMillisecondsAfterBuild + 1.0) { clockMs += ms; }

    int base() const { return page->getSlot() * 50; }
    ParamValue& parameter (int position) { return parts.host.parameters[base() + position]; }
    juce::String shownText() { return page->getParameterShower().getText(); }
};

// A page over a prepared plug-in instance, whose slots have their real voices.
struct DrumPageOnHost
{
    TestHost host;
    std::shared_ptr<EventAggregator> bus;
    EditorImages images;
    SalviroLookAndFeel lookAndFeel { &images };
    std::shared_ptr<juce::Font> captionFont = WidgetTestKit::makeFont (9.0f);
    std::shared_ptr<juce::Font> titleFont = WidgetTestKit::makeFont (29.0f);
    std::shared_ptr<InstrumentPage> page;

    DrumPageOnHost()
    {
        host.prepare (44100.0, 512);
        bus = host.tymba().getEventAggregator();
    }

    ~DrumPageOnHost() { page.reset(); }

    PageContext context()
    {
        PageContext c;
        c.host = &host.tymba();
        c.synthesizer = host.tymba().getSynthesizer();
        c.aggregator = bus;
        c.params = host.tymba().state().parameters;
        c.captionFont = captionFont;
        c.titleFont = titleFont;
        c.images = &images;
        c.lookAndFeel = &lookAndFeel;
        return c;
    }

    InstrumentPage& build (const DrumPageKind& kind, int slot = -1)
    {
        page.reset();
        page = std::dynamic_pointer_cast<InstrumentPage> (
            PageRegistry::createInstrumentPage (kind.type, context(), slot < 0 ? kind.slot : slot));
        page->setBounds (0, 0, InstrumentPage::pageWidth, InstrumentPage::pageHeight);
        page->listenNow();
        return *page;
    }

    DrumSlot& drumSlot (int slot) { return host.tymba().getSynthesizer()->getDrumSlot (slot); }
};
