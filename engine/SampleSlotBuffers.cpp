/*
 * Turns a sample source into the buffer that a slot's voices play. A request is read and converted
 * with no lock held, stored as the raw loaded sample, then published as a PreparedSample. The
 * curve for the new length is baked afterwards, and onBaked publishes a second buffer with the
 * curve multiplied in. Published buffers wait in pending until a note start moves them to playing,
 * and the buffer replaced there goes to retired, which the next publish frees. A rate change only
 * raises a flag, and the timer then repeats the whole load from the stored record.
 */
#include "engine/SampleSlotBuffers.h"

#include "core/OutsidePaths.h"
#include "core/ProcessWide.h"
#include "engine/EditorPoint.h"
#include "engine/WavReading.h"

#include <cmath>
#include <cstring>

SampleSlotBuffers::SampleSlotBuffers()
{
    // The area holds a valid curve before the first load can ask for a bake of it.
    writeDefaultCurve (curveArea.data());
    envelope.setBakeListener ([this] (const float* table, int length, juce::uint64 generation)
                              { onBaked (table, length, generation); });
    startTimer (100);
}

SampleSlotBuffers::~SampleSlotBuffers()
{
    {
        // A tick already running on the message thread finishes first.
        const juce::ScopedLock tl (tickLock);
        // A tick that was waiting for the lock finds ticking false afterwards and starts no
        // reload.
        ticking = false;
        stopTimer();
    }

    // The listener captures this, so it is removed while the members that onBaked uses still
    // exist.
    envelope.setBakeListener ({});
}

void SampleSlotBuffers::timerCallback()
{
    const juce::ScopedLock tl (tickLock);

    if (ticking)
        applyPendingReload();
}

// For example, 1000 frames at 44100 Hz become floor (1088.4) = 1088 frames at 48000 Hz. A rate of
// zero or less counts as no conversion.
int SampleSlotBuffers::convertedLength (juce::int64 sourceFrames, double sourceRate, double targetRate) noexcept
{
    if (sourceFrames <= 0)
        return 0;

    if (sourceRate <= 0.0 || targetRate <= 0.0 || std::abs (sourceRate - targetRate) < 0.01)
        return (int) juce::jmin ((juce::int64) maxFrames, sourceFrames);

    const double frames = std::floor ((double) sourceFrames * targetRate / sourceRate);
    // The limit is applied in double, before the cast, so a very long source cannot overflow the
    // int.
    return (int) juce::jlimit (0.0, (double) maxFrames, frames);
}

// Works on its arguments alone and fills out only on success, so it needs no lock and a refusal
// leaves nothing half loaded.
SampleLoadResult SampleSlotBuffers::readSample (const ThumpData& source, double targetRate, Converted& out)
{
    if ((source.data == nullptr || source.size <= 0) && source.path.empty())
        return SampleLoadResult::noSource;

    juce::int64 sourceBytes = 0;
    const auto reader = openWavSource (source, sourceBytes);

    // Only a source without bytes can be missingFile. Bytes or an existing file that give no
    // reader are notWav.
    if (reader == nullptr)
        return (source.data == nullptr || source.size <= 0) && ! isOutsideRegularFile (source.path)
                   ? SampleLoadResult::missingFile
                   : SampleLoadResult::notWav;

    if (reader->numChannels == 0 || reader->bitsPerSample == 0)
        return SampleLoadResult::damaged;

    const double sourceRate = reader->sampleRate;

    // Written as a negated range so that a NaN rate, which fails every comparison, is refused too.
    if (! (sourceRate >= lowestRate && sourceRate <= highestRate))
        return SampleLoadResult::unsupportedRate;

    if (reader->lengthInSamples <= 0)
        return SampleLoadResult::empty;

    // A header that claims more than the source holds names a damaged or cut
    // file; reading it would only give silence past its end.
    if (reader->lengthInSamples > sourceBytes / wavBytesPerFrame (*reader))
        return SampleLoadResult::truncated;

    const bool sameRate = std::abs (sourceRate - targetRate) < 0.01;
    const int frames = convertedLength (reader->lengthInSamples, sourceRate, targetRate);

    // A very short source can round down to nothing: one frame at 96000 Hz gives floor (0.5) = 0
    // frames at 48000 Hz.
    if (frames <= 0)
        return SampleLoadResult::empty;

    // Only the source frames that the converted length reaches are read.
    const auto lastSource = sameRate ? (juce::int64) frames - 1
                                     : (juce::int64) std::floor ((double) (frames - 1) * sourceRate / targetRate);
    // With 1088 result frames from 1000 at 44100 to 48000 Hz, the last one needs source frame
    // floor (998.7) = 998, so 999 frames are read.
    const int sourceFrames = (int) juce::jmin (reader->lengthInSamples, lastSource + 1);
    // Channels after the second are ignored.
    const int channels = (int) juce::jmin (2u, reader->numChannels);

    juce::AudioBuffer<float> raw (channels, sourceFrames);

    if (! reader->read (&raw, 0, sourceFrames, 0, true, channels > 1))
        return SampleLoadResult::damaged;

    auto audio = std::make_shared<juce::AudioBuffer<float>> (channels, frames);

    for (int c = 0; c < channels; ++c)
    {
        const float* in = raw.getReadPointer (c);
        float* converted = audio->getWritePointer (c);

        if (sameRate)
        {
            juce::FloatVectorOperations::copy (converted, in, frames);
            continue;
        }

        for (int i = 0; i < frames; ++i)
        {
            const auto from = (int) std::floor ((double) i * sourceRate / targetRate);
            // The index stays on the last frame read, even if rounding in the two divisions
            // differs.
            converted[i] = in[juce::jmin (from, sourceFrames - 1)];
        }
    }

    out.audio = std::move (audio);
    out.frames = frames;
    out.channels = channels;
    return SampleLoadResult::loaded;
}

namespace
{
    // Name and path alone would take every embedded sample of a document,
    // which has neither, for the one loaded before: the bytes count too.
    bool isSameSample (const ThumpData& a, const ThumpData& b)
    {
        if (a.name != b.name || a.path != b.path)
            return false;

        const bool aHasData = a.data != nullptr && a.size > 0;
        const bool bHasData = b.data != nullptr && b.size > 0;

        if (aHasData != bHasData)
            return false;

        // Without bytes, equal name and path are enough. The file itself is not compared, so a
        // file whose content changed on disk needs force.
        return ! aHasData || (a.size == b.size && std::memcmp (a.data, b.data, (size_t) a.size) == 0);
    }
}

SampleLoadResult SampleSlotBuffers::setSample (const ThumpData& newSample, bool force)
{
    {
        const juce::ScopedLock sl (stateLock);

        if (! force && hasSample && isSameSample (newSample, sample))
            return SampleLoadResult::unchanged;
    }

    // Read and converted without any lock: the audio thread never waits for a file.
    Converted converted;
    const auto result = readSample (newSample, (double) currentSampleRateFloat.load(), converted);

    if (result != SampleLoadResult::loaded)
        return result;

    int frames = 0;

    {
        // Record, raw buffer and curve table change under one lock, so a getter or a bake result
        // never meets a mix of two samples.
        const juce::ScopedLock sl (stateLock);
        sample = newSample;
        loaded = std::move (converted);
        hasSample = true;
        // The old table belongs to the previous sample. Until onBaked brings a new one, the raw
        // sample is what gets published.
        curveTable.reset();
        frames = loaded.frames;
        publish (buildPlaybackLocked());
    }

    // The curve for the new length, at once; its result reaches onBaked,
    // which applies it.
    envelope.setCurveNow (curveArea.data(), frames);
    return SampleLoadResult::loaded;
}

SampleLoadResult SampleSlotBuffers::loadSampleFile (const std::string& path)
{
    return setSample (ThumpData (nullptr, 0, {}, path), false);
}

void SampleSlotBuffers::applyPendingReload()
{
    // The flag is cleared before the work, so a request that arrives during the reload stays set
    // for the next tick.
    if (! reloadPending.exchange (false))
        return;

    ThumpData current;

    {
        const juce::ScopedLock sl (stateLock);

        if (! hasSample)
            return;

        current = sample;
    }

    // Forced, because the record is the loaded one and would otherwise count as unchanged. If the
    // source can no longer be read, the earlier conversion stays in use.
    setSample (current, true);
}

void SampleSlotBuffers::setEnvelopeEnabled (bool on)
{
    const juce::ScopedLock sl (stateLock);

    if (on == envelopeEnabled)
        return;

    envelopeEnabled = on;

    // The curve table is kept while the envelope is off, so switching it on again needs no new
    // bake.
    if (hasSample)
        publish (buildPlaybackLocked());
}

bool SampleSlotBuffers::isEnvelopeEnabled() const
{
    const juce::ScopedLock sl (stateLock);
    return envelopeEnabled;
}

bool SampleSlotBuffers::curveChanged (bool now)
{
    int frames = 0;

    {
        const juce::ScopedLock sl (stateLock);
        frames = hasSample ? loaded.frames : 0;
    }

    if (frames <= 0)
        return false;

    if (now)
        envelope.setCurveNow (curveArea.data(), frames);
    else
        envelope.setCurve (curveArea.data(), frames);

    return true;
}

void SampleSlotBuffers::onBaked (const float* table, int length, juce::uint64 generation)
{
    const juce::ScopedLock sl (stateLock);

    // A result older than one applied already, or baked for another sample's
    // length, is dropped.
    if (generation < curveGeneration || ! hasSample || length != loaded.frames)
        return;

    curveGeneration = generation;
    // The table is copied, so later playback builds do not depend on the envelope's memory. It is
    // stored even while the envelope is off.
    curveTable = std::make_shared<const std::vector<float>> (table, table + length);

    if (envelopeEnabled)
        publish (buildPlaybackLocked());
}

// The caller holds stateLock and has a sample loaded.
std::shared_ptr<const PreparedSample> SampleSlotBuffers::buildPlaybackLocked() const
{
    auto prepared = std::make_shared<PreparedSample>();
    prepared->frames = loaded.frames;
    prepared->channels = loaded.channels;

    const bool curved = envelopeEnabled && curveTable != nullptr && (int) curveTable->size() == loaded.frames;

    if (! curved)
    {
        // Without a curve (switched off, or not baked yet) the raw sample plays.
        prepared->audio = loaded.audio;
        return prepared;
    }

    // The curve is multiplied into a copy. The loaded buffer stays raw, so a later curve never
    // lands on top of an earlier one.
    auto audio = std::make_shared<juce::AudioBuffer<float>> (*loaded.audio);

    for (int c = 0; c < audio->getNumChannels(); ++c)
        juce::FloatVectorOperations::multiply (audio->getWritePointer (c), curveTable->data(), loaded.frames);

    prepared->audio = std::move (audio);
    return prepared;
}

void SampleSlotBuffers::publish (std::shared_ptr<const PreparedSample> next)
{
    // Declared outside the inner block, so the buffers are freed after handoverLock is released
    // and a note start is not turned away meanwhile.
    std::shared_ptr<const PreparedSample> replaced, released;

    {
        const juce::ScopedLock hl (handoverLock);
        replaced = std::move (pending);
        released = std::move (retired);
        pending = std::move (next);
    }

    // The buffers that nothing plays any more are freed here, off the audio thread.
}

// When the try fails, the voices keep the buffer they have, and the new one is taken at a later
// note start.
void SampleSlotBuffers::takeHandedOver() noexcept
{
    const juce::ScopedTryLock hl (handoverLock);

    // The buffer it replaces waits in retired until the next hand-over frees
    // it; while one still waits, the new one waits too.
    if (! hl.isLocked() || pending == nullptr || retired != nullptr)
        return;

    // The order keeps the audio thread from freeing memory. With A playing and B pending, A moves
    // to retired before B takes its place, and the next publish releases A.
    retired = std::move (playing);
    playing = std::move (pending);
    live = playing.get();
}

ThumpData SampleSlotBuffers::getSample() const
{
    const juce::ScopedLock sl (stateLock);
    return sample;
}

bool SampleSlotBuffers::isLoaded() const
{
    const juce::ScopedLock sl (stateLock);
    return hasSample;
}

int SampleSlotBuffers::getFrameCount() const
{
    const juce::ScopedLock sl (stateLock);
    return hasSample ? loaded.frames : 0;
}

int SampleSlotBuffers::getChannelCount() const
{
    const juce::ScopedLock sl (stateLock);
    return loaded.channels;
}

// The raw conversion without the curve, null before the first load. A holder keeps it valid after
// another sample has replaced it.
std::shared_ptr<const juce::AudioBuffer<float>> SampleSlotBuffers::getLoadedBuffer() const
{
    const juce::ScopedLock sl (stateLock);
    return loaded.audio;
}
