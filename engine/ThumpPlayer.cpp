#include "engine/ThumpPlayer.h"

#include "core/ProcessWide.h"
#include "engine/ThumpLibrary.h"
#include "engine/WavReading.h"
#include "engine/VoiceHelpers.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
    constexpr int kThumpVolume = 9;
    constexpr int kThumpLength = 10;
    constexpr int kThumpColor = 11;

    std::atomic<int> playerCounter { 0 };
}

ThumpPlayer::ThumpPlayer (ParamValue* parametersToUse, std::shared_ptr<EventAggregator>,
                          std::string nameSuffix, int slotIndex)
    : slotParameters (parametersToUse + blockStart (slotIndex))
{
    name = "ThumpPlayer" + std::to_string (playerCounter.fetch_add (1) + 1) + nameSuffix;

    if (const auto kicks = ThumpLibrary::getKickThumps(); kicks != nullptr && ! kicks->empty())
        setThump (kicks->front());

    startNote();
}

ThumpPlayer::~ThumpPlayer()
{
    clearFollowers();
}

double ThumpPlayer::colourKnob() const noexcept
{
    return slotParameters[kThumpColor].load();
}

//==============================================================================
std::shared_ptr<const juce::AudioBuffer<float>> ThumpPlayer::readWav (const ThumpData& source)
{
    juce::int64 sourceBytes = 0;
    const auto reader = openWavSource (source, sourceBytes);

    if (reader == nullptr || reader->numChannels == 0)
        return nullptr;

    // Only the first milliseconds of a thump ever sound; a huge file named in a
    // document is not read whole.
    const auto readable = juce::jmin (wavFramesAvailable (*reader, sourceBytes), (juce::int64) maximumFrames);
    const auto frames = (int) juce::jmin ((juce::int64) std::numeric_limits<int>::max(),
                                          juce::jmax (readable, (juce::int64) minimumFrames));
    const int channels = (int) juce::jmin (2u, reader->numChannels);

    auto raw = std::make_shared<juce::AudioBuffer<float>> (channels, frames);
    raw->clear();
    reader->read (raw.get(), 0, (int) juce::jmin (readable, (juce::int64) frames), 0, true, channels > 1);

    // Quiet samples are raised by at most 6 dB, loud ones brought to full scale.
    const auto range = raw->findMinMax (0, 0, frames);
    const float peak = juce::jmax (std::abs (range.getStart()), std::abs (range.getEnd()));

    if (peak > 0.0f)
        raw->applyGain (juce::jmin (2.0f, 1.0f / peak));

    return raw;
}

std::shared_ptr<const PreparedThump> ThumpPlayer::prepare (std::shared_ptr<const juce::AudioBuffer<float>> raw,
                                                           double colour, float sampleRate)
{
    if (raw == nullptr || raw->getNumChannels() == 0)
        return nullptr;

    auto prepared = std::make_shared<PreparedThump>();
    const int length = raw->getNumSamples();
    prepared->filtered.setSize (1, length);
    prepared->colour = colour;
    prepared->sampleRate = sampleRate;

    const float* input = raw->getReadPointer (0);
    float* output = prepared->filtered.getWritePointer (0);
    const float knob = (float) colour;

    if (knob == 0.5f)
    {
        std::copy (input, input + length, output);
    }
    else
    {
        bool lowPass = true;
        const float e = frequencyCoefficient (filterKnobToFrequency (knob, lowPass), sampleRate);
        float state = 0.0f;

        for (int i = 0; i < length; ++i)
        {
            const float x = input[i];
            state = x * e + state * (1.0f - e);
            output[i] = juce::jlimit (-1.0f, 1.0f, lowPass ? state : x - state);
        }
    }

    prepared->raw = std::move (raw);
    return prepared;
}

//==============================================================================
void ThumpPlayer::publishSound (std::shared_ptr<const PreparedThump> prepared)
{
    if (current != nullptr)
        retired.push_back (std::move (current));

    current = std::move (prepared);
    latest.store (current.get());

    // Whatever the playing side does not hold can go now; the one it holds
    // goes at a later swap, after its next note has moved on.
    const auto* held = inUse.load();
    retired.erase (std::remove_if (retired.begin(), retired.end(),
                                   [held] (const auto& old) { return old.get() != held; }),
                   retired.end());
}

void ThumpPlayer::publish (std::shared_ptr<const PreparedThump> prepared, const ThumpData& data)
{
    thump = data;
    publishSound (std::move (prepared));
}

bool ThumpPlayer::setThump (const ThumpData& data)
{
    if (! data.isValid())
        return false;

    if (data.data == nullptr || data.size <= 0)
        return setThumpFromFile (data.path);

    auto prepared = prepare (readWav (data), colourKnob(), currentSampleRateFloat.load());

    if (prepared == nullptr)
        return false;

    const juce::ScopedLock sl (kickBufferLock);

    // Followers already on this thump are left alone, which also ends the
    // walk should two players follow each other.
    std::function<void (ThumpPlayer&)> adopt = [&] (ThumpPlayer& player)
    {
        player.publish (prepared, data);

        if (player.hasFollowers)
            for (const auto& follower : player.followers)
                if (follower != nullptr && follower->thump != data)
                    adopt (*follower);
    };

    adopt (*this);
    return true;
}

bool ThumpPlayer::setThumpFromFile (const std::string& path)
{
    const ThumpData source (nullptr, 0, {}, path);
    auto prepared = prepare (readWav (source), colourKnob(), currentSampleRateFloat.load());

    if (prepared == nullptr)
        return false;

    const juce::ScopedLock sl (kickBufferLock);
    publish (prepared, source);

    if (hasFollowers)
        for (const auto& follower : followers)
            if (follower != nullptr)
                follower->publish (prepared, source);

    return true;
}

bool ThumpPlayer::setThumpByName (const std::string& thumpName)
{
    const auto all = ThumpLibrary::getAllThumps();

    if (all == nullptr)
        return false;

    for (const auto& entry : *all)
        if (entry.name == thumpName)
            return setThump (entry);

    return false;
}

ThumpData ThumpPlayer::getThumpData() const
{
    const juce::ScopedLock sl (kickBufferLock);
    return thump;
}

bool ThumpPlayer::isLoaded() const
{
    return latest.load() != nullptr;
}

std::shared_ptr<const PreparedThump> ThumpPlayer::getPreparedThump() const
{
    const juce::ScopedLock sl (kickBufferLock);
    return current;
}

void ThumpPlayer::updateFilter()
{
    struct Stale
    {
        ThumpPlayer* player;
        std::shared_ptr<const PreparedThump> built;
        std::shared_ptr<const PreparedThump> rebuilt;
    };

    const float sampleRate = currentSampleRateFloat.load();
    std::vector<Stale> stale;
    std::vector<std::shared_ptr<ThumpPlayer>> keepAlive;

    {
        const juce::ScopedLock sl (kickBufferLock);
        keepAlive = followers;

        auto check = [&] (ThumpPlayer& player)
        {
            const auto& built = player.current;

            if (built != nullptr && (built->colour != player.colourKnob() || built->sampleRate != sampleRate))
                stale.push_back ({ &player, built, nullptr });
        };

        check (*this);

        for (const auto& follower : keepAlive)
            if (follower != nullptr)
                check (*follower);
    }

    if (stale.empty())
        return;

    // Players that share a sample share the rebuilt thump too.
    for (auto& entry : stale)
    {
        const double colour = entry.player->colourKnob();

        for (const auto& other : stale)
            if (other.rebuilt != nullptr && other.rebuilt->raw == entry.built->raw && other.rebuilt->colour == colour)
                entry.rebuilt = other.rebuilt;

        if (entry.rebuilt == nullptr)
            entry.rebuilt = prepare (entry.built->raw, colour, sampleRate);
    }

    const juce::ScopedLock sl (kickBufferLock);

    // A thump loaded meanwhile was prepared for the current colour already.
    for (const auto& entry : stale)
        if (entry.player->current == entry.built)
            entry.player->publishSound (entry.rebuilt);
}

//==============================================================================
void ThumpPlayer::setMaster (std::shared_ptr<ThumpPlayer> newMaster)
{
    ThumpData masterThump;

    {
        const juce::ScopedLock sl (kickBufferLock);
        master = newMaster;

        if (newMaster == nullptr || newMaster->thump == thump)
            return;

        // Both play the slot's colour, so the master's prepared thump serves as it is.
        if (newMaster->current != nullptr)
        {
            publish (newMaster->current, newMaster->thump);
            return;
        }

        masterThump = newMaster->thump;
    }

    setThump (masterThump);
}

void ThumpPlayer::addFollower (std::shared_ptr<ThumpPlayer> follower)
{
    const juce::ScopedLock sl (kickBufferLock);

    if (follower != nullptr && follower.get() != this)
        followers.push_back (std::move (follower));

    hasFollowers = true;
}

void ThumpPlayer::clearFollowers()
{
    std::vector<std::shared_ptr<ThumpPlayer>> released;

    {
        const juce::ScopedLock sl (kickBufferLock);
        publishSound (nullptr);
        master.reset();
        released = std::move (followers);
        followers.clear();
    }

    // Let go outside kickBufferLock: a follower released for the last time
    // leaves its event bus, and eventLock ranks above kickBufferLock.
    for (const auto& follower : released)
        if (follower != nullptr)
            follower->clearFollowers();
}

//==============================================================================
void ThumpPlayer::acquirePlayingThump() noexcept
{
    // Announce the thump before using it and check that it is still the
    // latest: a writer that swapped meanwhile either sees the announcement
    // or has already published the one picked up on the second look.
    const auto* candidate = latest.load();

    for (;;)
    {
        inUse.store (candidate);
        const auto* now = latest.load();

        if (now == candidate)
            break;

        candidate = now;
    }

    playing = candidate;
}

void ThumpPlayer::startNote() noexcept
{
    acquirePlayingThump();
    position = 0;
    resamplePosition = 0.0f;
    fadePhase = 0.0f;
    // Stored documents may carry values outside the knob range; a fade of
    // 0 s or less would never end, or end in a NaN.
    volume = (float) juce::jlimit (0.0, 1.0, slotParameters[kThumpVolume].load());
    fadeLength = 0.07f * (float) juce::jlimit (0.0, 1.0, slotParameters[kThumpLength].load()) + 0.001f;
    done = false;
}

bool ThumpPlayer::isFinished() const noexcept
{
    return playing == nullptr || done.load();
}

void ThumpPlayer::render (float* samples, int count) noexcept
{
    if (playing == nullptr || done.load())
        return;

    constexpr float pi = juce::MathConstants<float>::pi;
    const float* source = playing->filtered.getReadPointer (0);
    const int length = playing->getLength();
    const float fade = fadeLength.load();

    // The thump is added to what the slot's earlier voices left in the span,
    // so that a new note never blanks the tail of the one before it.
    if (std::abs (currentSampleRateFloat.load() - 44100.0f) > 1000.0f)
    {
        // Read at 44100 Hz speed whatever the host rate, without interpolation.
        // The read position is the one carried from sample to sample, so that
        // how the host cuts its blocks (or MIDI cuts the spans) changes nothing.
        const float ratio = sampleRateRatio.load();
        const float phaseStep = pi / (fade * 44100.0f) / ratio;
        const float positionStep = 1.0f / ratio;

        for (int i = 0; i < count && resamplePosition < (float) length; ++i)
        {
            const int index = juce::jmin (length - 1, (int) resamplePosition);
            samples[i] += (0.5f * std::cos (fadePhase) + 0.5f) * source[index] * volume;

            if (fadePhase > pi)
            {
                done = true;
                return;
            }

            resamplePosition += positionStep;
            fadePhase += phaseStep;
        }

        if (resamplePosition >= (float) length)
            done = true;

        return;
    }

    const float phaseStep = pi / (fade * 44100.0f);

    for (int i = 0; i < count && position < length; ++i)
    {
        samples[i] += (0.5f * std::cos (fadePhase) + 0.5f) * source[position] * volume;

        if (fadePhase > pi)
        {
            done = true;
            return;
        }

        ++position;
        fadePhase += phaseStep;
    }

    if (position >= length)
        done = true;
}
