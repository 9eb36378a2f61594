#pragma once

#include "pages/PageContext.h"

#include <functional>
#include <memory>

class GuiPage;
class MixerPageBase;
class SectionPage;

// Which page shows which instrument type, and the editor's other two pages.
// Each instrument page is one line of the table in PageRegistry.cpp; a type
// without a line (or not built yet) shows no page, as the empty slot does.
// Message thread.
namespace PageRegistry
{
    using InstrumentPageFactory = std::shared_ptr<SectionPage> (*) (const PageContext&, const juce::String& name, int slot);

    struct InstrumentPageEntry
    {
        int instrumentType;
        const char* pageName;
        InstrumentPageFactory create;
    };

    // The page of a slot of the given type, or null.
    std::shared_ptr<SectionPage> createInstrumentPage (int instrumentType, const PageContext& context, int slot);
    bool hasInstrumentPage (int instrumentType);

    // For tests of the editor's page switching: one factory for every type
    // (null goes back to the table).
    void setInstrumentPageFactoryForTests (InstrumentPageFactory factory);

    std::shared_ptr<MixerPageBase> createMixerPage (const PageContext& context);

    // The full-window sequencer page, or null while there is none; onClosed
    // runs from its destructor.
    std::shared_ptr<GuiPage> createSequencerPage (const PageContext& context, std::function<void()> onClosed);

    using SequencerPageFactory = std::shared_ptr<GuiPage> (*) (const PageContext&, std::function<void()> onClosed);
    // For tests of the editor's sequencer switching (null: none again).
    void setSequencerPageFactoryForTests (SequencerPageFactory factory);
}
