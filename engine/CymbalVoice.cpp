/*
 * Turns the hi-hat voice into a cymbal by replacing its defaults and its note start. One parameter
 * table, built on first use, writes the slot's defaults; startNote reads its values back from the
 * slot's block once beginNote has run. The hold and decay it works out go to this voice's own
 * fields and to the analog layer alike, so both layers fade together.
 */
#include "engine/CymbalVoice.h"

namespace
{
    const VoiceParameter cymbalParameters[] = {
        { kCymbalDecay, "decay", false, 0.0, true },
        { kCymbalDecayRandom, "decay random", false, 0.0, true },
        { kHiHatGrainMix, "grain mix", true, 0.15, true },
        { kHiHatAnalogMix, "analog mix", false, 0.0, true },
        { kHiHatNoiseMix, "noise mix", false, 0.0, true },
        { kHiHatAnalogComplexity, "analog complexity", true, 0.8, true },
        { kHiHatNoise, "noise", true, 0.2, true },
        { kHiHatNoiseColor, "noise color", true, 0.75, true },
        { kHiHatStereo, nullptr, true, 0.01, true },
        { kSlotPanParameter, nullptr, true, 0.5, true },
        { kSlotVolumeParameter, nullptr, true, 0.5, true },
    };
}

const VoiceParameterTable& cymbalParameterTable()
{
    static const VoiceParameterTable table = makeVoiceParameterTable (cymbalParameters);
    return table;
}

void CymbalVoice::setDefaults()
{
    cymbalParameterTable().writeDefaults (slotParameters);

    if (granularBuffer != nullptr)
        granularBuffer->setThumpByName ("cymbal2");
}

void CymbalVoice::startNote (int note, float velocity, juce::SynthesiserSound* sound, int pitchWheel)
{
    beginNote (note, velocity, sound, pitchWheel);

    // One draw sets the hold and decay of both layers.
    const float decay = p (kCymbalDecay), random = p (kCymbalDecayRandom);
    // A tenth of the decay value, in seconds: 0.5 at 44100 Hz holds for 2205 samples.
    holdCounter = (int) (sampleRate * decay / 10.0f);
    // With random at 0 the first bracket is 1, so d depends on decay alone: 2.0 at decay 0, 0.5 at
    // decay 1.
    const float d = (1.0f + random * random * (2.5f * randomGaussianUnit() - 0.7f)) * (2.0f - 1.5f * decay);
    decayFactor = 1.0f - k (d);

    analog.setHoldAndDecay (holdCounter, decayFactor);

    if (const auto bank = analog.getBank())
        bank->setCymbalMode (true);

    // The cymbal's texture starts near its beginning: 256 to 512.
    const auto draw = [this] { return textureLength() > 0 ? (int) (rand15() / 127.99609) + 256 : 0; };
    // Both channels share this draw; only a stereo amount above 0 gives the second one its own.
    grainPosition[0] = grainPosition[1] = draw();

    if (slotParameters[kHiHatStereo].load() > 0.0)
        grainPosition[1] = draw();

    useSmoothedEnvelope = true;
    analog.setUseSmoothedEnvelope (true);
}
