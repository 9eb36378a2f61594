#pragma once

#include "widgets/ColourScheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <vector>

struct EditorImages;

// The editor's look-and-feel: it holds the active colour scheme that every
// Colorable reads, the editor's fonts and a pointer to its images, and draws
// the framework's knobs, sliders, buttons, tick boxes, text field outlines,
// popup menu texts and table headers. The process-wide drawShadows ("3d
// look") and thinLineKnobs switches change the drawing.
//
// One per editor window, installed on the editor with attachTo (never as the
// desktop's default, which a second editor would take over and then destroy),
// and taken off every component that still uses it before it goes.
// Message thread only.
class SalviroLookAndFeel : public juce::LookAndFeel_V3
{
public:
    // The images are not owned and may be null (no textures are drawn then).
    explicit SalviroLookAndFeel (const EditorImages* images = nullptr);
    ~SalviroLookAndFeel() override;

    ColourScheme& getColourScheme() noexcept { return colourScheme; }
    const ColourScheme& getColourScheme() const noexcept { return colourScheme; }
    const EditorImages* getImages() const noexcept { return images; }

    // The editor's fonts of 17, 14 and 9 pixels; the button font draws the
    // framework's buttons, toggle buttons and popup menus.
    void setLargeFont (std::shared_ptr<juce::Font> font) { largeFont = std::move (font); }
    void setButtonFont (std::shared_ptr<juce::Font> font) { buttonFont = std::move (font); }
    void setSmallFont (std::shared_ptr<juce::Font> font) { smallFont = std::move (font); }
    std::shared_ptr<juce::Font> getLargeFont() const { return largeFont; }
    std::shared_ptr<juce::Font> getButtonFont() const { return buttonFont; }
    std::shared_ptr<juce::Font> getSmallFont() const { return smallFont; }

    // Makes this the look-and-feel of root and everything inside it.
    void attachTo (juce::Component& root);

    // Takes this look-and-feel off every component that uses it: the trees it
    // was attached to and the desktop's windows (open popup menus). They fall
    // back to the framework's default. The destructor calls it.
    void detachFromAll();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isMouseOver, bool isDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isMouseOver, bool isDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isMouseOver, bool isDown) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h,
                      bool ticked, bool isEnabled, bool isMouseOver, bool isDown) override;

    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    juce::Font getPopupMenuFont() override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float proportion, float startAngle, float endAngle, juce::Slider&) override;

    void drawTableHeaderBackground (juce::Graphics&, juce::TableHeaderComponent&) override;
    void drawTableHeaderColumn (juce::Graphics&, juce::TableHeaderComponent&, const juce::String& columnName,
                                int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                                int columnFlags) override;

private:
    juce::Colour colour (int role) const { return colourScheme[role]; }
    void detachFromTree (juce::Component& component);
    const juce::Image& knobTextureAt (int diameter);

    ColourScheme colourScheme;
    const EditorImages* images = nullptr;
    std::shared_ptr<juce::Font> largeFont, buttonFont, smallFont;
    std::vector<juce::Component::SafePointer<juce::Component>> attachedRoots;
    std::map<int, juce::Image> scaledKnobTextures;

    JUCE_DECLARE_NON_COPYABLE (SalviroLookAndFeel)
};
