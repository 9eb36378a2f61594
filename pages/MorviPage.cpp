/*
 * Lays out two spline editors over play-position markers and passes the length and top-pitch
 * parameters on to the slot's voice. Knob moves and page ticks both end in followLengthAndPitch,
 * which compares the parameters with the values it last handled and acts on a change. The slot,
 * its voice and its curve data are looked up afresh at each use, so the page stores no pointer to
 * them.
 */
#include "pages/MorviPage.h"

#include "engine/DrumSlot.h"
#include "engine/MorviVoice.h"
#include "engine/instruments/MorviInstrument.h"

namespace
{
    const juce::Rectangle<int> amplitudeBounds { 20, 40, 420, 120 };
    const juce::Rectangle<int> pitchBounds { 20, 200, 420, 225 };
}

MorviPage::MorviPage (const PageContext& pageContext, const juce::String& pageName, int slotIndex)
    : CurvePage (pageContext, pageName, slotIndex, "morvi")
{
    const int base = getParameterBase();
    addKnob (10, 460, lengthPosition, "length", 50, 0, false, base);
    addKnob (70, 460, topPitchPosition, "top pitch", 50, 0, false, base);
    placeToneControls (180, 460, { 290, 460 }, { 288, 510 });

    // The editor comes back as the return value and its marker through the reference, since the
    // two are kept in separate members.
    const auto makeCurve = [this] (bool pitch, juce::Rectangle<int> bounds, std::unique_ptr<SamplePositionShower>& marker)
    {
        marker = std::make_unique<SamplePositionShower> ([this] { return findSlot(); });
        marker->setDrawFrame (true);
        marker->setBounds (bounds);
        marker->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (marker.get());
        repaintTimer.addComponent (marker.get());

        // Added after its marker, so that the marker shows through the
        // editor's translucent background.
        auto editor = std::make_unique<SplineOscillatorEditor> ("PitchSplineOscillatorEditor", aggregator,
                                                                [this, pitch] { return findArea (pitch); });
        editor->setBounds (bounds);
        editor->pointsCallback = [this, pitch] (double*)
        {
            // A slot without a voice has nothing to tell; the callback returns true either way.
            if (const auto voice = findVoice())
                voice->curveEdited (pitch);

            return true;
        };
        addAndMakeVisible (editor.get());
        return editor;
    };

    amplitudeEditor = makeCurve (false, amplitudeBounds, amplitudePosition);
    amplitudeEditor->cornerText = [this]
    {
        const auto* params = context.params != nullptr ? context.params + getParameterBase() : nullptr;
        // Without parameters the value counts as 0.0, so the corner still gets a text.
        return lengthText (MorviVoice::lengthSecondsFromValue (params != nullptr ? params[lengthPosition].load() : 0.0));
    };

    pitchEditor = makeCurve (true, pitchBounds, pitchPosition);
    pitchEditor->showPointValues = true;
    pitchEditor->pointValueText = [this] (float f)
    {
        const auto* params = context.params != nullptr ? context.params + getParameterBase() : nullptr;
        return frequencyText (f, MorviVoice::topPitchFromValue (params != nullptr ? params[topPitchPosition].load() : 0.0));
    };

    // Comes after both curves are made, because it repaints the two editors without checking them
    // for null.
    followLengthAndPitch();
    finishBuild();
}

MorviPage::~MorviPage()
{
    // The editors and markers hold callbacks that capture this, so they go here, while the page's
    // members and base class are still whole.
    beginTeardown();
    releaseSharedParts();
    amplitudeEditor.reset();
    pitchEditor.reset();
    amplitudePosition.reset();
    pitchPosition.reset();
}

std::shared_ptr<MorviVoice> MorviPage::findVoice() const
{
    auto* drumSlot = findSlot();
    return drumSlot != nullptr ? drumSlot->getMorviVoice() : nullptr;
}

std::shared_ptr<double> MorviPage::findArea (bool pitch) const
{
    auto* drumSlot = findSlot();
    const auto objects = drumSlot != nullptr ? MorviInstrument::objectsOf (*drumSlot) : nullptr;

    if (objects == nullptr)
        return {};

    // An aliasing shared_ptr: it points at the first value of the chosen curve but shares
    // ownership of the whole object, so the array stays alive as long as the result is held.
    return { objects, pitch ? objects->pitchArea.data() : objects->amplitudeArea.data() };
}

std::string MorviPage::lengthText (float seconds)
{
    // For example, 0.2505 seconds becomes 250.5 and reads "250 ms".
    return std::to_string ((int) (seconds * 1000.0f)) + " ms";
}

std::string MorviPage::frequencyText (float f, float topPitch)
{
    // f runs downwards from the top: with a top pitch of 400, f = 0 reads "400Hz", 0.25 reads
    // "300Hz" and 1 reads "0Hz".
    return std::to_string ((int) ((1.0f - f) * topPitch)) + "Hz";
}

void MorviPage::prepareToClose()
{
    // From here on followLengthAndPitch returns at once.
    closing = true;

    // Disabled and hidden: they report nothing further and their retries stop.
    for (auto* editor : { amplitudeEditor.get(), pitchEditor.get() })
    {
        editor->setEnabled (false);
        editor->setVisible (false);
    }
}

void MorviPage::sliderValueChanged (juce::Slider* slider)
{
    CurvePage::sliderValueChanged (slider);
    followLengthAndPitch();
}

void MorviPage::followLengthAndPitch()
{
    if (context.params == nullptr || closing)
        return;

    const double length = context.params[getParameterBase() + lengthPosition].load();
    const double topPitch = context.params[getParameterBase() + topPitchPosition].load();

    // Comparing doubles exactly works here: an unchanged parameter loads as the very value that
    // was stored.
    if (length == lengthShown && topPitch == topPitchShown)
        return;

    // Stored before the voice is looked up, so a slot without one repaints once per change and not
    // at every tick.
    lengthShown = length;
    topPitchShown = topPitch;

    // The next note has them; the voices' own timer would follow later.
    if (const auto voice = findVoice())
    {
        voice->setLength (MorviVoice::lengthSecondsFromValue (length));
        voice->setMaxPitch ((float) topPitch);
    }

    // The corner text and the point values are worked out from these parameters, so both editors
    // have to redraw.
    amplitudeEditor->repaint();
    pitchEditor->repaint();
}

void MorviPage::applyPageWork()
{
    CurvePage::applyPageWork();

    // Automation and state loads change the two without any knob moving;
    // the two values are compared at every tick.
    followLengthAndPitch();
}

void MorviPage::drawSections (juce::Graphics& g)
{
    drawSectionFrame (g, 10.0f, 10.0f, 440.0f, 430.0f, 5.0f, "amplitude", false, 0.0f);
    drawToneCaptions (g);
    drawSliderCaption (g, -1, "pitch", true, pitchEditor.get());
}
