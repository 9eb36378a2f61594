/*
 * Builds the knobs, sliders and distortion chooser of one bus block from a single static table in
 * which every row names the block it belongs to. The constructor empties the widget tables, then
 * layoutControls walks the table and places the rows whose block equals the panel's slot. Painting
 * adds only the EQ captions of the main bus and waits for layoutDone, because those captions refer
 * to sliders that must exist first.
 */
#include "pages/MixerGroup.h"

#include "pages/SettingsCorner.h"

#include "core/ParameterLayout.h"
#include "engine/Distortion.h"

namespace
{
enum class Kind { knob, slider, choice };

struct PanelWidget
{
    int block;
    // Offset inside the block, not an absolute parameter index; the block's base is handed to the
    // place functions separately. That is why the veloc. row subtracts blockStart (kMainBusBlock)
    // from an index that counts from the start of all parameters.
    int position;
    Kind kind;
    const char* caption;
    // Pixels from the panel's own top left corner. Group 1 puts drive at 30 and limiter at 202,
    // group 2 puts limiter at 30 and drive at 202.
    int x, y;
    bool bipolar;
};

// The two group panels mirror each other.
const PanelWidget panelWidgets[] = {
    { kGroup1Block, kBusDrive, Kind::knob, "drive", 30, 4, true },
    { kGroup1Block, kBusDist, Kind::knob, "dist", 73, 4, false },
    { kGroup1Block, kBusEchoSend, Kind::knob, "echo", 116, 4, false },
    { kGroup1Block, kBusReverbSend, Kind::knob, "reverb", 159, 4, false },
    { kGroup1Block, kBusLimiter, Kind::knob, "limiter", 202, 4, false },
    { kGroup1Block, kBusDistType, Kind::choice, "", 66, 33, false },

    { kGroup2Block, kBusDrive, Kind::knob, "drive", 202, 4, true },
    { kGroup2Block, kBusDist, Kind::knob, "dist", 159, 4, false },
    { kGroup2Block, kBusEchoSend, Kind::knob, "echo", 116, 4, false },
    { kGroup2Block, kBusReverbSend, Kind::knob, "reverb", 73, 4, false },
    { kGroup2Block, kBusLimiter, Kind::knob, "limiter", 30, 4, false },
    { kGroup2Block, kBusDistType, Kind::choice, "", 152, 33, false },

    { kMainBusBlock, kBusEqLow, Kind::slider, "kGroupEqLow", 40, 11, true },
    { kMainBusBlock, kBusEqMid, Kind::slider, "kGroupEqMid", 40, 21, true },
    { kMainBusBlock, kBusEqHigh, Kind::slider, "kGroupEqHigh", 40, 31, true },
    { kMainBusBlock, kBusDist, Kind::knob, "dist", 151, 4, false },
    { kMainBusBlock, kBusCompressor, Kind::knob, "comp.", 194, 4, false },
    { kMainBusBlock, kBusLimiter, Kind::knob, "limiter", 237, 4, false },
    { kMainBusBlock, kBusDistType, Kind::choice, "", 141, 33, false },
    { kMainBusBlock, kVelocitySensitivityIndex - blockStart (kMainBusBlock), Kind::knob, "veloc.", 280, 4, false },

    { kReverbBlock, kReverbSize, Kind::knob, "size", 30, 4, false },
    { kReverbBlock, kReverbColour, Kind::knob, "color", 73, 4, true },
    { kReverbBlock, kReverbGate, Kind::knob, "gate", 116, 4, false },
    { kReverbBlock, kReverbDucking, Kind::knob, "ducking", 159, 4, false },

    { kEchoBlock, kEchoFeedback, Kind::knob, "feedback", 30, 4, false },
    { kEchoBlock, kEchoTime, Kind::knob, "time", 73, 4, false },
    { kEchoBlock, kEchoColour, Kind::knob, "color", 116, 4, false },
    { kEchoBlock, kEchoStereo, Kind::knob, "stereo", 159, 4, false },
};

std::vector<juce::String> distortionTexts()
{
    std::vector<juce::String> texts;

    for (const auto& text : distortionTypeNames())
        texts.push_back (text);

    return texts;
}
} // namespace

MixerGroup::MixerGroup (const PageContext& pageContext, int block)
    : SectionPage (pageContext, "MixerGroup", block)
{
    name = "MixerGroup";
    clearWidgetTables();
    // Virtual, but called from a constructor, so this class's version runs even in a derived
    // panel.
    layoutControls();

    if (aggregator != nullptr)
        aggregator->subscribe (kEventRefreshGui, this);

    setOpaque (false);
    setBufferedToImage (true);
}

MixerGroup::~MixerGroup()
{
    beginTeardown();
}

void MixerGroup::layoutControls()
{
    const int base = getParameterBase();
    const auto texts = distortionTexts();

    for (const auto& widget : panelWidgets)
    {
        // The rows of all five blocks share one table; a block without rows would leave the panel
        // empty.
        if (widget.block != slot)
            continue;

        switch (widget.kind)
        {
            case Kind::knob:
                placeKnob (widget.x, widget.y, widget.position, widget.caption, 30, 0, widget.bipolar, base);
                break;
            case Kind::slider:
                placeSlider (widget.x, widget.y, widget.position, widget.caption, widget.bipolar, 0, 100, base);
                break;
            case Kind::choice:
                // The chooser gets its final size of 48 by 11 here; a null result is skipped.
                if (auto* choice = placeMultiChoice (widget.x, widget.y, 48, widget.position, texts, texts, base))
                    choice->setSize (48, 11);
                break;
        }
    }

    repaint();
    layoutDone = true;
}

void MixerGroup::paint (juce::Graphics& g)
{
    // The mixer page draws the frames; only the main panel labels its EQ.
    if (slot != kMainBusBlock || ! layoutDone)
        return;

    drawSliderCaption (g, kBusEqLow, "warm eq", false, nullptr);
    drawSliderLabel (g, kBusEqLow, "l");
    drawSliderLabel (g, kBusEqMid, "m");
    drawSliderLabel (g, kBusEqHigh, "h");
}

void MixerGroup::mouseDown (const juce::MouseEvent& e)
{
    // A panel opens the settings only by modifier; the corner that also opens them belongs to
    // MixerPage.
    if (SettingsCorner::hasSettingsModifier (e.mods))
        showSettingsMenu();

    if (auto* parent = getParentComponent())
        parent->repaint();
}
