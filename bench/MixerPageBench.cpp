// What the mixer page's 100 ms repaint costs: the cached page image, the
// strips' and panels' cached images, and the ten meters and note names; and
// what one repaint costs when the page drawing is redrawn after a refresh.

#include "pages/MixerPage.h"
#include "pages/PluginEditor.h"

#include "testhost/TestHost.h"

#include <benchmark/benchmark.h>

namespace
{
    void mixerPageRepaint (benchmark::State& state)
    {
        const bool redrawPage = state.range (0) != 0;
        TestHost host;
        host.prepare (44100.0, 512);
        auto* editor = dynamic_cast<QuonTymbaAudioProcessorEditor*> (host.openEditor());
        auto* page = editor != nullptr ? dynamic_cast<MixerPage*> (editor->getMixerPage()) : nullptr;

        if (page == nullptr)
        {
            state.SkipWithError ("no mixer page");
            return;
        }

        editor->stopTimer();
        host.process (512, { { 0, TestHost::noteOn (0, 1.0f) } });
        juce::Image image (juce::Image::ARGB, page->getWidth(), page->getHeight(), true);

        {
            // The first paint fills the strips' and panels' own caches.
            juce::Graphics g (image);
            page->paintEntireComponent (g, true);
        }

        for (auto _ : state)
        {
            if (redrawPage)
                page->onEvent (kEventRefreshGui, 0);

            juce::Graphics g (image);
            page->paintEntireComponent (g, true);
            benchmark::DoNotOptimize (image.getPixelAt (10, 10));
        }

        host.closeEditor();
    }
}

// Argument: 0 the usual repaint, 1 a repaint that redraws the page drawing.
BENCHMARK (mixerPageRepaint)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
