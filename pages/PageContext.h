#pragma once

#include "core/EventBus.h"
#include "core/Parameters.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>

class EditorHost;
class KalvoSynthesizer;
struct EditorImages;
class SalviroLookAndFeel;
class QuonTymbaAudioProcessorEditor;

// What every page is built with. The editor fills one in for the pages it
// builds, and a page hands its own on to the pages it builds; tests fill one in
// without an editor. The look-and-feel and the images outlive every page.
struct PageContext
{
    EditorHost* host = nullptr;
    // The engine, for pages that show its data: they fetch what they show
    // through the slot at each use, and keep no pointers into it.
    std::shared_ptr<KalvoSynthesizer> synthesizer;
    std::shared_ptr<EventAggregator> aggregator;
    ParamValue* params = nullptr;
    std::shared_ptr<juce::Font> captionFont;
    std::shared_ptr<juce::Font> titleFont;
    const EditorImages* images = nullptr;
    SalviroLookAndFeel* lookAndFeel = nullptr;
    QuonTymbaAudioProcessorEditor* editor = nullptr;
};
