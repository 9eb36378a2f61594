/*
 * Synthesises one kick note sample by sample and runs it through its effects in place. startNote
 * turns parameters into per-sample coefficients and resets the running state; renderPiece reads
 * the remaining knobs once per piece and advances that state; stopNote only steers the envelope
 * towards zero. The voice frees itself in renderNextBlock, once the envelope has died and the
 * thump player has finished. The thump player is shared with other owners, so detach drops just
 * this voice's reference, after which rendering clears the note.
 */
#include "engine/KalvoVoice.h"

#include "core/ProcessWide.h"
#include "engine/VoiceHelpers.h"

#include <atomic>
#include <cmath>

namespace
{
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    // After a stop the body dies within a few hundred samples. Further stops
    // of a voice that is already dying keep that speed: multiplying again
    // would take the smoothing factor past 2, where the envelope diverges.
    constexpr float stopCoefficientFactor = 25.0f;
    constexpr float maxEnvelopeCoefficient = 0.25f;

    // Seeds are 7919 apart (1, 7920, ...), so voices do not start from the same seed; the atomic
    // lets voices be built on different threads.
    std::atomic<std::uint32_t> noiseSeeds { 1 };

    // Wraps upwards only, 1.3 to 0.3. That is enough because the pitch is never negative and the
    // phase modulation factor stays between 0 and 2.
    float wrapPhase (float phase) noexcept
    {
        return phase >= 1.0f ? phase - std::floor (phase) : phase;
    }
}

KalvoVoice::KalvoVoice (ParamValue* parametersToUse, std::shared_ptr<ThumpPlayer> player, int slotIndex)
    : BaseVoice (slotIndex, parametersToUse),
      thumpPlayer (std::move (player)),
      noise (noiseSeeds.fetch_add (7919u))
{
    distortion.setAmount (p (kDist));
}

float KalvoVoice::p (int index) const noexcept
{
    // Stored documents may carry values outside the knob range; the curves
    // below take roots and powers of them.
    return juce::jlimit (0.0f, 1.0f, (float) slotParameters[index].load());
}

std::shared_ptr<ThumpPlayer> KalvoVoice::getThumpPlayer() const
{
    const juce::ScopedLock sl (lock);
    return thumpPlayer;
}

void KalvoVoice::startNote (int, float velocity, juce::SynthesiserSound*, int)
{
    const juce::ScopedLock sl (lock);

    const float sr = currentSampleRateFloat.load();
    // Latched for the whole note, so increments and fade times computed from it stay consistent if
    // the device rate changes midway.
    sampleRate = sr;

    // The member of the same name hides the base class function, hence the qualifier.
    velocityGain = BaseVoice::velocityGain (velocity, parameters);

    eq.reset();

    // The click is the jump from silence to a sine that starts off zero: at full click the phase
    // is 0.24 cycles, where the sine is already about 0.998.
    bodyPhase = subPhase = 0.24f * p (kClick);

    const float low = p (kEqLow), mid = p (kEqMid), high = p (kEqHigh);

    // Turns the body and noise down as the EQ bands boost. With high at 1 and the others at 0.5
    // the factor is 1 - (1 - 0.5) * 0.5 = 0.75.
    if (juce::jmax (0.9f * high, low, mid) <= 0.5f)
        eqCompensation = 1.0f;
    else
        eqCompensation = 1.0f - (juce::jmax (high, 1.05f * mid, 1.35f * low) - 0.5f) * 0.5f;

    const float kA = frequencyCoefficient (1.0528889f, sr);
    const float kB = frequencyCoefficient (84.73422f, sr);
    const float kC = frequencyCoefficient (739.498f, sr);
    const float kD = frequencyCoefficient (3.510245f, sr);

    // Level and target start equal, so there is no attack ramp.
    envelope = envelopeTarget = 0.93f;
    noiseLow1 = noiseLow2 = 0.0f;
    noiseLevel1 = noiseLevel2 = std::pow (p (kNoiseVolume), 1.5f);
    // Length 0 gives kC and length 1 gives kD. The tiny exponent crowds the range towards kD: 0.3
    // to the power 0.01 is 0.988, so only 1.2% of the distance to kC remains.
    noiseDecay = kC - std::pow (p (kNoiseLength), 0.01f) * (kC - kD);

    const float noiseColour = p (kNoiseColor);
    noiseCoefficient = frequencyCoefficient (50.0f + 9950.0f * noiseColour * noiseColour, sr);

    const float start = p (kStartPitch);
    // Cycles per sample, for 100 to 2500 Hz; 0.35 gives 394 Hz. Every glide stage starts here, so
    // the pitch does not jump at the first sample.
    pitchIncrement = glideOnePole = glide1 = glide2 = glide3 = (100.0f + 2400.0f * start * start) / sr;

    const float time = p (kTime);
    envelopeCoefficient = 0.01f;
    // Fall of the envelope target per sample: 30 per second at time 0, 15.5 at 0.25 and 0.7 at 1.
    decayStep = (30.0f - 29.0f * std::sqrt (time) - juce::jmax (0.0f, time - 0.7f)) / sr;
    // Never below 200, so the sub envelope steps further down can divide by it. Time 0.5 at 44100
    // Hz holds for 2037 samples.
    holdSamples = (int) (sr * time / 12.0f + 200.0f);

    endPitch = (24.0f + 46.0f * p (kEndPitch)) / sr;

    // noteFrequencyAbove works in Hz, so the per-sample pitch is converted there and back.
    if (slotParameters[kLockToNote].load() != 0.0)
    {
        int note = 0;
        endPitch = noteFrequencyAbove (endPitch * sr, note) / sr;
    }

    const float speed = p (kPitchSpeed);
    glideCoefficient = kA + (kB - kA) * speed * speed;
    // Three stages in series lag behind a single one, so they run one to three times faster as the
    // shape rises; shape 0.25 doubles the speed.
    glideCoefficient3 = (2.0f * std::sqrt (p (kPitchShape)) + 1.0f) * glideCoefficient;

    if (thumpPlayer != nullptr)
        thumpPlayer->startNote();

    thumpFadePhase = 0.0f;
    limiter1Gain = limiter2Gain = limiter1Smoothed = 1.0f;
    limiter1Hold = limiter2Hold = 0;

    subActive = (p (kSubMix) > 0.0f || p (kPhaseMod) > 0.0f) && p (kBodyType) > 0.0f;

    const float subShape = p (kSubEnvelope);
    subEnvelopeFloor = 0.0f;

    if (subShape == 0.5f || ! subActive)
    {
        subEnvelope = 1.0f;
        subEnvelopeStep = 0.0f;
    }
    else if (subShape < 0.5f)
    {
        // Rises from the floor. At 0.25 it starts at 0.0625 and gains 0.5 per hold length,
        // reaching 1 after 1.875 holds.
        subEnvelope = subEnvelopeFloor = std::pow (2.0f * subShape, 4.0f);
        subEnvelopeStep = 2.0f / (float) holdSamples / (8.0f * (1.0f - 2.0f * subShape));
    }
    else
    {
        subEnvelope = 1.0f;
        // Falls from 1. At 0.75 it reaches zero as the hold ends, at 1 halfway through the hold.
        subEnvelopeStep = -(1.0f / 6.0f) / (float) holdSamples * 12.0f * (2.0f * subShape - 1.0f);
    }

    distortion.setAmount (p (kDist));
}

// Does not clear the note, even without a tail: the next render sees the dead envelope and clears
// it when the thump has ended too. The first stop raises the coefficient from 0.01 to 0.25 and
// later stops leave it there.
void KalvoVoice::stopNote (float, bool allowTailOff)
{
    const juce::ScopedLock sl (lock);

    if (! allowTailOff)
        envelope = 0.0f;

    envelopeTarget = 0.0f;
    holdSamples = 0;
    envelopeCoefficient = juce::jmin (envelopeCoefficient * stopCoefficientFactor, maxEnvelopeCoefficient);
}

void KalvoVoice::renderNextBlock (juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    const juce::ScopedLock sl (lock);

    if (! isVoiceActive() || numSamples <= 0 || buffer.getNumChannels() == 0)
        return;

    // A voice whose thump player was taken away can never sound again.
    if (thumpPlayer == nullptr)
    {
        clearCurrentNote();
        return;
    }

    float* samples = buffer.getWritePointer (0, startSample);

    // Host blocks can be longer than one piece; they are rendered piece by piece.
    for (int done = 0; done < numSamples; done += maxPiece)
        renderPiece (samples + done, juce::jmin (maxPiece, numSamples - done));

    // Replaces whatever channel 1 held, and the effects work on channel 0 in place, so the buffer
    // must not carry other voices.
    if (buffer.getNumChannels() > 1)
        buffer.copyFrom (1, startSample, buffer, 0, startSample, numSamples);

    // The target hits exactly zero because it is clamped there, while the smoothed envelope only
    // approaches it and needs a threshold.
    if (envelopeTarget == 0.0f && envelope < 1e-5f && thumpPlayer->isFinished())
        clearCurrentNote();
}

void KalvoVoice::renderPiece (float* samples, int count)
{
    // Comes first because the loop adds the body to what is in samples.
    thumpPlayer->render (samples, count);

    constexpr float pi = juce::MathConstants<float>::pi;
    const float fadeStep = pi / (thumpPlayer->getFadeLength() * sampleRate);
    const float sign = slotParameters[kInvertPhase].load() > 0.0 ? -1.0f : 1.0f;
    const float thumpVolume = p (kThumpVolume);
    const float pitchShape = p (kPitchShape);
    const float phaseMod = p (kPhaseMod);
    const float subMix = p (kSubMix);
    // Between 1 and 2, so never a zero divisor: the sub runs between the body's pitch and an
    // octave below it.
    const float subRatio = 2.0f - p (kSubTune);

    for (int i = 0; i < count; ++i)
    {
        // Lets the pitch sag in the tail, by about 97 Hz per second at 44100 Hz; the clamp keeps
        // the oscillators from running backwards.
        if (envelopeTarget < 0.2f)
            endPitch = juce::jmax (0.0f, endPitch - 5e-8f);

        glideOnePole += (endPitch - glideOnePole) * glideCoefficient;
        glide1 += (endPitch - glide1) * glideCoefficient3;
        glide2 += (glide1 - glide2) * glideCoefficient3;
        glide3 += (glide2 - glide3) * glideCoefficient3;
        pitchIncrement = (1.0f - pitchShape) * glideOnePole + pitchShape * glide3;

        const float modulation = subActive ? 1.0f + std::sin (twoPi * subPhase) * phaseMod * subEnvelope : 1.0f;
        bodyPhase = wrapPhase (bodyPhase + pitchIncrement * modulation);

        subEnvelope = juce::jlimit (subEnvelopeFloor, 1.0f, subEnvelope + subEnvelopeStep);
        subPhase = wrapPhase (subPhase + pitchIncrement / subRatio);

        // After the hold the target falls in a straight line, and the envelope follows it through
        // a one-pole smoother that rounds the corner.
        if (--holdSamples <= 0 && envelopeTarget > 0.0f)
            envelopeTarget = juce::jmax (0.0f, envelopeTarget - decayStep);

        envelope += (envelopeTarget - envelope) * envelopeCoefficient;

        float gain = envelope;

        if (thumpFadePhase < pi)
        {
            // Raised-cosine duck: the full thump volume is subtracted at first, half at mid-fade
            // and none at the end. An envelope of 0.93 with volume 0.3 starts at 0.63.
            gain = envelope - (0.5f * std::cos (thumpFadePhase) + 0.5f) * thumpVolume;
            thumpFadePhase += fadeStep;
        }

        const float sub = subActive ? std::sin (twoPi * subPhase) * subMix * subEnvelope * 0.5f : 0.0f;
        float x = (std::sin (twoPi * bodyPhase) + sub) * sign * gain * eqCompensation + samples[i];

        noiseLevel1 -= noiseLevel1 * noiseDecay;
        noiseLevel2 += (noiseLevel1 - noiseLevel2) * noiseDecay;
        float r = (float) noise.next() / 8191.75f - 2.0f;
        // Soft clip that keeps the noise within its level: an r of -2 becomes -0.667.
        r = r / (std::abs (r) + 1.0f) * noiseLevel2;
        // The filter closes as the noise decays, so the burst darkens towards its end.
        noiseCoefficient -= noiseCoefficient * noiseDecay * 0.8f;
        noiseLow1 += (r - noiseLow1) * noiseCoefficient;
        noiseLow2 += (noiseLow1 - noiseLow2) * noiseCoefficient;
        // The difference of the two low-pass stages removes the lows as well, leaving a band
        // around the cutoff.
        const float d = 5.0f * (noiseLow1 - noiseLow2);
        x += d / (std::abs (d) + 1.0f) * eqCompensation * envelope;

        // The EQ runs at half level; the first limiter doubles the signal again.
        samples[i] = 0.5f * x;
    }

    eq.process (samples, count, p (kEqLow), p (kEqMid), p (kEqHigh));
    applyLimiter1 (samples, count);
    distortion.process (samples, count, slotParameters[kDistType].load());
    applyLimiter2 (samples, count);
}

// Holds the gain for the first half of its hold, then recovers slowly, then
// quickly; the gain it applies follows through a smoother, so short peaks
// above the ceiling pass and the distortion and second limiter catch them.
void KalvoVoice::applyLimiter1 (float* samples, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        if (--limiter1Hold <= 0)
            limiter1Gain += (1.0f - limiter1Gain) * 0.008f;
        else if (limiter1Hold < kickLimiterHoldB / 2)
            limiter1Gain += (1.0f - limiter1Gain) * 0.0005f;

        const float y = 2.0f * samples[i];
        const float level = std::abs (y);

        if (level > 0.93f)
        {
            // A level of 2 asks for a gain of 0.5. Levels from 0.93 to 1 ask for more than 1, so
            // they leave the gain alone but still restart the hold.
            limiter1Gain = juce::jmin (limiter1Gain, 1.0f / level);
            limiter1Hold = kickLimiterHoldB;
        }

        limiter1Smoothed += (limiter1Gain - limiter1Smoothed) * 0.008f;
        samples[i] = limiter1Smoothed * y;
    }
}

// Instant attack at a ceiling of 1, so the voice never leaves full scale.
void KalvoVoice::applyLimiter2 (float* samples, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        if (--limiter2Hold <= 0)
            limiter2Gain += (1.0f - limiter2Gain) * 0.01f;
        else if (limiter2Hold < kickLimiterHoldA / 2)
            limiter2Gain += (1.0f - limiter2Gain) * 6.25e-4f;

        const float z = samples[i];
        const float level = std::abs (z);

        // Restarts the hold only when the present gain would let the sample past 1. A level of 2
        // at gain 0.4 changes nothing.
        if (level > 1.0f && limiter2Gain > 1.0f / level)
        {
            limiter2Gain = 1.0f / level;
            limiter2Hold = kickLimiterHoldA;
        }

        samples[i] = limiter2Gain * z * velocityGain;
    }
}

void KalvoVoice::setDefaults()
{
    writeDefaultParameters (slotParameters, slot);

    // getThumpPlayer has released the lock by now, so loading the thump does not hold up
    // rendering.
    if (const auto player = getThumpPlayer())
        player->setThumpByName ("kick_16");
}

void KalvoVoice::writeDefaultParameters (ParamValue* block, int slotIndex)
{
    // Kicks further up the slot list start a little higher, cleaner and
    // with another distortion curve (the curve's choice index is the group).
    const double s = (double) (slotIndex / 4);

    // Integer division puts slots 0 to 3 at s = 0 and 4 to 7 at s = 1, so slot 5 gets start pitch
    // 0.30 and dist 0.15. Parameters not listed, such as kTime, keep what the block holds. The
    // small non-zero kBodyType lets the sub sound as soon as its mix or phase modulation is
    // raised.
    const std::pair<int, double> defaults[] = {
        { kStartPitch, 0.35 - 0.05 * s },
        { kEndPitch, 0.2 },
        { kPitchSpeed, 0.3 + 0.1 * s },
        { kDist, 0.1 + 0.05 * s },
        { kNoiseVolume, 0.05 + 0.05 * s },
        { kNoiseLength, 0.3 },
        { kNoiseColor, 0.1 },
        { kClick, 0.5 - 0.25 * s },
        { kThumpVolume, 0.3 - 0.15 * s },
        { kInvertPhase, 0.0 },
        { kLockToNote, 0.0 },
        { kSubMix, 0.0 },
        { kPhaseMod, 0.0 },
        { kKickVelocity, 0.0 },
        { kDistType, 0.01 * s },
        { kPitchShape, 0.15 * s },
        { kBodyType, 0.01 },
        { kKickSpare, 0.0 },
    };

    for (const auto& [index, value] : defaults)
        block[index] = value;
}

void KalvoVoice::detach()
{
    // Outlives the lock, so if this was the last reference the player is destroyed without the
    // audio thread waiting.
    std::shared_ptr<ThumpPlayer> released;

    {
        const juce::ScopedLock sl (lock);
        released = std::move (thumpPlayer);
        thumpPlayer = nullptr;
    }
}

// Called by the slot on the audio thread, between this voice's renders.
void KalvoVoice::sampleRateChanged()
{
    distortion.setAmount (-1.0f);
}

void KalvoVoice::refreshThumpForOfflineRender()
{
    const auto player = getThumpPlayer();

    if (player == nullptr)
        return;

    player->updateFilter();

    const juce::ScopedLock sl (lock);

    // The lock was free during the filter update, so detach may have run; the player is restarted
    // only if it is still this voice's.
    if (isVoiceActive() && thumpPlayer == player)
        player->startNote();
}
