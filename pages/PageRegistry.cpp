/*
 * Finds the factory for an instrument type in a table and builds the page with it; the mixer and
 * sequencer pages have creators of their own. A factory set for tests takes precedence over the
 * table or the sequencer page, and stays in force until it is set back to null.
 */
#include "pages/PageRegistry.h"

#include "pages/CymbalPage.h"
#include "pages/HiHatPage.h"
#include "pages/MainGuiPage.h"
#include "pages/MixerPage.h"
#include "pages/MorviPage.h"
#include "pages/SamplePlayerPage.h"
#include "pages/SectionPage.h"
#include "pages/SequencerPage.h"
#include "pages/SnarePage.h"
#include "pages/TomPage.h"

#include "core/SlotLayout.h"

namespace PageRegistry
{
namespace
{
// A page type T is listed as { type, "Name", &makePage<T> }.
template <typename Page>
[[maybe_unused]] std::shared_ptr<SectionPage> makePage (const PageContext& context, const juce::String& name, int slot)
{
    return std::make_shared<Page> (context, name, slot);
}

// A page laid out after construction, so that a derived page's overrides
// take part: { type, "Name", &makeBuiltPage<T> }.
template <typename Page>
std::shared_ptr<SectionPage> makeBuiltPage (const PageContext& context, const juce::String& name, int slot)
{
    // A virtual call made inside a base constructor would stop at the base's version, so buildPage
    // waits until the whole object stands.
    auto page = std::make_shared<Page> (context, name, slot);
    page->buildPage();
    return page;
}

// Rows are found by type and not by name, so two of them can carry the same page name.
const InstrumentPageEntry instrumentPages[] = {
    { kKick, "MainGuiPage", &makePage<MainGuiPage> },
    { kHiHat, "HiHatPage", &makeBuiltPage<HiHatPage> },
    { kTom, "TomPage", &makePage<TomPage> },
    { kSnare, "SnarePage", &makePage<SnarePage> },
    { kCymbal, "HiHatPage", &makeBuiltPage<CymbalPage> },
    { kSample, "SamplePlayerPage", &makePage<SamplePlayerPage> },
    { kMorvi, "MorviPage", &makePage<MorviPage> },
};

InstrumentPageFactory testFactory = nullptr;
SequencerPageFactory testSequencerFactory = nullptr;

// The first row with the type and a non-null factory wins; null means that the type has no page.
const InstrumentPageEntry* findEntry (int instrumentType)
{
    for (const auto& entry : instrumentPages)
        if (entry.instrumentType == instrumentType && entry.create != nullptr)
            return &entry;

    return nullptr;
}
} // namespace

void setInstrumentPageFactoryForTests (InstrumentPageFactory factory)
{
    testFactory = factory;
}

bool hasInstrumentPage (int instrumentType)
{
    // Answers from the table even while a test factory is set.
    return findEntry (instrumentType) != nullptr;
}

std::shared_ptr<SectionPage> createInstrumentPage (int instrumentType, const PageContext& context, int slot)
{
    // The test factory serves the types from kKick up to, but not including, kDummy, so an empty
    // slot gets no page from it either.
    if (testFactory != nullptr)
        return instrumentType >= kKick && instrumentType < kDummy ? testFactory (context, "TestPage", slot) : nullptr;

    if (const auto* entry = findEntry (instrumentType))
        return entry->create (context, entry->pageName, slot);

    return {};
}

std::shared_ptr<MixerPageBase> createMixerPage (const PageContext& context)
{
    // The editor gives its mixer page the right-hand 540 pixels of the window.
    return std::make_shared<MixerPage> (context, "MixerPage", 540);
}

void setSequencerPageFactoryForTests (SequencerPageFactory factory)
{
    testSequencerFactory = factory;
}

std::shared_ptr<GuiPage> createSequencerPage (const PageContext& context, std::function<void()> onClosed)
{
    // onClosed is moved on one path or the other, since this branch returns.
    if (testSequencerFactory != nullptr)
        return testSequencerFactory (context, std::move (onClosed));

    return std::make_shared<SequencerPage> (context, std::move (onClosed));
}
} // namespace PageRegistry
