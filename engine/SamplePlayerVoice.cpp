/*
 * Plays a slot's sample once per note, from its first frame to its last, and adds it to the
 * output. The sample lives in a shared buffers object, to which the loading and query methods
 * forward; after detach that pointer is null and they return fallbacks instead. startNote rewinds,
 * resets the per-channel processors and takes over newly prepared data. renderNextBlock then
 * fetches the current sample and has renderChunk process it piece by piece through release, EQ and
 * distortion, until the sample or the release runs out.
 */
#include "engine/SamplePlayerVoice.h"

#include "core/ParameterLayout.h"
#include "core/ProcessWide.h"
#include "engine/VoiceHelpers.h"

namespace
{
    const VoiceParameter samplePlayerParameters[] = {
        { SamplePlayerParameter::kEqLow, "low eq", true, 0.5, true },
        { SamplePlayerParameter::kEqMid, "mid eq", true, 0.5, true },
        { SamplePlayerParameter::kEqHigh, "high eq", true, 0.5, true },
        { SamplePlayerParameter::kDist, "dist", true, 0.0, true },
        { SamplePlayerParameter::kDistType, "dist type", true, 0.02, true },
        { kSlotStereoParameter, nullptr, true, 0.01, true },
        { kSlotPanParameter, nullptr, true, 0.5, true },
        { kSlotVolumeParameter, nullptr, true, 0.5, true },
    };
}

const VoiceParameterTable& samplePlayerParameterTable()
{
    // Built on the first call and shared by every later one; the language makes that first
    // construction thread-safe.
    static const VoiceParameterTable table = makeVoiceParameterTable (samplePlayerParameters);
    return table;
}

SamplePlayerVoice::SamplePlayerVoice (ParamValue* parametersToUse, int slotIndex, std::string voiceName,
                                      std::shared_ptr<SampleSlotBuffers> sharedBuffers)
    : BaseVoice (slotIndex, parametersToUse),
      buffers (std::move (sharedBuffers)),
      workBuffer (2, kMaxBlockSize)
{
    name = std::move (voiceName);
}

float SamplePlayerVoice::p (int index) const noexcept
{
    // Clamped, so a stored value of 1.2 reaches the processors as 1.
    return juce::jlimit (0.0f, 1.0f, (float) slotParameters[index].load());
}

SampleLoadResult SamplePlayerVoice::setSample (const ThumpData& sample, bool force)
{
    return buffers != nullptr ? buffers->setSample (sample, force) : SampleLoadResult::noSource;
}

SampleLoadResult SamplePlayerVoice::loadSampleFile (const std::string& path)
{
    return buffers != nullptr ? buffers->loadSampleFile (path) : SampleLoadResult::noSource;
}

void SamplePlayerVoice::setEnvelopeEnabled (bool on)
{
    if (buffers != nullptr)
        buffers->setEnvelopeEnabled (on);
}

bool SamplePlayerVoice::isEnvelopeEnabled() const
{
    // Without buffers the envelope counts as enabled, whereas isLoaded answers false.
    return buffers == nullptr || buffers->isEnvelopeEnabled();
}

bool SamplePlayerVoice::isLoaded() const
{
    return buffers != nullptr && buffers->isLoaded();
}

ThumpData SamplePlayerVoice::getSample() const
{
    return buffers != nullptr ? buffers->getSample() : ThumpData();
}

float SamplePlayerVoice::getPlayPosition() const noexcept
{
    // Loaded once, so that the test and the division see the same count even if the render thread
    // changes it between them. Position 11025 of 44100 frames gives 0.25.
    const int frames = playingFrames.load();
    return frames > 0 ? (float) position.load() / (float) frames : -1.0f;
}

void SamplePlayerVoice::setDefaults()
{
    if (slotParameters != nullptr)
        samplePlayerParameterTable().writeDefaults (slotParameters);
}

void SamplePlayerVoice::detach()
{
    // Drops this voice's share alone; the buffers live on while another owner holds them.
    // Rendering afterwards finds no sample and ends the note.
    buffers.reset();
}

void SamplePlayerVoice::sampleRateChanged()
{
    // Audio thread: the sample is converted again off it, at the next tick.
    for (auto& unit : distortion)
        unit.setAmount (-1.0f);

    if (buffers != nullptr)
        buffers->requestRateReload();
}

void SamplePlayerVoice::startNote (int, float velocity, juce::SynthesiserSound*, int)
{
    // Rewound before the first render; renderChunk moves it on by the samples it has played.
    position = 0;
    velocityGain = BaseVoice::velocityGain (velocity, parameters);
    release.start (currentSampleRateFloat.load());

    for (int c = 0; c < 2; ++c)
    {
        distortion[c].setAmount (p (SamplePlayerParameter::kDist));
        eq[c].reset();
    }

    // A sample or curve prepared since the last note is taken over now.
    if (buffers != nullptr)
        buffers->takeHandedOver();
}

void SamplePlayerVoice::stopNote (float, bool allowTailOff)
{
    // The first two stops with tail-off just speed up the decay and return false; the note is then
    // cleared by renderNextBlock once the level has faded. A third stop, or one without tail-off,
    // clears it here.
    if (release.stop (allowTailOff))
        clearCurrentNote();
}

void SamplePlayerVoice::renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples)
{
    if (! isVoiceActive() || numSamples <= 0)
        return;

    // The dist knob acts within a note; the amount alone, so that the tube
    // stages keep their state.
    const float amount = p (SamplePlayerParameter::kDist);

    for (auto& unit : distortion)
        unit.amount = unit.stage1.amount = unit.stage2.amount = amount;

    const auto* prepared = buffers != nullptr ? buffers->current() : nullptr;

    // Nothing to play: a stop without tail-off resets the release and frees the voice at once,
    // rather than leaving it active and silent.
    if (prepared == nullptr || prepared->audio == nullptr || prepared->frames <= 0)
    {
        stopNote (0.0f, false);
        return;
    }

    // Published for getPlayPosition, which divides the position by it.
    playingFrames = prepared->frames;

    const auto piece = [this, prepared] (float* const* outputs, int channels, int start, int count, bool& ends)
    {
        renderChunk (*prepared, outputs, channels, start, count, ends);
    };

    // The work buffer's length is passed along because renderChunk copies each piece into that
    // buffer before processing it.
    if (renderStereoInPieces (output, startSample, numSamples, workBuffer.getNumSamples(), piece))
        clearCurrentNote();
}

void SamplePlayerVoice::renderChunk (const PreparedSample& prepared, float* const* outputs, int outputChannels,
                                     int start, int count, bool& ends)
{
    // A shorter sample may have come in during the note.
    const int frames = juce::jmin (prepared.frames, prepared.audio->getNumSamples());
    // Read once and advanced after the loop, so that both channels play the same span.
    const int at = position.load();
    const int n = samplesLeftInNote (frames, at, count, ends);

    if (n <= 0)
        return;

    const int sourceChannels = prepared.audio->getNumChannels();

    for (int c = 0; c < outputChannels; ++c)
    {
        // A mono sample feeds channel 0 to both outputs, and so does a sample whose audio has
        // fewer channels than the output; otherwise each output reads its own channel.
        const float* source = prepared.audio->getReadPointer (prepared.channels == 1 || c >= sourceChannels ? 0 : c, at);
        float* work = workBuffer.getWritePointer (c);
        juce::FloatVectorOperations::copy (work, source, n);

        // The returned level excludes the velocity gain, so a quiet note is not cut early. While
        // the note is held the level stays at 1; after a stop, falling to 0.001 on either channel
        // ends the note, though this piece is still finished.
        if (release.apply (c, work, n, velocityGain) <= 0.001f)
            ends = true;

        // EQ and distortion come after the release, so the distortion is driven less and less as
        // the note fades.
        eq[c].process (work, n, p (SamplePlayerParameter::kEqLow), p (SamplePlayerParameter::kEqMid),
                       p (SamplePlayerParameter::kEqHigh));
        // The type is passed as stored, without the clamping that p applies to the other controls.
        distortion[c].process (work, n, slotParameters[SamplePlayerParameter::kDistType].load());
        // Added rather than copied, so that what is already in the output stays.
        juce::FloatVectorOperations::add (outputs[c] + start, work, n);
    }

    position = at + n;
}
