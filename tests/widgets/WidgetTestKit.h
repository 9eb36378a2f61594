#pragma once

// Painting widgets into images, looking at their pixels and driving them with
// synthetic mouse events, for the widget tests.

#include "core/EventBus.h"
#include "core/ProcessWide.h"
#include "resources/EmbeddedContent.h"
#include "widgets/ColourScheme.h"
#include "widgets/SalviroLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace juce
{
    // The framework's own step of its message loop (it has no public one
    // while modal loops are off): dispatches one queued message.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace WidgetTestKit
{
    // Runs the messages already queued (asynchronous notifications, async
    // callbacks) on this, the message thread.
    inline void deliverPendingMessages()
    {
        for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
        {
        }
    }

    inline std::shared_ptr<EventAggregator> makeBus()
    {
        return std::make_shared<EventAggregator> ("widget test bus");
    }

    inline std::shared_ptr<juce::Font> makeFont (float height)
    {
        // A new typeface each time: one held in a static would outlive the
        // framework's shutdown and show up as leaked glyphs.
        return std::make_shared<juce::Font> (juce::Font (EmbeddedContent::createTypeface()).withHeight (height));
    }

    // The process-wide drawing switches for one scope.
    struct DrawingMode
    {
        bool shadows;
        bool thinLines;

        std::string name() const
        {
            return std::string (shadows ? "3d" : "flat") + (thinLines ? "+thin" : "+wedge");
        }
    };

    inline const DrawingMode flatMode { false, false };
    inline const DrawingMode threeDMode { true, true };

    struct ScopedDrawingMode
    {
        explicit ScopedDrawingMode (DrawingMode mode)
            : oldShadows (drawShadows), oldThin (thinLineKnobs)
        {
            drawShadows = mode.shadows;
            thinLineKnobs = mode.thinLines;
        }

        ~ScopedDrawingMode()
        {
            drawShadows = oldShadows;
            thinLineKnobs = oldThin;
        }

        bool oldShadows, oldThin;
    };

    // The whole component with its children, on a transparent or given background.
    inline juce::Image paint (juce::Component& component, juce::Colour background = juce::Colours::transparentBlack)
    {
        juce::Image image (juce::Image::ARGB, std::max (1, component.getWidth()), std::max (1, component.getHeight()), true);
        juce::Graphics g (image);

        if (! background.isTransparent())
            g.fillAll (background);

        component.paintEntireComponent (g, true);
        return image;
    }

    inline int channelDistance (juce::Colour a, juce::Colour b)
    {
        return std::max ({ std::abs ((int) a.getRed() - (int) b.getRed()),
                           std::abs ((int) a.getGreen() - (int) b.getGreen()),
                           std::abs ((int) a.getBlue() - (int) b.getBlue()),
                           std::abs ((int) a.getAlpha() - (int) b.getAlpha()) });
    }

    inline std::string describe (juce::Colour c)
    {
        return c.toDisplayString (true).toStdString();
    }

    // The pixel at (x, y) is within tolerance of the expected colour in every
    // channel, alpha included.
    inline ::testing::AssertionResult pixelNear (const juce::Image& image, int x, int y, juce::Colour expected,
                                                 int tolerance = 2)
    {
        if (! juce::isPositiveAndBelow (x, image.getWidth()) || ! juce::isPositiveAndBelow (y, image.getHeight()))
            return ::testing::AssertionFailure() << "(" << x << ", " << y << ") lies outside the image";

        const auto actual = image.getPixelAt (x, y);

        if (channelDistance (actual, expected) <= tolerance)
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << describe (actual)
                                             << ", expected " << describe (expected) << " within " << tolerance;
    }

    // Expected colour of a translucent colour painted over an opaque one.
    inline juce::Colour over (juce::Colour base, juce::Colour paint)
    {
        return base.overlaidWith (paint);
    }

    // Number of pixels in the area within tolerance of the colour.
    inline int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
    {
        int count = 0;
        area = area.getIntersection (image.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (channelDistance (image.getPixelAt (x, y), colour) <= tolerance)
                    ++count;

        return count;
    }

    inline ColourScheme scheme (int n)
    {
        ColourScheme s;
        s.select (n);
        return s;
    }

    // An editor stand-in: a root component carrying a look-and-feel of ours
    // in one scheme, with the button font set.
    struct SchemedRoot
    {
        SchemedRoot (int schemeNumber, int width, int height, const EditorImages* images = nullptr)
            : lookAndFeel (images)
        {
            lookAndFeel.getColourScheme().select (schemeNumber);
            lookAndFeel.setButtonFont (makeFont (14.0f));
            root.setSize (width, height);
            lookAndFeel.attachTo (root);
        }

        // The look-and-feel is taken off the whole tree before the children
        // leave it, so that none of them keeps it.
        ~SchemedRoot()
        {
            lookAndFeel.detachFromAll();
            root.removeAllChildren();
        }

        void add (juce::Component& c, juce::Rectangle<int> bounds)
        {
            c.setBounds (bounds);
            root.addAndMakeVisible (c);
        }

        const ColourScheme& colours() const { return lookAndFeel.getColourScheme(); }

        SalviroLookAndFeel lookAndFeel;
        juce::Component root;
    };

    // Runs body (scheme number, mode, text naming both) for every scheme in
    // each of the modes, with the mode's switches set.
    template <typename Body>
    void forEachSchemeAndMode (Body&& body, std::initializer_list<DrawingMode> modes = { flatMode, threeDMode })
    {
        for (int n = 0; n < ColourScheme::numSchemes; ++n)
        {
            for (const auto mode : modes)
            {
                const ScopedDrawingMode scopedMode (mode);
                body (n, mode, "scheme " + std::to_string (n) + ", " + mode.name());
            }
        }
    }

    // A synthetic mouse event at a position inside the component.
    inline juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position,
                                     juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                     int clicks = 1, juce::Point<float> downPosition = { -1.0f, -1.0f })
    {
        const auto now = juce::Time::getCurrentTime();

        if (downPosition.x < 0.0f)
            downPosition = position;

        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &component, &component, now, downPosition, now, clicks,
                                 position != downPosition);
    }

    inline juce::MouseEvent mouseAt (juce::Component& component, float x, float y,
                                     juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                     int clicks = 1)
    {
        return mouseAt (component, { x, y }, mods, clicks);
    }

    inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
    inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
    inline const juce::ModifierKeys noButton {};

    inline juce::File sheetFolder()
    {
        auto folder = juce::File (TYMBA_BINARY_DIR).getChildFile ("widget-sheets");
        folder.createDirectory();
        return folder;
    }

    inline bool savePng (const juce::Image& image, const juce::String& fileName)
    {
        const auto file = sheetFolder().getChildFile (fileName);
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        return out.openedOk() && png.writeImageToStream (image, out);
    }
}
