#include "engine/KalvoSynthesizer.h"

// Until the step player is built, sequencer mode triggers nothing: the slots
// keep sounding out and MIDI notes no longer play them.
void KalvoSynthesizer::renderSequencerBlock (juce::AudioBuffer<float>& output, juce::MidiBuffer&, int numSamples)
{
    renderSlots (output, 0, numSamples);
}
