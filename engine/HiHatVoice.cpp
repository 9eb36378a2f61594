/*
 * Plays a hi-hat note by adding a decaying read of the grain texture to the output and then
 * letting the embedded analog voice add its own layer. A note start takes the texture and resets
 * the envelopes, while setOpen chooses the hold time and the decay rate; the render carries
 * positions, envelopes and hold from one block to the next. The grain layer ends when its texture
 * or its envelope runs out, and the note is given up once the analog layer has stopped too.
 * Because stopping clears the hold, setOpen has to follow any stopNote that makes way for the new
 * note.
 */
#include "engine/HiHatVoice.h"

#include "core/ProcessWide.h"

#include <cmath>

namespace
{
    const VoiceParameter hiHatParameters[] = {
        { kHiHatOpenDecay, "open decay", false, 0.0, true },
        { kHiHatOpenDecayRandom, "o. d. random", false, 0.0, true },
        { kHiHatClosedDecay, "closed decay", false, 0.0, true },
        { kHiHatClosedDecayRandom, "close d. random", false, 0.0, true },
        { kHiHatGrainMix, "grain mix", true, 0.15, true },
        { kHiHatAnalogMix, "analog mix", true, 0.75, true },
        { kHiHatNoiseMix, "noise mix", false, 0.0, true },
        { kHiHatAnalogComplexity, "analog complexity", true, 0.8, true },
        { kHiHatNoise, "noise", true, 0.2, true },
        { kHiHatNoiseColor, "noise color", true, 0.65, true },
        { kHiHatStereo, nullptr, true, 0.01, true },
        { kSlotPanParameter, nullptr, true, 0.5, true },
        { kSlotVolumeParameter, nullptr, true, 0.5, true },
    };
}

const VoiceParameterTable& hiHatParameterTable()
{
    // Built at the first call and shared by later ones; the language makes that first
    // initialisation thread-safe.
    static const VoiceParameterTable table = makeVoiceParameterTable (hiHatParameters);
    return table;
}

HiHatVoice::HiHatVoice (ParamValue* parametersToUse, int slotIndex, std::string nameToUse,
                        std::shared_ptr<GranularBuffer> grains, std::shared_ptr<AnalogHihatBuffer> bank)
    : BaseVoice (slotIndex, parametersToUse),
      voiceName (nameToUse),
      granularBuffer (std::move (grains)),
      analog (parametersToUse, slotIndex, nameToUse, std::move (bank))
{
    // The member is tested, since the argument has been moved from. If no reader is free this
    // stays -1, acquire then gives null and the grain layer ends at its first render.
    if (granularBuffer != nullptr)
        grainReader = granularBuffer->openReader();

    sampleRate = currentSampleRateFloat.load();
    updateSmoothingCoefficients();
}

HiHatVoice::~HiHatVoice()
{
    // After detach the pointer is null, so the reader is not closed a second time.
    if (granularBuffer != nullptr)
        granularBuffer->closeReader (grainReader);
}

float HiHatVoice::p (int index) const noexcept
{
    return knobValue (slotParameters[index].load());
}

void HiHatVoice::setDefaults()
{
    hiHatParameterTable().writeDefaults (slotParameters);
}

void HiHatVoice::detach()
{
    // Dropped first, because the texture is only guaranteed until the reader closes.
    texture = nullptr;

    if (granularBuffer != nullptr)
    {
        granularBuffer->clearFollowers();
        granularBuffer->closeReader (grainReader);
    }

    grainReader = -1;
    granularBuffer.reset();
    analog.releaseBank();
}

void HiHatVoice::updateSmoothingCoefficients()
{
    // Each factor multiplies the envelope once per sample, so a higher frequency means a faster
    // fall.
    holdFactor = 1.0f - k (1.5f);
    // A starting value only: setOpen replaces it with the rate drawn for the note.
    decayFactor = 1.0f - k (5.0f);
    releaseFactor = 1.0f - k (30.0f);
    fastReleaseFactor = 1.0f - k (100.0f);
}

// Called on the audio thread before the slot's next render; the shared bank
// takes its reset at its next render.
void HiHatVoice::sampleRateChanged()
{
    const float rate = currentSampleRateFloat.load();
    // The fallback keeps a rate of 0 from reaching the coefficients and the divisions by the rate.
    sampleRate = rate > 0.0f ? rate : 44100.0f;
    updateSmoothingCoefficients();
    analog.setSampleRate (sampleRate);

    if (const auto bank = analog.getBank())
        bank->requestReset();
}

void HiHatVoice::beginNote (int note, float velocity, juce::SynthesiserSound* sound, int pitchWheel)
{
    // The factors follow the rate of this note: the host may have changed it
    // since the voice was built.
    const float rate = currentSampleRateFloat.load();
    sampleRate = rate > 0.0f ? rate : 44100.0f;
    // The decay factor is left out on purpose of this list of resets: it belongs to setOpen, and a
    // note start does not overwrite it.
    holdFactor = 1.0f - k (1.5f);
    releaseFactor = 1.0f - k (30.0f);
    fastReleaseFactor = 1.0f - k (100.0f);
    analog.setSampleRate (sampleRate);

    texture = granularBuffer != nullptr ? granularBuffer->acquire (grainReader) : nullptr;
    // At a host rate of 48000 Hz each output sample moves 0.91875 texture samples on.
    grainStep = GranularBuffer::textureRate / sampleRate;
    sampleLayerDone = false;

    released = fastReleased = false;

    for (int c = 0; c < 2; ++c)
        envelope[c] = smoothedEnvelope[c] = 1.0f;

    velocityGainForNote = velocityGain (velocity, parameters);
    analog.startNote (note, velocity, sound, pitchWheel);
}

void HiHatVoice::startNote (int note, float velocity, juce::SynthesiserSound* sound, int pitchWheel)
{
    // Must come first: the draw below needs the length of the texture taken here.
    beginNote (note, velocity, sound, pitchWheel);

    // A random start between 256 and 256 + length / 2; a stereo note draws
    // its right channel's start apart.
    const double length = textureLength();
    // The divisor scales the draw to half the length: for 100000 samples a draw midway gives 25000
    // + 256 = 25256. Without a texture the start is 0.
    const auto draw = [&] { return length > 0 ? (int) (rand15() / (Random15::maxValue / (0.5 * length))) + 256 : 0; };

    grainPosition[0] = grainPosition[1] = draw();

    if (slotParameters[kHiHatStereo].load() > 0.0)
        grainPosition[1] = draw();
}

void HiHatVoice::setOpen (bool shouldBeOpen)
{
    open = shouldBeOpen;
    // One draw serves either branch. It is weighted by the square of the random knob, so low
    // settings vary the decay very little and 0 not at all.
    const float spread = 2.5f * randomGaussianUnit() - 0.7f;
    float d;

    if (open)
    {
        const float decay = p (kHiHatOpenDecay), random = p (kHiHatOpenDecayRandom);
        // With decay at 0.5 and 44100 Hz the hold is 2205 samples, or 50 ms. The decay is then 3
        // Hz before the spread; a spread of 0.8 with random at 0.5 makes it 3 * 1.2 = 3.6 Hz.
        holdCounter = (int) (sampleRate * decay / 10.0f);
        d = (4.0f - 2.0f * decay) * (1.0f + spread * random * random);
    }
    else
    {
        const float decay = p (kHiHatClosedDecay), random = p (kHiHatClosedDecayRandom);
        holdCounter = 0;
        // Closed notes fall faster: 10 Hz at decay 0, 7.5 Hz at 0.5 and 5 Hz at 1.
        d = (10.0f - 5.0f * decay) * (1.0f + spread * random * random);
    }

    decayFactor = 1.0f - k (d);
    analog.setOpen (open);
}

void HiHatVoice::hardStop()
{
    holdCounter = 0;

    for (int c = 0; c < 2; ++c)
        envelope[c] = smoothedEnvelope[c] = 1.0f;

    grainPosition[0] = grainPosition[1] = 0.0;
    sampleLayerDone = true;
    analog.stopNote (0.0f, false);
    clearCurrentNote();
}

void HiHatVoice::stopNote (float velocity, bool allowTailOff)
{
    holdCounter = 0;

    // A closed note chokes a ringing open one: 30 Hz, then 100 Hz, then gone.
    if (allowTailOff && ! fastReleased)
    {
        // Tested before released is set, so the first stop only starts the slow release, the
        // second speeds it up and a third falls through to hardStop.
        if (released)
            fastReleased = true;

        released = true;
        analog.stopNote (velocity, true);
        return;
    }

    hardStop();
}

void HiHatVoice::renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples)
{
    if (! isVoiceActive() || numSamples <= 0)
        return;

    renderSampleLayer (output, startSample, numSamples);
    analog.renderNextBlock (output, startSample, numSamples);

    // The embedded analog layer keeps its own playing flag: no synthesiser
    // drives it, so the framework's current note would never be set.
    if (sampleLayerDone && ! analog.isPlaying())
        clearCurrentNote();
}

void HiHatVoice::renderSampleLayer (juce::AudioBuffer<float>& output, int startSample, int numSamples)
{
    if (sampleLayerDone)
        return;

    const int length = textureLength();
    // The channel further on decides for both, so neither reads past the end.
    const double furthest = juce::jmax (grainPosition[0], grainPosition[1]);

    // Output samples the texture still has for both channels; the
    // interpolation reads one past each position.
    int left = 0;

    // With length 1000, position 900 and step 1 this gives 98 + 1 = 99 samples: the last sits at
    // 998 and also reads 999.
    if (length > 0 && furthest >= 0.0 && furthest + 1.0 < length)
        left = (int) ((length - 2 - furthest) / grainStep) + 1;

    const int count = juce::jmin (numSamples, left);

    if (left < numSamples)
        sampleLayerDone = true;

    // This return also covers a missing texture, whose pointer is followed further down.
    if (count <= 0)
    {
        sampleLayerDone = true;
        return;
    }

    const float level = velocityGainForNote * p (kHiHatGrainMix);
    const int startHold = released ? 0 : holdCounter;
    const float afterHold = released ? (fastReleased ? fastReleaseFactor : releaseFactor) : decayFactor;
    const float startFactor = startHold > 0 ? holdFactor : afterHold;
    const float* samples = texture->samples.data();

    // Both channels start from the same hold and factor, so their envelopes switch at the same
    // sample.
    for (int c = 0; c < juce::jmin (2, output.getNumChannels()); ++c)
    {
        float* out = output.getWritePointer (c, startSample);
        float factor = startFactor;
        int hold = startHold;
        const double position = grainPosition[c];

        for (int j = 0; j < count; ++j)
        {
            // The hold is itself a slow 1.5 Hz fall. A count of 3 gives two samples at that rate,
            // and the third already takes the next one.
            if (--hold < 1)
                factor = afterHold;

            envelope[c] *= factor;
            // A one-pole follower of the envelope with the same factor, so it lags behind and
            // falls later.
            smoothedEnvelope[c] = (1.0f - factor) * envelope[c] + smoothedEnvelope[c] * factor;

            // Computed from the span's start rather than summed step by step, so rounding errors
            // do not pile up within a span.
            const double at = position + j * grainStep;
            const int index = (int) at;
            const float fraction = (float) (at - index);
            const float grain = samples[index] + fraction * (samples[index + 1] - samples[index]);

            out[j] += grain * level * (useSmoothedEnvelope ? smoothedEnvelope[c] : envelope[c]);

            // About -66 dB. The smoothed envelope decides even when the plain one is heard; the
            // rest of this span is still rendered, and later ones return at the top.
            if (smoothedEnvelope[c] <= 0.0005f)
                sampleLayerDone = true;
        }
    }

    // The rest of the hold carries over: 2205 less a block of 512 leaves 1693.
    holdCounter = juce::jmax (0, startHold - count);

    for (auto& position : grainPosition)
        position += count * grainStep;
}
