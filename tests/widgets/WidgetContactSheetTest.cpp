// Draws every widget in every colour scheme, flat and in the 3d look, into
// PNG contact sheets in the build folder's widget-sheets/, for a person to
// look at. The checks here only make sure that each sheet was drawn and saved.

#include "widgets/EditorImages.h"
#include "widgets/MultiChoice.h"
#include "widgets/ParameterShower.h"
#include "widgets/QuonJuceKnob.h"
#include "widgets/QuonJuceSlider.h"
#include "widgets/QuonTextButton.h"
#include "widgets/QuonTextMultiButton.h"
#include "widgets/SalviroLookAndFeel.h"
#include "widgets/WidgetTestKit.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace WidgetTestKit;

namespace
{
    // Left strip of each row that holds the scheme's name. SheetContext::add shifts widgets by
    // this much, so the bounds given in the tests count from the strip's right edge.
    constexpr int labelWidth = 110;

    // One row of a sheet: a page background in the row's scheme.
    struct Row : Colorable
    {
        using Colorable::Colorable;
        // Runs before the Colorable part is destroyed, while the object can still be called.
        ~Row() override { stopListening(); }
        void paint (juce::Graphics& g) override { g.fillAll (getColourScheme()[ColourScheme::pageBackground]); }
    };

    struct NoClicks : QuonTextButtonListener
    {
        void textButtonClicked (QuonTextButton*) override {}
    };

    // Owns what the widgets of one row are built from, and the widgets themselves. A new one is
    // made for each scheme, so hover, pressed or toggle states cannot carry over into the next
    // row.
    struct SheetContext
    {
        std::shared_ptr<EventAggregator> bus = makeBus();
        std::shared_ptr<juce::Font> smallFont = makeFont (9.0f);
        std::shared_ptr<juce::Font> buttonFont = makeFont (14.0f);
        EditorImages images;
        NoClicks noClicks;
        // Declared last and so destroyed first: the widgets go before the bus, fonts, images and
        // listener they were given.
        std::vector<std::unique_ptr<juce::Component>> owned;

        template <typename T>
        T& add (Row& row, std::unique_ptr<T> widget, juce::Rectangle<int> bounds)
        {
            // Taken before the pointer is moved into owned. Only the pointer moves, not the
            // widget, so the reference stays valid until owned is cleared, and tests can set
            // states through it after adding.
            auto& ref = *widget;
            widget->setBounds (bounds.translated (labelWidth, 0));
            row.addAndMakeVisible (*widget);
            owned.push_back (std::move (widget));
            return ref;
        }
    };

    using Populate = std::function<void (SheetContext&, Row&)>;

    // Paints one row per colour scheme below a title line. Row n starts at 24 + n x rowHeight, so
    // with rows of 74 pixels scheme 2 starts at y = 172. populate is called once per scheme and
    // has to build new widgets each time.
    juce::Image drawSheet (const juce::String& title, DrawingMode mode, int rowWidth, int rowHeight, const Populate& populate)
    {
        // The drawing switches are process-wide, so they are put back when this function returns.
        const ScopedDrawingMode scopedMode (mode);
        constexpr int titleHeight = 24;
        juce::Image sheet (juce::Image::ARGB, labelWidth + rowWidth, titleHeight + rowHeight * ColourScheme::numSchemes, true);
        juce::Graphics g (sheet);
        g.fillAll (juce::Colours::white);
        g.setColour (juce::Colours::black);
        g.setFont (*makeFont (14.0f));
        g.drawText (title + " (" + mode.name() + ")", 6, 0, sheet.getWidth() - 12, titleHeight, juce::Justification::centredLeft);

        for (int n = 0; n < ColourScheme::numSchemes; ++n)
        {
            // Declared before the look-and-feel and the row, and so destroyed after both. The
            // look-and-feel is given a pointer to the images in here.
            SheetContext context;
            SalviroLookAndFeel lookAndFeel (&context.images);
            lookAndFeel.getColourScheme().select (n);
            lookAndFeel.setButtonFont (context.buttonFont);

            Row row ("row", context.bus);
            row.setSize (labelWidth + rowWidth, rowHeight);
            // Attached before populate runs, so that widgets are added to a row that already has
            // its look.
            lookAndFeel.attachTo (row);
            populate (context, row);

            const int y = titleHeight + n * rowHeight;
            {
                // Limits the shifted origin and the clip to the row's own painting. The row paints
                // as if at (0, 0) and cannot draw into its neighbours, and the label below is
                // placed in sheet coordinates again.
                const juce::Graphics::ScopedSaveState saved (g);
                g.setOrigin (0, y);
                g.reduceClipRegion (row.getLocalBounds());
                row.paintEntireComponent (g, true);
            }

            // The label comes after the row, because the row's background also fills the label
            // strip and would cover it.
            g.setColour (lookAndFeel.getColourScheme()[ColourScheme::text]);
            g.setFont (*context.buttonFont);
            g.drawFittedText (juce::String (n) + " " + ColourScheme::names[(size_t) n],
                              4, y, labelWidth - 8, rowHeight, juce::Justification::centredLeft, 2);

            // The widgets leave the row before they are deleted, and the look-and-feel is detached
            // while the row still exists.
            row.removeAllChildren();
            context.owned.clear();
            lookAndFeel.detachFromAll();
        }

        return sheet;
    }

    // Writes two files per sheet, for example knobs-flat.png and knobs-3d.png. The stem is also
    // the title drawn on the sheet.
    void drawAndSave (const juce::String& fileStem, int rowWidth, int rowHeight, const Populate& populate)
    {
        for (const auto mode : { flatMode, threeDMode })
        {
            const auto sheet = drawSheet (fileStem, mode, rowWidth, rowHeight, populate);
            const auto fileName = fileStem + "-" + juce::String (mode.shadows ? "3d" : "flat") + ".png";
            EXPECT_TRUE (savePng (sheet, fileName)) << fileName;
            // savePng has closed its stream by now, so this is the size of the finished file. A
            // file of 1000 bytes or less counts as not drawn.
            EXPECT_TRUE (sheetFolder().getChildFile (fileName).getSize() > 1000) << fileName;
        }
    }

    // The range is set before the value, because a slider clamps a value to the range it has at
    // that moment.
    std::unique_ptr<QuonJuceKnob> knob (double value, bool bipolar, bool enabled = true)
    {
        auto k = std::make_unique<QuonJuceKnob> ("knob", bipolar);
        k->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        k->setRange (0.0, 1.0);
        // JUCE measures angles clockwise from the top, so the travel is 2.4 radians to either side
        // of it, about 275 degrees in all. A value of 0.5 points straight up, and 0.35 points 0.72
        // radians to the left of that.
        k->setRotaryParameters (juce::MathConstants<float>::twoPi - 2.4f, juce::MathConstants<float>::twoPi + 2.4f, true);
        k->setValue (value, juce::dontSendNotification);
        k->setEnabled (enabled);
        return k;
    }
}

TEST (WidgetContactSheetTest, Knobs)
{
    drawAndSave ("knobs", 560, 74, [] (SheetContext& c, Row& row)
    {
        c.add (row, knob (0.0, false), { 4, 4, 66, 66 });
        c.add (row, knob (0.35, false), { 74, 4, 66, 66 });
        c.add (row, knob (1.0, false), { 144, 4, 66, 66 });
        // The two bipolar knobs sit at equal distances on either side of the centre, 0.5.
        c.add (row, knob (0.2, true), { 214, 4, 66, 66 });
        c.add (row, knob (0.8, true), { 284, 4, 66, 66 });
        // One value at 40 and 24 pixels shows the drawing at small sizes, and the last knob shows
        // the disabled look.
        c.add (row, knob (0.6, false), { 360, 20, 40, 40 });
        c.add (row, knob (0.6, false), { 410, 28, 24, 24 });
        c.add (row, knob (0.6, false, false), { 450, 4, 66, 66 });
    });
}

TEST (WidgetContactSheetTest, ButtonsAndKeyRows)
{
    drawAndSave ("buttons", 720, 64, [] (SheetContext& c, Row& row)
    {
        auto button = [&] (const char* name, bool toggle, bool vertical) {
            return std::make_unique<QuonTextButton> (name, c.buttonFont, c.bus, &c.noClicks, toggle, true, vertical);
        };

        c.add (row, button ("open", false, false), { 4, 8, 60, 24 });
        auto& hover = c.add (row, button ("hover", false, false), { 70, 8, 60, 24 });
        // The handler is called directly and no real pointer is involved. Without a button in the
        // modifiers this is a hover, not a drag.
        hover.mouseMove (mouseAt (hover, 5, 5, noButton));
        auto& pressed = c.add (row, button ("pressed", false, false), { 136, 8, 70, 24 });
        // No mouseUp follows, so the button is painted in the middle of a press.
        pressed.mouseDown (mouseAt (pressed, 5, 5));
        auto& on = c.add (row, button ("invert", true, false), { 212, 8, 60, 24 });
        on.setToggleState (true);
        auto& off = c.add (row, button ("off", false, false), { 278, 8, 50, 24 });
        off.setEnabled (false);
        c.add (row, button ("mix", false, true), { 334, 4, 20, 56 });

        auto& keys = c.add (row, std::make_unique<QuonTextMultiButton> ("activePatternButton", c.smallFont, c.bus, nullptr),
                            { 362, 4, 354, 40 });
        keys.keyCount = 12;
        keys.selectedKey = 3;
    });
}

TEST (WidgetContactSheetTest, ChoicesSlidersAndDisplay)
{
    drawAndSave ("controls", 760, 52, [] (SheetContext& c, Row& row)
    {
        // A negative hoverX means no pointer over the widget. The x of 10 used below lies near the
        // left end of the 90 pixels, and 80 near the right end.
        auto choice = [&] (int index, float hoverX, bool press) {
            auto w = std::make_unique<MultiChoice> ("choice", -1, c.buttonFont, c.bus);
            w->setChoices ({ "dist 1", "dist 2", "tube", "crush", "quad tube" });
            w->setMenuChoices ({ "dist 1", "dist 2", "tube", "crush", "quad tube" });
            // add sets the bounds only later, so the size is needed here for the mouse positions
            // to fall inside the widget.
            w->setSize (90, 20);
            w->setChoiceIndex (index);

            if (hoverX >= 0)
                w->mouseMove (mouseAt (*w, hoverX, 10, noButton));

            if (press)
            {
                w->mouseDown (mouseAt (*w, hoverX, 10));
                // Sets the choice again, so that the sheet shows the requested entry whatever the
                // press did to it.
                w->setChoiceIndex (index);
            }

            return w;
        };

        c.add (row, choice (0, -1, false), { 4, 4, 90, 20 });
        c.add (row, choice (2, 10, false), { 100, 4, 90, 20 });
        c.add (row, choice (4, 80, true), { 196, 4, 90, 20 });

        auto slider = [] (double v, bool bipolar) {
            auto s = std::make_unique<QuonJuceSlider> ("slider", bipolar);
            s->setRange (0.0, 1.0);
            s->setValue (v, juce::dontSendNotification);
            return s;
        };

        c.add (row, slider (0.3, false), { 4, 32, 140, 12 });
        // The bipolar sliders show one value below the centre and one above it.
        c.add (row, slider (0.15, true), { 150, 32, 140, 12 });
        c.add (row, slider (0.9, true), { 296, 32, 140, 12 });

        auto display = std::make_unique<ParameterShower> ("display", c.buttonFont);
        display->setSize (120, 20);
        display->showText ("123.4 hz");
        c.add (row, std::move (display), { 296, 4, 120, 20 });

        // From here on the widgets are JUCE's own, which show how the look-and-feel draws the
        // framework's controls.
        auto frameworkButton = std::make_unique<juce::TextButton> ("Export");
        c.add (row, std::move (frameworkButton), { 440, 2, 80, 28 });

        auto toggle = std::make_unique<juce::ToggleButton> ("3d look");
        toggle->setToggleState (true, juce::dontSendNotification);
        c.add (row, std::move (toggle), { 524, 4, 90, 20 });

        // Text typed once the field sits under the look-and-feel takes its colours.
        auto& text = c.add (row, std::make_unique<juce::TextEditor>(), { 620, 4, 60, 22 });
        text.setText ("120");

        auto header = std::make_unique<juce::TableHeaderComponent>();
        // Column ids must not be 0, which JUCE keeps for no column. The widths 60 and 50 fill the
        // 110 pixels of the header.
        header->addColumn ("name", 1, 60);
        header->addColumn ("size", 2, 50);
        header->setSortColumnId (1, true);
        c.add (row, std::move (header), { 440, 32, 110, 18 });
    });
}
