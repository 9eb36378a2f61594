/*
 * Synthesises tom notes from the slot's knob values. startNote draws the random spreads and fixes
 * the note's coefficients, so it has to run before a block is rendered. renderNextBlock then fills
 * the filtered noise, lets advanceBody step envelopes and phases sample by sample, and sends the
 * mix through finishChannels to writeOutput. A stop with a tail only sets flags, which advanceBody
 * turns into another decay factor; the note ends once the smoothed envelope has fallen to 0.001.
 * The channels keep their own phases, envelopes and filters but share the decay factors.
 */
#include "engine/TomVoice.h"

#include "core/ProcessWide.h"
#include "engine/ThreeBandEq.h"

#include <atomic>
#include <cmath>

namespace
{

    const VoiceParameter tomParameters[] = {
        { kTomDecay, "decay", false, 0.0, true },
        { kTomDecayRandom, "decay random", true, 0.25, true },
        { kTomFm, "FM", true, 0.4, true },
        { kTomFmRandom, "FM random", true, 0.4, true },
        { kTomTune, "tune", true, 0.4, true },
        { kTomTuneRandom, "tune random", true, 0.2, true },
        { kTomDist, "dist", true, 0.0, true },
        { kTomDistType, "dist type", true, 0.02, true },
        { kTomNoise, "noise", true, 0.2, true },
        { kTomPitch, "pitch", false, 0.0, true },
        { kTomStereo, nullptr, true, 0.01, true },
        { kSlotPanParameter, nullptr, true, 0.5, true },
        { kSlotVolumeParameter, nullptr, true, 0.5, true },
    };

    // One atomic counter serves the voices of all threads: the first takes 12345, the second
    // 117074, so no two start from the same seed.
    std::atomic<std::uint32_t> noiseSeeds { 12345 };

    // Brings a phase back into one cycle, negative ones too: 2.25 gives 0.25 and -0.25 gives 0.75.
    inline float wrapUnit (float phase) noexcept
    {
        return phase - std::floor (phase);
    }
}

const VoiceParameterTable& tomParameterTable()
{
    static const VoiceParameterTable table = makeVoiceParameterTable (tomParameters);
    return table;
}

TomVoice::TomVoice (ParamValue* parametersToUse, int slotIndex, std::string nameToUse)
    : BaseVoice (slotIndex, parametersToUse),
      voiceName (std::move (nameToUse)),
      noise (noiseSeeds.fetch_add (104729u))
{
    // Has to be set before the factors below, because k divides by it.
    sampleRate = currentSampleRateFloat.load();
    decayFactor = 1.0f - k (5.0f);
    releaseFactor = 1.0f - k (30.0f);
    fastReleaseFactor = 1.0f - k (100.0f);
    fmDecayFactor = 1.0f - k (15.0f);
    workBuffer.clear();
    noiseBuffer.clear();

    for (auto& unit : distortion)
        unit.setAmount (0.0f);
}

float TomVoice::p (int index) const noexcept
{
    return knobValue (slotParameters[index].load());
}

void TomVoice::setDefaults()
{
    tomParameterTable().writeDefaults (slotParameters);
}

void TomVoice::sampleRateChanged()
{
    for (auto& unit : distortion)
        unit.setAmount (-1.0f);
}

void TomVoice::startNote (int, float velocity, juce::SynthesiserSound*, int)
{
    // Every rate-dependent factor comes from the rate of this note: the
    // host may have changed it since the voice was built.
    const float rate = currentSampleRateFloat.load();
    // The increments and k divide by the rate, so a zero or negative one must not get through.
    sampleRate = rate > 0.0f ? rate : 44100.0f;

    velocityGainForNote = velocityGain (velocity, parameters);
    // Latched for the whole note, so that moving the knob cannot change the channel count while it
    // sounds.
    stereoNote = slotParameters[kTomStereo].load() > 0.0;

    const float tune = p (kTomTune), tuneRandom = p (kTomTuneRandom);

    const auto drawFrequency = [&]
    {
        // The random draw lies in 0..1, so the spread is at most 10% either way and shrinks with
        // the square of its knob. Tune 0.5 without spread gives 32 + 265 * 0.25 = 98.25 Hz; with
        // full spread it lands between about 86 and 112 Hz.
        const float t = tune * (1.0f + tuneRandom * tuneRandom * (0.2f * randomGaussianUnit() - 0.1f));
        return 32.0f + 265.0f * t * t;
    };

    startFrequency[0] = drawFrequency();
    startFrequency[1] = stereoNote ? drawFrequency() : startFrequency[0];

    released = fastReleased = false;

    for (int c = 0; c < 2; ++c)
        envelope[c] = smoothedEnvelope[c] = 1.0f;

    const float fm = p (kTomFm), fmRandom = p (kTomFmRandom);

    if (stereoNote)
    {
        // Makes the stereo spread a little wider than the mono one, yet still zero at knob zero.
        // With both FM knobs at 0.5 the index varies by 9% around 1 here and by 7.5% in mono.
        const float m = juce::jmin (fmRandom + 0.1f, 1.0f);

        for (int c = 0; c < 2; ++c)
            fmIndex[c] = 2.0f * fm * (m * fmRandom * (0.6f * randomGaussianUnit() - 0.3f) + 1.0f);
    }
    else
    {
        fmIndex[0] = fmIndex[1] = 2.0f * fm * (fmRandom * fmRandom * (0.6f * randomGaussianUnit() - 0.3f) + 1.0f);
    }

    updateDecayCoefficient();
    // With both knobs in 0..1 the rate stays between 1.5 and 4.5 Hz, so the factor stays below 1
    // and the modulation fades out.
    fmDecayFactor = 1.0f - k (4.5f - 2.0f * fm - p (kTomDecayRandom));
    releaseFactor = 1.0f - k (30.0f);
    fastReleaseFactor = 1.0f - k (100.0f);

    for (auto& glide : glideCoefficient)
        glide = k (5.0f);

    for (int c = 0; c < 2; ++c)
    {
        const double f = startFrequency[c];

        for (auto& value : phase[c])
            value = 0.0f;

        // The phases start above the pitches advanceBody pulls them to. For f = 100 they glide
        // from 150 to 50 Hz, from 180 to 100 Hz and from 250 to 100 Hz.
        increment[c][0] = (float) (1.5 * f / sampleRate);
        increment[c][1] = (float) (1.8 * f / sampleRate);
        increment[c][2] = (float) (2.5 * f / sampleRate);
        baseIncrement[c] = (float) (f / sampleRate);
    }

    // Both channels get the same tuning, the mean of their frequencies; for a mono note that is
    // simply its own.
    setFilterFrequency (0.5f * (startFrequency[0] + startFrequency[1]));

    for (auto& unit : distortion)
        unit.setAmount (p (kTomDist));

    for (auto& unit : limiter)
        unit.reset();
}

void TomVoice::updateDecayCoefficient()
{
    const float spread = p (kTomDecayRandom);
    const float d = (6.0f - 4.5f * p (kTomDecay)) * (1.0f + spread * spread * (1.5f * randomGaussianUnit() - 0.5f));
    decayFactor = 1.0f - k (d);
}

void TomVoice::setFilterFrequency (float hz)
{
    for (int c = 0; c < 2; ++c)
    {
        outputFilter[c].reset();
        noiseFilter[c].reset();
        // For 100 Hz the output high-pass sits near 91 Hz, and the noise keeps a band from about
        // 67 to 250 Hz.
        outputFilter[c].coefficientB = k (hz / 1.1f);
        noiseFilter[c].coefficientA = k (2.5f * hz);
        noiseFilter[c].coefficientB = k (hz / 1.5f);
    }
}

void TomVoice::stopNote (float, bool allowTailOff)
{
    // The first stop with a tail releases at 30 Hz, the second at 100 Hz,
    // the third (or any without a tail) ends the note.
    if (allowTailOff && ! fastReleased)
    {
        if (released)
            fastReleased = true;
        else
            released = true;

        // The voice stays active here; renderNextBlock clears the note when the tail has died
        // away.
        return;
    }

    fmIndex[0] = fmIndex[1] = 0.0f;
    clearCurrentNote();
}

void TomVoice::advanceBody (int c) noexcept
{
    const float factor = released ? (fastReleased ? fastReleaseFactor : releaseFactor) : decayFactor;

    envelope[c] *= factor;
    // Following the first envelope with the same factor gives a rounded start and a later fall:
    // when envelope is down to 0.37, this one is still at about 0.74.
    smoothedEnvelope[c] = smoothedEnvelope[c] * factor + envelope[c] * (1.0f - factor);
    fmIndex[c] *= fmDecayFactor;

    float* inc = increment[c];
    float* ph = phase[c];
    const float base = baseIncrement[c];

    inc[0] += (0.5f * base - inc[0]) * glideCoefficient[0];
    ph[0] += inc[0];
    inc[2] += (base - inc[2]) * glideCoefficient[2];
    ph[2] += inc[2];
    inc[1] += (base - inc[1]) * glideCoefficient[1];
    // Phases 0 and 2 must have moved already, as their raw ramps, not their sines, modulate this
    // one. With an index of 1 and both ramps at 0.5, the step is 1.75 times its plain size.
    ph[1] += inc[1] * (1.0f + fmIndex[c] * ph[0] + 0.5f * fmIndex[c] * ph[2]);

    // The sine tables clamp a phase instead of repeating it, so it has to be wrapped before it is
    // read.
    for (int i = 0; i < 3; ++i)
        ph[i] = wrapUnit (ph[i]);
}

void TomVoice::renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples)
{
    if (! isVoiceActive() || numSamples <= 0)
        return;

    // The work and noise buffers hold maxBlock samples per channel.
    const int n = juce::jmin (numSamples, maxBlock);
    const int channels = stereoNote ? 2 : 1;
    const float level = p (kTomNoise);
    // Together with the subtraction below, this maps a draw of 0 to -level and one of maxValue to
    // +level.
    const float noiseScale = 2.0f * level / (float) Random15::maxValue;

    for (int c = 0; c < channels; ++c)
    {
        float* noiseSamples = noiseBuffer.getWritePointer (c);

        for (int j = 0; j < n; ++j)
            noiseSamples[j] = uniform() * noiseScale - level;

        noiseFilter[c].lowPass (noiseSamples, n, noiseFilter[c].coefficientA);
        noiseFilter[c].highPass (noiseSamples, n, noiseFilter[c].coefficientB);
    }

    bool finished = false;

    for (int c = 0; c < channels; ++c)
    {
        const float* noiseSamples = noiseBuffer.getReadPointer (c);
        float* work = workBuffer.getWritePointer (c);

        for (int j = 0; j < n; ++j)
        {
            advanceBody (c);

            const float s = smoothedEnvelope[c];
            const float e = envelope[c];
            const float* ph = phase[c];
            // The noise is scaled by s * e * e here and by s again below, so it dies long before
            // the tone: at s = 0.74 and e = 0.37 the tone has 0.74 of its level, the noise about
            // 0.07.
            const float body = 0.8f * saturatedSineOfCycle (ph[2])
                             + 0.3f * sineOfCycle (ph[0])
                             + sineOfCycle (ph[1])
                             + noiseSamples[j] * s * e * e;

            work[j] = body / 1.5f * s * velocityGainForNote;

            if (s <= 0.001f)
                finished = true;
        }
    }

    finishChannels (channels, n);
    writeOutput (output, startSample, n);

    // Cleared only after writeOutput, so the block in which the envelope runs out is still heard
    // in full.
    if (finished)
        clearCurrentNote();
}

void TomVoice::finishChannels (int channels, int numSamples, ThreeBandEq* equalisers, const float* eqKnobs)
{
    const double distType = slotParameters[kTomDistType].load();

    for (int c = 0; c < channels; ++c)
    {
        float* work = workBuffer.getWritePointer (c);
        outputFilter[c].highPass (work, numSamples, outputFilter[c].coefficientB);

        if (equalisers != nullptr && eqKnobs != nullptr)
            equalisers[c].process (work, numSamples, eqKnobs[0], eqKnobs[1], eqKnobs[2]);

        distortion[c].process (work, numSamples, distType);
        // Has to stay last: distortion and equalisers can raise peaks, and this step holds the
        // result within [-1, 1].
        limiter[c].process (work, numSamples, voiceLimiterHold, 0.01f, 0.000625f);
    }
}


// A mono note renders channel 0 only and plays it on both outputs.
void TomVoice::writeOutput (juce::AudioBuffer<float>& output, int startSample, int numSamples)
{
    const int outputs = juce::jmin (2, output.getNumChannels());

    // Adds to the output rather than replacing it, so voices sharing the buffer mix. On a
    // one-channel output a stereo note is heard through channel 0 alone.
    for (int ch = 0; ch < outputs; ++ch)
        output.addFrom (ch, startSample, workBuffer, stereoNote ? ch : 0, 0, numSamples);
}
