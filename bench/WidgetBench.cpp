// What one repaint of a knob costs in each drawing mode, with the editor's
// textures: the pages repaint their knobs whenever a value moves.

#include "core/ProcessWide.h"
#include "widgets/EditorImages.h"
#include "widgets/QuonJuceKnob.h"
#include "widgets/SalviroLookAndFeel.h"

#include <benchmark/benchmark.h>

namespace
{
    void knobPaint (benchmark::State& state)
    {
        const bool oldShadows = drawShadows, oldThin = thinLineKnobs;
        drawShadows = state.range (0) != 0;
        thinLineKnobs = state.range (0) != 0;
        const int size = (int) state.range (1);

        const EditorImages images;
        SalviroLookAndFeel lookAndFeel (state.range (2) != 0 ? &images : nullptr);
        lookAndFeel.getColourScheme().select (7);

        QuonJuceKnob knob ("knob", false);
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setRange (0.0, 1.0);
        knob.setRotaryParameters (juce::MathConstants<float>::twoPi - 2.4f, juce::MathConstants<float>::twoPi + 2.4f, true);
        knob.setSize (size, size);
        knob.setLookAndFeel (&lookAndFeel);

        juce::Image image (juce::Image::ARGB, size, size, true);
        double value = 0.0;

        for (auto _ : state)
        {
            value = value > 0.99 ? 0.0 : value + 0.01;
            knob.setValue (value, juce::dontSendNotification);
            juce::Graphics g (image);
            knob.paintEntireComponent (g, true);
            benchmark::DoNotOptimize (image.getPixelAt (size / 2, size / 2));
        }

        knob.setLookAndFeel (nullptr);
        drawShadows = oldShadows;
        thinLineKnobs = oldThin;
    }
}

// Arguments: 3d look with thin lines (1) or flat wedges (0), knob size in pixels, textures (1) or none.
BENCHMARK (knobPaint)->Args ({ 0, 40, 1 })->Args ({ 1, 40, 0 })->Args ({ 1, 40, 1 })->Args ({ 0, 80, 1 })->Args ({ 1, 80, 1 })->Unit (benchmark::kMicrosecond);
