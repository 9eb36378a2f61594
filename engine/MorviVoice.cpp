/*
 * Plays a sine whose pitch and loudness follow two tables baked from drawn curves. The message
 * thread's timer compares the parameters with the current length and bakes through applyLength and
 * reRender; propagate then passes a bake on to the linked voices. On the audio side startNote
 * takes over the baked tables, and renderChunk reads them until the length, the tables or the
 * release ends the note. voiceLock guards the curve pointers, the length and the links, while
 * tickLock lets the timer be shut down for good.
 */
#include "engine/MorviVoice.h"

#include "core/ParameterLayout.h"
#include "core/ProcessWide.h"
#include "engine/VoiceHelpers.h"

#include <algorithm>
#include <cmath>

namespace
{
    const VoiceParameter morviParameters[] = {
        { MorviParameter::kEqLow, "low eq", true, 0.5, true },
        { MorviParameter::kEqMid, "mid eq", true, 0.5, true },
        { MorviParameter::kEqHigh, "high eq", true, 0.5, true },
        { MorviParameter::kDist, "dist", true, 0.0, true },
        { MorviParameter::kDistType, "dist type", true, 0.02, true },
        { MorviParameter::kLength, "length", true, 0.5, true },
        { MorviParameter::kTopPitch, "pitch", false, 0.0, true },
        { MorviParameter::kLockToNote, "lock to note", false, 0.0, true },
        { MorviParameter::kStereo, nullptr, true, 0.01, true },
        { kSlotPanParameter, nullptr, true, 0.5, true },
        { kSlotVolumeParameter, nullptr, true, 0.5, true },
    };
}

// Built on the first call, which C++ makes thread safe; the reference stays valid afterwards.
const VoiceParameterTable& morviParameterTable()
{
    static const VoiceParameterTable table = makeVoiceParameterTable (morviParameters);
    return table;
}

MorviVoice::MorviVoice (ParamValue* parametersToUse, int slotIndex, std::string voiceName)
    : BaseVoice (slotIndex, parametersToUse),
      workBuffer (1, kMaxBlockSize)
{
    name = std::move (voiceName);
    startTimer (timerPeriodMs);
}

MorviVoice::~MorviVoice()
{
    // Delayed callbacks capture this, so they must be gone before the members are destroyed.
    stopTicking();
}

void MorviVoice::stopTicking()
{
    // A tick already running on the message thread finishes first; none
    // starts afterwards.
    const juce::ScopedLock tl (tickLock);
    // A tick that was waiting for tickLock finds this false and returns.
    ticking = false;
    stopTimer();
    clearCallbacks();
}

float MorviVoice::p (int index) const noexcept
{
    return juce::jlimit (0.0f, 1.0f, (float) slotParameters[index].load());
}

// Maps 0 to 1 onto 0.01 to 2 seconds; 0.5 gives 1.005. Non-finite values are caught first, as
// clamping does not remove a NaN, and count as 0.
float MorviVoice::lengthSecondsFromValue (double value) noexcept
{
    const auto x = std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, (float) value) : 0.0f;
    return x * 1.99f + 0.01f;
}

float MorviVoice::topPitchFromValue (double value) noexcept
{
    const auto x = std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, (float) value) : 0.0f;
    // Cubic, so the low pitches get most of the knob: 0.5 gives 2587.5 Hz out of 20000.
    return 100.0f + 19900.0f * x * x * x;
}

// Keeps the pointers rather than copies, so the arrays must stay alive as long as the voice may
// bake. Nothing is baked here; a later reRender reads them.
void MorviVoice::setCurveAreas (double* amplitude, double* pitch)
{
    const juce::ScopedLock vl (voiceLock);
    amplitudeArea = amplitude;
    pitchArea = pitch;
}

// Callers walk this copy without holding voiceLock. Two voices linked to each other would
// otherwise each hold their own lock while waiting for the other's.
std::vector<std::shared_ptr<MorviVoice>> MorviVoice::linkedCopy() const
{
    const juce::ScopedLock vl (voiceLock);
    return linkedVoices;
}

//==============================================================================
void MorviVoice::setLength (float seconds)
{
    applyLength (seconds, false);
}

void MorviVoice::applyLength (float seconds, bool force)
{
    {
        const juce::ScopedLock vl (voiceLock);
        const int samples = juce::jlimit (0, SplineEnvelope::maxLength, (int) (currentSampleRateFloat.load() * seconds));

        // This return also ends the round trip between voices linked in a circle. The sample count
        // is compared too, since the same seconds need a new bake at another rate. Force applies
        // to this voice only; linked ones are called without it.
        if (! force && seconds == lengthInSeconds && samples == lengthInSamples.load())
            return;

        lengthInSeconds = seconds;
        lengthInSamples = samples;
        reRender (Curve::amplitude);
        reRender (Curve::pitch);
    }

    for (auto& other : linkedCopy())
        other->setLength (seconds);
}

void MorviVoice::setMaxPitch (float x)
{
    const float m = topPitchFromValue (x);

    // Stops the recursion among linked voices, as in applyLength. They are passed x rather than Hz
    // because each converts it itself.
    if (m == maxPitch.load())
        return;

    maxPitch = m;

    for (auto& other : linkedCopy())
        other->setMaxPitch (x);
}

// Links one way and tells the voices already linked about the newcomer: if this voice knows b and
// c is added, b learns c as well, but c gets no link back. The duplicate and self checks end the
// recursion.
void MorviVoice::addLinkedVoice (std::shared_ptr<MorviVoice> other)
{
    if (other == nullptr || other.get() == this)
        return;

    {
        const juce::ScopedLock vl (voiceLock);

        if (std::find (linkedVoices.begin(), linkedVoices.end(), other) != linkedVoices.end())
            return;

        linkedVoices.push_back (other);
    }

    for (auto& linked : linkedCopy())
        linked->addLinkedVoice (other);
}

void MorviVoice::reRenderAmplitude()
{
    reRender (Curve::amplitude);
}

void MorviVoice::reRenderPitch()
{
    reRender (Curve::pitch);
}

void MorviVoice::reRender (Curve curve)
{
    // Taken again when applyLength calls with it held, which works because the lock is re-entrant.
    const juce::ScopedLock vl (voiceLock);
    const int length = lengthInSamples.load();
    double* area = curve == Curve::amplitude ? amplitudeArea : pitchArea;
    auto& curveEnvelope = curve == Curve::amplitude ? amplitudeEnvelope : pitchEnvelope;

    if (length <= 0 || area == nullptr)
        return;

    // Queued rather than called directly, because voiceLock is held here and propagate takes the
    // locks of other voices.
    if (curveEnvelope.setCurve (area, length))
        callAfterDelay ([this, curve] { propagate (curve); }, 1, 0);
}

// Holds one voice's lock at a time: the length is copied out before another voice is touched.
void MorviVoice::propagate (Curve curve)
{
    float seconds;

    {
        const juce::ScopedLock vl (voiceLock);
        seconds = lengthInSeconds;
    }

    for (auto& other : linkedCopy())
    {
        bool sameLength;

        {
            const juce::ScopedLock ol (other->voiceLock);
            sameLength = other->lengthInSeconds == seconds;
        }

        // With a different length, setLength bakes both curves there, so a separate bake of this
        // one would be wasted.
        if (sameLength)
            other->reRender (curve);
        else
            other->setLength (seconds);
    }
}

void MorviVoice::curveEdited (bool pitchCurve)
{
    if (pitchCurve)
        callAfterDelay ([this] { reRenderPitch(); }, 1, 1);
    else
        callAfterDelay ([this] { reRenderAmplitude(); }, 1, 2);
}

void MorviVoice::followParameters()
{
    // Reads and clears in one step, so a rate change that arrives during this tick is kept for the
    // next.
    const bool rateChanged = rateChangePending.exchange (false);
    // Forces a bake on every tick until both tables are usable, so a voice whose curve areas are
    // set late still gets its tables.
    const bool neverBaked = ! amplitudeEnvelope.isTableUsable() || ! pitchEnvelope.isTableUsable();

    maxPitch = topPitchFromValue (slotParameters[MorviParameter::kTopPitch].load());
    applyLength (lengthSecondsFromValue (slotParameters[MorviParameter::kLength].load()), rateChanged || neverBaked);
}

void MorviVoice::timerCallback()
{
    const juce::ScopedLock tl (tickLock);

    // Checked under tickLock, so no bake or callback starts once stopTicking has returned.
    if (! ticking)
        return;

    followParameters();
    ExtendedTimer::timerCallback();
}

void MorviVoice::setDefaults()
{
    if (slotParameters == nullptr)
        return;

    morviParameterTable().writeDefaults (slotParameters);
    // Applies the default length at once instead of at the next tick.
    setLength (lengthSecondsFromValue (slotParameters[MorviParameter::kLength].load()));
}

void MorviVoice::detach()
{
    // Must come before voiceLock is taken: a tick takes tickLock and then voiceLock, and the
    // opposite order here could deadlock.
    stopTicking();

    const juce::ScopedLock vl (voiceLock);
    // Voices linked both ways own each other through shared pointers and would never be freed
    // without this.
    linkedVoices.clear();
}

void MorviVoice::sampleRateChanged()
{
    // Audio thread: the coefficients follow at once, the length and the
    // re-bakes on the message thread at the next tick.
    distortion.setAmount (-1.0f);
    eq.reset();

    rateChangePending = true;
}

// Fraction of the note played, or -1 when there is no length to divide by.
float MorviVoice::getPlayPosition() const noexcept
{
    const int length = lengthInSamples.load();
    return length > 0 ? (float) position.load() / (float) length : -1.0f;
}

//==============================================================================
void MorviVoice::startNote (int, float velocity, juce::SynthesiserSound*, int)
{
    velocityGain = BaseVoice::velocityGain (velocity, parameters);
    noteSampleRate = currentSampleRateFloat.load();
    release.start (noteSampleRate);

    distortion.setAmount (p (MorviParameter::kDist));
    phase = 0.0f;

    position = 0;
    maxPitch = topPitchFromValue (slotParameters[MorviParameter::kTopPitch].load());

    // A curve baked since the last note is taken over now; a busy envelope
    // keeps the table it has.
    pitchEnvelope.copyRendered();
    amplitudeEnvelope.copyRendered();

    // Both tables or neither: with one missing the pointers stay null and the first render clears
    // the note. The shorter length bounds the reads from both.
    const bool usable = pitchEnvelope.isTableUsable() && amplitudeEnvelope.isTableUsable();
    notePitchTable = usable ? pitchEnvelope.getTable() : nullptr;
    noteAmplitudeTable = usable ? amplitudeEnvelope.getTable() : nullptr;
    noteTableLength = usable ? juce::jmin (pitchEnvelope.getTableLength(), amplitudeEnvelope.getTableLength()) : 0;
}

void MorviVoice::stopNote (float, bool allowTailOff)
{
    if (release.stop (allowTailOff))
        clearCurrentNote();
}

void MorviVoice::renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples)
{
    if (! isVoiceActive() || numSamples <= 0)
        return;

    if (notePitchTable == nullptr || noteAmplitudeTable == nullptr)
    {
        clearCurrentNote();
        return;
    }

    const auto piece = [this] (float* const* outputs, int channels, int start, int count, bool& ends)
    {
        renderChunk (outputs, channels, start, count, ends);
    };

    // Pieces are limited to the work buffer's size because renderChunk writes its samples there.
    if (renderStereoInPieces (output, startSample, numSamples, workBuffer.getNumSamples(), piece))
        clearCurrentNote();
}

void MorviVoice::renderChunk (float* const* outputs, int outputChannels, int start, int count, bool& ends)
{
    // A length shortened during the note, or longer than the tables it
    // plays, ends the note where either runs out.
    const int length = juce::jmin (lengthInSamples.load(), noteTableLength);
    const int at = position.load();
    const int n = samplesLeftInNote (length, at, count, ends);

    if (n <= 0)
        return;

    // Both channels of a stereo note start from the same phase and follow
    // the same tables through like units, so they are the same: the note is
    // rendered once and written to both, mono or stereo.
    const float increment = maxPitch.load() / noteSampleRate;
    const float* pitchTable = notePitchTable + at;
    const float* amplitudeTable = noteAmplitudeTable + at;
    float* work = workBuffer.getWritePointer (0);
    float ph = phase;

    for (int i = 0; i < n; ++i)
    {
        ph += pitchTable[i] * increment;

        // One correction is enough while a step stays below a whole cycle; 20000 Hz at 44100 Hz is
        // 0.45.
        if (ph > 1.0f)
            ph -= 1.0f;
        else if (ph < 0.0f)
            ph += 1.0f;

        work[i] = std::sin (juce::MathConstants<float>::twoPi * ph);
    }

    // Kept so the next chunk continues the sine without a jump.
    phase = ph;

    juce::FloatVectorOperations::multiply (work, amplitudeTable, n);
    const float s = release.apply (0, work, n, velocityGain);

    // Ends the note when s is tiny although velocity and curve alone would be audible at the
    // chunk's start. A quiet stretch drawn into the curve, say 0.04 at velocity gain 1, does not
    // end it.
    if (s <= 0.001f && velocityGain * amplitudeTable[0] > 0.05f)
        ends = true;

    eq.process (work, n, p (MorviParameter::kEqLow), p (MorviParameter::kEqMid), p (MorviParameter::kEqHigh));
    distortion.process (work, n, slotParameters[MorviParameter::kDistType].load());

    // Adds to the output, so what other voices wrote there is kept.
    for (int c = 0; c < outputChannels; ++c)
        juce::FloatVectorOperations::add (outputs[c] + start, work, n);

    position = at + n;
}
