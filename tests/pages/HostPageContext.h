#pragma once

#include "pages/PageContext.h"
#include "plugin/PluginProcessor.h"
#include "testhost/TestHost.h"
#include "widgets/EditorImages.h"
#include "widgets/SalviroLookAndFeel.h"

#include <memory>

// The context the editor hands a page, over a test host's processor, with the
// editor's caption and title fonts; no editor behind it.
inline PageContext pageContextFor (TestHost& host, const EditorImages& images, SalviroLookAndFeel& lookAndFeel)
{
    PageContext context;
    context.host = &host.tymba();
    context.synthesizer = host.tymba().getSynthesizer();
    context.aggregator = host.tymba().eventAggregator();
    context.params = host.tymba().state().parameters;
    context.captionFont = std::make_shared<juce::Font> (9.0f);
    context.titleFont = std::make_shared<juce::Font> (29.0f);
    context.images = &images;
    context.lookAndFeel = &lookAndFeel;
    return context;
}
