/*
 * Renders a snare from a tuned body, filtered noise, a granular texture and a series of noise
 * claps, on top of what TomVoice provides. startNote takes the texture for the note, draws random
 * grain positions and starts the first clap on both channels. For each block renderNextBlock
 * writes the body into workBuffer, renderClap adds the claps to it, and finishChannels and
 * writeOutput complete the block. Body and claps end independently, and the note is cleared only
 * when both are over.
 */
#include "engine/SnareVoice.h"

#include <cmath>

namespace
{

    const VoiceParameter snareParameters[] = {
        { kTomDecay, "decay", true, 0.25, true },
        { kTomDecayRandom, "decay random", true, 0.25, true },
        { kTomFm, "FM", true, 0.4, true },
        { kTomFmRandom, "FM random", true, 0.4, true },
        { kTomTune, "tune", true, 0.55, true },
        { kTomTuneRandom, "tune random", true, 0.25, true },
        { kTomDist, "dist", true, 0.0, true },
        { kTomDistType, "dist type", true, 0.0, true },
        { kTomNoise, "noise", true, 0.5, true },
        { kTomPitch, "pitch", false, 0.0, true },
        { kSnareClapTone, "clap tone", false, 0.0, true },
        { kSnareRattleNoise, "rattle noise", true, 0.4, true },
        { kSnareGrainLevel, "grain level", false, 0.0, true },
        { kSnareGrain, "grain", false, 0.0, true },
        { kSnareGrainEnvelope, "grain env", false, 0.0, true },
        { kSnareBodyLevel, "body level", true, 0.3, true },
        { kSnareEqLow, "low eq", false, 0.0, true },
        { kSnareEqMid, "mid eq", false, 0.0, true },
        { kSnareEqHigh, "high eq", false, 0.0, true },
        { kTomStereo, nullptr, true, 0.01, true },
        { kSnareClapCount, "nr of claps", false, 0.0, true },
        { kSnareClapLength, "clap length", true, 0.65, true },
        { kSnareClapLengthRandom, "clap l. random", true, 0.25, true },
        { kSnareClapSpacing, "clap spacing", true, 0.25, true },
        { kSnareClapVolume, "clap volume", true, 0.3, true },
        { kSnareClapSpacingRandom, "clap sp. random", true, 0.6, true },
    };

    constexpr float clapDamping = 0.2875000000000001f;
}

// The table is built on the first call and then shared by all callers.
const VoiceParameterTable& snareParameterTable()
{
    static const VoiceParameterTable table = makeVoiceParameterTable (snareParameters);
    return table;
}

// The reader opened here is the one startNote acquires textures through, until detach closes it.
// Without a granular buffer the voice plays with no texture.
SnareVoice::SnareVoice (ParamValue* parametersToUse, int slotIndex, std::shared_ptr<GranularBuffer> grains, std::string nameToUse)
    : TomVoice (parametersToUse, slotIndex, std::move (nameToUse)),
      granularBuffer (std::move (grains))
{
    if (granularBuffer != nullptr)
        grainReader = granularBuffer->openReader();
}

SnareVoice::~SnareVoice()
{
    detach();
}

void SnareVoice::setDefaults()
{
    snareParameterTable().writeDefaults (slotParameters);

    if (granularBuffer != nullptr)
        granularBuffer->setThumpByName ("snare1");
}

void SnareVoice::detach()
{
    // The texture is let go before the reader it was acquired through is closed.
    texture = nullptr;

    if (granularBuffer != nullptr)
    {
        granularBuffer->closeReader (grainReader);
        granularBuffer->clearFollowers();
    }

    grainReader = -1;
}

void SnareVoice::updateDecayCoefficient()
{
    const float spread = p (kTomDecayRandom);
    // The random knob is squared, so low settings vary the decay only slightly. With decay and
    // random both at 0.25 the base is 11.625, and a draw of 0 scales it by 1 - 0.0625 x 0.5 =
    // 0.96875 to about 11.26.
    const float d = (14.0f - 9.5f * p (kTomDecay)) * (1.0f + spread * spread * (1.5f * randomGaussianUnit() - 0.5f));
    decayFactor = 1.0f - k (d);
}

void SnareVoice::setFilterFrequency (float hz)
{
    for (int c = 0; c < 2; ++c)
    {
        outputFilter[c].reset();
        noiseFilter[c].reset();
        outputFilter[c].coefficientB = k (1.4f * hz);
        // The noise band reaches from hz to 80 times hz. The cap takes effect above 250 Hz, since
        // 80 x 250 = 20000.
        noiseFilter[c].coefficientA = k (juce::jmin (80.0f * hz, 20000.0f));
        noiseFilter[c].coefficientB = k (hz);
    }

    setClapBand();
}

// renderClap calls this for each block as well, so a turn of the tone knob is heard during a note.
// The low-pass value runs from 1000 to 3000 and the high-pass value from 30 to 70 as tone goes
// from 0 to 1.
void SnareVoice::setClapBand()
{
    const float tone = p (kSnareClapTone);

    for (auto& band : clapBand)
    {
        band.coefficientA = k (1000.0f + 2000.0f * tone);
        band.coefficientB = k (30.0f + 40.0f * tone);
    }
}

void SnareVoice::startNote (int note, float velocity, juce::SynthesiserSound* sound, int pitchWheel)
{
    TomVoice::startNote (note, velocity, sound, pitchWheel);

    rattleLevel[0] = rattleLevel[1] = 0.0f;
    rattleDecayFactor = 1.0f - k (7.0f);

    // The texture is taken for the whole note: a rebuild meanwhile swaps in
    // a new one for the next note.
    texture = granularBuffer != nullptr ? granularBuffer->acquire (grainReader) : nullptr;
    // Texture samples per output sample: 0.5, for example, when the output rate is twice the
    // texture's rate.
    grainStep = GranularBuffer::textureRate / sampleRate;

    // Each channel draws its own start below. Without a texture, both positions are 0 and are not
    // used for reading.
    const int length = texture != nullptr ? texture->length() : 0;

    // A random start between 256 and 256 + length / 2.
    for (auto& position : grainPosition)
        position = length > 0 ? (int) (uniform() / (Random15::maxValue / (0.5 * length))) + 256 : 0;

    for (auto& unit : eq)
        unit.reset();

    // A knob at 0, 0.5 or 1 gives 1, 3 or 5. These are the claps that follow the one triggered
    // below, so even a knob at 0 makes two hits.
    const int bursts = (int) (4.0f * p (kSnareClapCount) + 1.0f);

    for (int c = 0; c < 2; ++c)
    {
        clapFilter[c].reset();
        clapsLeft[c] = bursts;
        clapsStarted[c] = 0;
        triggerClap (c);
    }
}

void SnareVoice::triggerClap (int c)
{
    // At 48000 Hz and a spacing knob of 0.25 this is 80 + 240 = 320 samples.
    clapSpacing = (int) (sampleRate / 150.0f * p (kSnareClapSpacing) + sampleRate / 200.0f);
    clapEnvelope[c] = 1.0f;

    const float spread = uniform() / (Random15::maxValue / (2.0f * (float) clapSpacing)) - (float) clapSpacing;
    // The wait is twice the spacing, varied by at most 0.9 times the spacing. With a spacing of
    // 320 and a random knob of 0.6 it lies between about 467 and 813 samples.
    clapCountdown[c] = 2.0f * (float) clapSpacing + 0.9f * p (kSnareClapSpacingRandom) * spread;

    // The random term runs from -0.8 to 0.8. A length of 0.65 gives 17.25, and a random knob of
    // 0.25 spreads that from 13.8 to 20.7.
    float h = (40.0f - 35.0f * p (kSnareClapLength)) * (1.0f + p (kSnareClapLengthRandom) * (uniform() / 20479.375f - 0.8f));
    h = juce::jmax (h, 5.0f);

    // The last two claps get a smaller h than the others. This comes after the lower limit of 5,
    // so the final clap can go down to 3.75.
    if (clapsLeft[c] == 1)
        h *= 0.9f;
    else if (clapsLeft[c] == 0)
        h *= 0.75f;

    clapDecay[c] = k (h);
    ++clapsStarted[c];
}

bool SnareVoice::clapsDone() const noexcept
{
    // A mono note runs its claps on channel 0 only.
    for (int c = 0; c < (stereoNote ? 2 : 1); ++c)
        if (clapsLeft[c] > 0 || clapEnvelope[c] > 0.005f)
            return false;

    return true;
}

// Linear interpolation: position 300.25 gives sample 300 plus a quarter of the step to sample 301.
// Nothing is checked here, so the caller must have a texture and ensure that index + 1 lies inside
// it.
float SnareVoice::grainAt (int c, int j) const noexcept
{
    const double position = grainPosition[c] + j * grainStep;
    const int index = (int) position;
    const float fraction = (float) (position - index);
    const float* samples = texture->samples.data();
    return samples[index] + fraction * (samples[index + 1] - samples[index]);
}

void SnareVoice::renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples)
{
    if (! isVoiceActive() || numSamples <= 0)
        return;

    const int n = juce::jmin (numSamples, maxBlock);
    const int channels = stereoNote ? 2 : 1;

    for (int c = 0; c < channels; ++c)
    {
        float* noiseSamples = noiseBuffer.getWritePointer (c);

        for (int j = 0; j < n; ++j)
            noiseSamples[j] = uniform() / 16383.5f - 1.0f;

        noiseFilter[c].lowPass (noiseSamples, n, noiseFilter[c].coefficientA);
        noiseFilter[c].highPass (noiseSamples, n, noiseFilter[c].coefficientB);
    }

    // The body plays only while the texture has samples left for the whole
    // block; the interpolation reads one sample past each position.
    bool grainsLeft = true;

    // From position 1000 with a step of 1, a block of 64 reads up to index 1064, so the texture
    // needs at least 1065 samples. If either channel falls short, the body is left out for the
    // whole block.
    if (texture != nullptr)
        for (int c = 0; c < 2; ++c)
            if ((juce::int64) (grainPosition[c] + (n - 1) * grainStep) + 1 >= texture->length())
                grainsLeft = false;

    bool bodyFinished = ! grainsLeft;

    if (! grainsLeft)
    {
        // Without this the claps would add onto the previous block.
        for (int c = 0; c < 2; ++c)
            workBuffer.clear (c, 0, n);
    }
    else
    {
        const float bodyLevel = p (kSnareBodyLevel);
        const float rattle = 2.0f * p (kSnareRattleNoise);
        const float noiseLevel = p (kTomNoise);
        const float grainEnvelope = p (kSnareGrainEnvelope);
        // The part of the grain level that does not follow the squared envelope: a knob at 0.5
        // leaves 0.25 of it free and 0.75 following.
        const float followShare = grainEnvelope * grainEnvelope;
        const float grainLevel = 1.25f * p (kSnareGrainLevel);
        const float normalise = 1.0f / (0.15f * bodyLevel + 1.35f);

        for (int c = 0; c < channels; ++c)
        {
            const float* noiseSamples = noiseBuffer.getReadPointer (c);
            float* work = workBuffer.getWritePointer (c);

            for (int j = 0; j < n; ++j)
            {
                advanceBody (c);

                const float* ph = phase[c];
                rattleLevel[c] *= rattleDecayFactor;

                const float x = 0.3f * sineOfCycle (ph[0]) + sineOfCycle (ph[1]);

                // The rattle is driven by the body: a peak of x = 1.0 lifts its level to 0.25,
                // which then decays by rattleDecayFactor per sample until a higher peak arrives.
                if (x > 0.75f && x - 0.75f > rattleLevel[c])
                    rattleLevel[c] = x - 0.75f;

                const float body = (0.8f * saturatedSineOfCycle (ph[2]) + x) * bodyLevel;
                const float N = noiseSamples[j];
                const float G = texture != nullptr ? grainAt (c, j) : 0.0f;
                const float s = smoothedEnvelope[c];

                const float y = body
                              + (rattle > 0.0f ? fastTanh (N) * rattle * rattleLevel[c] : 0.0f)
                              + N * noiseLevel * s * s
                              + (1.0f - followShare) * s * s * grainLevel * G
                              + followShare * grainLevel * G;

                // The whole mix is scaled by the envelope once more, so the body falls with s, the
                // noise with its cube, and the free part of the grains still fades out.
                work[j] = y * normalise * s * velocityGainForNote;

                if (s <= 0.001f)
                    bodyFinished = true;
            }
        }

        // grainAt adds the offset within the block itself, so the positions move on only once,
        // after all channels have been read.
        for (auto& position : grainPosition)
            position += n * grainStep;
    }

    // The claps go in before finishChannels, so they pass through the same final stage as the
    // body.
    renderClap (n);

    const float eqKnobs[] = { p (kSnareEqLow), p (kSnareEqMid), p (kSnareEqHigh) };
    finishChannels (channels, n, eq, eqKnobs);
    writeOutput (output, startSample, n);

    // The claps already scheduled still sound after the body has ended.
    if (bodyFinished && clapsDone())
        clearCurrentNote();
}

void SnareVoice::renderClap (int numSamples)
{
    setClapBand();

    const float tone = p (kSnareClapTone);
    const double fc = 2.0 * std::sin (k (800.0f + 1200.0f * tone) * 0.25 * 1.570796);
    const float volume = p (kSnareClapVolume) * 0.7f;

    for (int c = 0; c < (stereoNote ? 2 : 1); ++c)
    {
        float* work = workBuffer.getWritePointer (c);
        const float bandLow = OnePoleFilter::gainFor (clapBand[c].coefficientA);
        const float bandHigh = OnePoleFilter::gainFor (clapBand[c].coefficientB);

        for (int j = 0; j < numSamples; ++j)
        {
            if (clapsLeft[c] > 0 && clapCountdown[c] <= 0.0f)
            {
                // Counted down first, because triggerClap reads clapsLeft to choose the decay of
                // the clap it starts. The test runs per sample, so a clap can begin anywhere in a
                // block.
                --clapsLeft[c];
                triggerClap (c);
            }

            clapEnvelope[c] *= 1.0f - clapDecay[c];
            clapCountdown[c] -= 1.0f;

            // One noise value feeds both the resonant filter and the clap band, whose outputs are
            // summed below.
            const float x = uniform() / 16383.5f - 1.0f;
            const float h = (float) clapFilter[c].process (x, fc, clapDamping);

            const float b = clapBand[c].highPassSample (clapBand[c].lowPassSample (x, bandLow), bandHigh);

            // Added to the body, or to the cleared buffer once the texture has run out.
            work[j] += clapEnvelope[c] * volume * (h + b);
        }
    }
}
