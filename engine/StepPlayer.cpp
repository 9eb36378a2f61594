/*
 * Runs a step pattern against the audio clock, telling a Target which slots to play and which
 * stretches to render. renderBlock updates the step length, rescales the running step, takes over
 * requests and then cuts the block at control events; renderSpan cuts those stretches again at
 * step boundaries, so that a step begins on its own sample. The shared clock is samplesToNextStep:
 * triggerDueStep adds an interval to it, rendering subtracts from it, and start sets it to 0 so
 * that the first step is due at once.
 */
#include "engine/StepPlayer.h"

#include <cmath>

namespace
{
    constexpr int kAllSoundOff = 120;
    constexpr int kAllNotesOff = 123;

    bool isStopControl (const juce::MidiMessage& message) noexcept
    {
        return message.isController()
               && (message.getControllerNumber() == kAllNotesOff || message.getControllerNumber() == kAllSoundOff);
    }

    // Read from the raw bytes, so that no message is copied (a long one
    // would allocate) before it is known to matter.
    bool isControlEvent (const juce::MidiMessageMetadata& event) noexcept
    {
        if (event.numBytes != 3)
            return false;

        const auto status = event.data[0] & 0xf0;

        if (status == 0x90)
            return event.data[2] > 0;

        return status == 0xb0 && (event.data[1] == kAllNotesOff || event.data[1] == kAllSoundOff);
    }
}

StepPlayer::StepPlayer() noexcept
    : random ((std::uint32_t) juce::Random::getSystemRandom().nextInt())
{
}

double StepPlayer::samplesPerStep (double sampleRate, double tempo) noexcept
{
    // Four steps make one beat: at 48000 Hz and 120 beats per minute, 8 steps a second give 6000
    // samples each.
    return sampleRate / (tempo * 4.0 / 60.0);
}

// Full shuffle at 6000 samples per step gives about 0.73 of a step, 4390 samples. The upper limit
// keeps the shortened odd step at least one sample long.
int StepPlayer::shuffleOffsetFor (float shuffle, double samplesPerStep) noexcept
{
    const int offset = (int) ((double) std::pow (0.8f * shuffle, 1.4f) * samplesPerStep);
    return juce::jlimit (0, juce::jmax (0, (int) std::floor (samplesPerStep - 1.0)), offset);
}

void StepPlayer::renderBlock (const juce::MidiBuffer& midi, int numSamples, const Settings& settings, Target& target) noexcept
{
    stepLength = samplesPerStep (settings.sampleRate, settings.tempo);
    shuffleActive = settings.shuffle > 0.005f;
    shuffleOffset = shuffleOffsetFor (settings.shuffle, stepLength);
    followTempo();
    takeOverRequests (settings, target);

    int done = 0;
    auto event = midi.cbegin();
    const auto end = midi.cend();

    while (done < numSamples)
    {
        // The next control event inside the block; everything else is passed over.
        while (event != end && (*event).samplePosition < numSamples && ! isControlEvent (*event))
            ++event;

        const bool useEvent = event != end && (*event).samplePosition < numSamples;
        // An event at or before the position already reached gives a span of 0, so it is handled
        // without rendering, and several events on one sample follow one another.
        const int span = useEvent ? juce::jlimit (0, numSamples - done, (*event).samplePosition - done) : numSamples - done;
        const auto message = useEvent ? (*event).getMessage() : juce::MidiMessage();
        const bool pendingNoteOn = useEvent && message.isNoteOn();

        renderSpan (done, span, pendingNoteOn, settings, target);

        if (useEvent)
        {
            handleControl (message, settings, target);
            ++event;
        }

        done += span;
    }
}

void StepPlayer::takeOverRequests (const Settings& settings, Target& target) noexcept
{
    // Exchanging with -1 takes a request only once. The pattern start comes first, so with
    // autoplay on, an active pattern requested along with it replaces the pattern just started.
    const int pattern = pendingPattern.exchange (-1);

    if (pattern >= 0)
        handleControl (juce::MidiMessage::noteOn (1, pattern % kNumPatterns, 1.0f), settings, target);

    const int active = pendingActivePattern.exchange (-1);

    if (active >= 0 && sequencerPlaying && settings.autoplay != nullptr && settings.autoplay->load())
        activePattern = active % kNumPatterns;
}

void StepPlayer::followTempo() noexcept
{
    // A new tempo or shuffle stretches what is left of the step playing now,
    // so that the steps stay on the grid of the tempo in force.
    if (! sequencerPlaying || currentInterval <= 0.0)
        return;

    const double interval = intervalOf (playedStep);

    if (interval != currentInterval)
    {
        // When the interval halves from 6000 to 3000 with 3000 samples left, 1500 remain.
        samplesToNextStep *= interval / currentInterval;
        currentInterval = interval;
    }
}

void StepPlayer::renderSpan (int start, int count, bool pendingNoteOn, const Settings& settings, Target& target) noexcept
{
    int rest = count;
    int offset = start;

    while (rest > 0)
    {
        triggerDueStep (pendingNoteOn, settings, target);

        int piece = rest;

        // Rounding up lets the clock fall below 0, and that remainder is carried into the next
        // step: steps of 5512.5 samples are rendered as 5513, then 5512.
        if (sequencerPlaying && (double) rest > samplesToNextStep)
            piece = juce::jmax (1, (int) std::ceil (samplesToNextStep));

        target.renderSpan (offset, piece);
        rest -= piece;
        offset += piece;

        if (sequencerPlaying)
        {
            samplesToNextStep -= piece;
            updatePosition();
        }
    }
}

void StepPlayer::handleControl (const juce::MidiMessage& message, const Settings& settings, Target& target) noexcept
{
    if (message.isNoteOn() && message.getVelocity() > 0)
    {
        start (message.getNoteNumber() % kNumPatterns);
    }
    else if (isStopControl (message))
    {
        sequencerPlaying = false;
        stepPosition = 0.0;

        if (settings.autoplay != nullptr)
            *settings.autoplay = false;

        target.sequencerStopped (juce::jmax (0, message.getChannel()));
    }
}

void StepPlayer::start (int pattern) noexcept
{
    activePattern = pattern;
    sequencerPlaying = true;
    stepPosition = 0.0;
    samplesToNextStep = 0.0;
    // An interval of 0 marks that no step has played yet, so followTempo and updatePosition do not
    // divide by it.
    currentInterval = 0.0;
    playedStep = 0;
    nextStep = 0;
}

bool StepPlayer::chance (float probability) noexcept
{
    // The draw is made even when the outcome is certain, so each call uses one random number.
    const float draw = (float) random.next() / (float) Random15::maxValue;
    return probability >= 1.0f || probability > draw;
}

double StepPlayer::intervalOf (int step) const noexcept
{
    if (! shuffleActive)
        return stepLength;

    // A long even step and a short odd one add up to two plain steps, 10390 and 1610 samples
    // against 12000, so the next pair begins on the plain grid.
    return step % 2 == 0 ? stepLength + shuffleOffset : stepLength - shuffleOffset;
}

void StepPlayer::updatePosition() noexcept
{
    // With step 4 playing and 1500 of its 6000 samples left, the position is 4.75.
    const double gone = currentInterval > 0.0 ? juce::jlimit (0.0, 1.0, 1.0 - samplesToNextStep / currentInterval) : 0.0;
    stepPosition = juce::jmin ((double) kStepsPerPattern, playedStep + gone);
}

void StepPlayer::triggerDueStep (bool pendingNoteOn, const Settings& settings, Target& target) noexcept
{
    if (! sequencerPlaying || samplesToNextStep > 0.0)
        return;

    // The end is noticed only when a further step falls due, so the last step has lasted for its
    // full interval.
    if (nextStep >= kStepsPerPattern)
    {
        // The pattern end: repeat it while autoplay runs with the host
        // stopped, or in loop mode; a one-shot pattern stops here.
        if ((settings.autoplay != nullptr && settings.autoplay->load() && ! settings.hostPlaying) || settings.loopMode == 1)
        {
            nextStep = 0;
        }
        else
        {
            sequencerPlaying = false;
            stepPosition = (double) kStepsPerPattern;
            return;
        }
    }

    const int step = nextStep;
    const int pattern = juce::jlimit (0, kNumPatterns - 1, activePattern.load());

    // A pattern start due later in this span takes over from a pattern that
    // is past the first half of its first step.
    const bool yieldToPendingStart = pendingNoteOn && stepPosition > 0.5;

    for (int slot = 0; slot < kNumPlayableSlots && settings.steps != nullptr; ++slot)
    {
        const auto& entry = settings.steps->at (pattern, step, slot);
        bool forced = false;

        if (settings.extraChance != nullptr && settings.extraChance[slot] > 0.0f)
            forced = chance (settings.extraChance[slot]);

        // An extra trigger is never skipped.
        if (! forced && settings.skipChance != nullptr && settings.skipChance[slot] > 0.0f && chance (settings.skipChance[slot]))
            continue;

        if (entry.trigger == 0 && ! forced)
            continue;

        // This leaves the loop but not the method: the step still counts and the clock moves on,
        // only its remaining slots are not triggered.
        if (yieldToPendingStart)
            break;

        target.playStep (slot, entry.open != 0);
    }

    playedStep = step;
    nextStep = step + 1;
    currentInterval = intervalOf (step);
    samplesToNextStep += currentInterval;
    updatePosition();
}
