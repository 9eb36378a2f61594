#pragma once

#include "pages/CurvePage.h"
#include "widgets/SamplePositionShower.h"
#include "widgets/SplineOscillatorEditor.h"

#include <memory>
#include <string>

class MorviVoice;

// The page of a spline-drawn drum slot: the amplitude curve above the pitch
// curve, each over the play position, then the length and top-pitch knobs
// and the tone controls.
//
// Threads: as CurvePage. The length and top pitch reach the slot's voices on
// the message thread, in applyPageWork, from whatever changed their
// parameters (the knobs, automation, a state load).
class MorviPage : public CurvePage
{
public:
    enum Position : int { lengthPosition = 5, topPitchPosition = 6 };

    MorviPage (const PageContext& context, const juce::String& name, int slot);
    ~MorviPage() override;

    void prepareToClose() override;
    void sliderValueChanged (juce::Slider* slider) override;

    // The amplitude editor's corner: the note length in ms, truncated.
    static std::string lengthText (float seconds);
    // A pitch point's value: (1 - f) x the top pitch, truncated, in Hz.
    static std::string frequencyText (float f, float topPitch);

    SplineOscillatorEditor& getAmplitudeEditor() noexcept { return *amplitudeEditor; }
    SplineOscillatorEditor& getPitchEditor() noexcept { return *pitchEditor; }

protected:
    void drawSections (juce::Graphics& g) override;
    void applyPageWork() override;

private:
    std::shared_ptr<MorviVoice> findVoice() const;
    std::shared_ptr<double> findArea (bool pitch) const;
    void followLengthAndPitch();

    double lengthShown = -1.0, topPitchShown = -1.0;
    std::unique_ptr<SamplePositionShower> amplitudePosition, pitchPosition;
    std::unique_ptr<SplineOscillatorEditor> amplitudeEditor, pitchEditor;
};
