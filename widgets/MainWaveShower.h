#pragma once

#include "widgets/Colorable.h"
#include "widgets/ExclusiveFileChooser.h"
#include "widgets/KickWavExport.h"

#include <functional>
#include <memory>

class DrumSlot;

// The kick display: the slot's rendered kick with its length in ms, and a
// context menu that saves the kick as a 16-bit WAV file.
//
// The samples are copied out of the kick buffer under kickBufferLock and
// written on the message thread, so neither the audio thread nor the render
// thread waits for the file. A typed name without ".wav" gets it, an
// existing file is replaced only after the user agreed and only by a
// complete file, and a failure is told to the user.
// Threads: message thread; onEvent (from Colorable) on any thread.
class MainWaveShower : public Colorable,
                     private juce::Timer
{
public:
    // Finds the slot shown; may return null (no engine yet).
    using SlotLookup = std::function<DrumSlot* ()>;

    MainWaveShower (const juce::String& widgetName, std::shared_ptr<EventAggregator> bus, SlotLookup slotLookup);
    ~MainWaveShower() override;

    // Set by the owning page while it closes: a stopped display paints nothing.
    void setStopped (bool shouldStop) noexcept { stopped = shouldStop; }
    bool isStopped() const noexcept { return stopped; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;

    virtual void showSaveMenu();
    void showSaveDialog();

    // The steps after the dialog, for a file the user chose: the extension,
    // the question before an existing file is replaced, the export and its
    // report. The question and the report go through the two hooks below.
    void saveToChosenFile (const juce::File& chosen);

    // Copies the finished render and writes it; fails without touching the
    // file while there is no finished render.
    juce::Result exportKickTo (const juce::File& target);

    // How the user is asked before a file is replaced (answer true to
    // replace), and how a failure is told; tests answer them directly.
    std::function<void (const juce::File&, std::function<void (bool)>)> askToReplace;
    std::function<void (const juce::String&)> reportFailure;

    // The text in the top right corner: the whole milliseconds of a kick of
    // length samples at rate, followed by "ms".
    static juce::String lengthText (int length, double rate);

    static constexpr juce::uint32 backgroundColour = 0x64646464;
    static constexpr juce::uint32 haloColour = 0x40dcf0ff;
    static constexpr juce::uint32 lineColour = 0xffdcf0ff;
    static constexpr juce::uint32 textColour = 0x80dcf0ff;

protected:
    SlotLookup findSlot;

private:
    // One repaint a little later, for data that is not ready yet.
    void retryPaintSoon();
    void timerCallback() override;

    bool stopped = false;
    ExclusiveFileChooser saveChooser;
};
