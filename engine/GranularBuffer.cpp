/*
 * Builds long textures from short WAV sources by cutting windowed grains and overlapping them at
 * slightly random distances, and hands them to readers without a lock. A thump's bytes or file go
 * through readSource, then buildTexture, then publish, which swaps the new texture in and keeps
 * the old one while a reader still holds it. Builds run one at a time under buildLock; stateLock
 * is taken inside it, and only briefly, for the thump, the current texture and the followers. A
 * reader calls openReader, then acquire as often as it likes, then closeReader. Setting a thump
 * also passes it on to the buffers that follow this one.
 */
#include "engine/GranularBuffer.h"

#include "core/ProcessWide.h"
#include "engine/ThumpLibrary.h"
#include "engine/WavReading.h"
#include "engine/VoiceHelpers.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
    constexpr double rate = GranularBuffer::textureRate;
    constexpr int windowSize = 4096;

    // Gives each buffer its own start value for the random spacing: the first gets 7, the second
    // 2654435768, and so on, wrapping at 32 bits. Buffers with equal settings thus do not place
    // their grains alike.
    std::atomic<std::uint32_t> spacingSeeds { 7 };

    // The textures built last, by source and grain settings, for any thread
    // that builds; a few megabytes at most.
    struct CachedTexture
    {
        std::string key;
        std::shared_ptr<const GranularBuffer::Texture> texture;
    };

    constexpr size_t cachedTextures = 8;

    // A function-local static is constructed on first use, and by one thread only, so the lock is
    // ready whichever thread builds first.
    juce::CriticalSection& textureCacheLock()
    {
        static juce::CriticalSection lock;
        return lock;
    }

    std::vector<CachedTexture>& textureCache()
    {
        static std::vector<CachedTexture> cache;
        return cache;
    }

    std::shared_ptr<const GranularBuffer::Texture> findCachedTexture (const std::string& key)
    {
        // An empty key marks a source that must not be shared; cacheTexture ignores it likewise.
        if (key.empty())
            return nullptr;

        const juce::ScopedLock cl (textureCacheLock());

        for (const auto& entry : textureCache())
            if (entry.key == key)
                return entry.texture;

        return nullptr;
    }

    void cacheTexture (const std::string& key, std::shared_ptr<const GranularBuffer::Texture> texture)
    {
        if (key.empty())
            return;

        const juce::ScopedLock cl (textureCacheLock());
        auto& cache = textureCache();

        // The entry added first goes, not the one unused for longest, as a lookup does not reorder
        // the list. Buffers that use the dropped texture keep it through their own shared
        // pointers.
        if (cache.size() >= cachedTextures)
            cache.erase (cache.begin());

        cache.push_back ({ key, std::move (texture) });
    }

    const std::array<float, windowSize>& hannWindow()
    {
        static const auto window = []
        {
            // One period of a raised cosine: 0 at index 0, 0.5 at 1024 and 1 at 2048. Grains of
            // other lengths read it with a scaled index.
            std::array<float, windowSize> w {};

            for (int m = 0; m < windowSize; ++m)
                w[(size_t) m] = (float) (0.5 * (1.0 - std::cos (2.0 * juce::MathConstants<double>::pi * m / windowSize)));

            return w;
        }();

        return window;
    }

    void highPass (float* samples, int count, double hz)
    {
        // A new filter for each call starts from silence, so nothing carries over from one grain
        // or texture to the next.
        juce::IIRFilter filter;
        filter.setCoefficients (juce::IIRCoefficients::makeHighPass (rate, hz));
        filter.processSamples (samples, count);
    }

    void onePoleHighPass (float* samples, int count, float hz)
    {
        OnePoleFilter filter;
        filter.highPass (samples, count, frequencyCoefficient (hz, (float) rate));
    }

    void applyGain (float* samples, int count, float gain)
    {
        juce::FloatVectorOperations::multiply (samples, gain, count);
    }

    void limitPeaks (float* samples, int count, int hold, float fastRelease, float slowRelease)
    {
        HoldingLimiter limiter;
        limiter.process (samples, count, hold, fastRelease, slowRelease);
    }

    float peakOf (const float* samples, int count)
    {
        // The larger of the two distances from zero: samples between -0.8 and 0.5 give 0.8.
        const auto range = juce::FloatVectorOperations::findMinAndMax (samples, count);
        return juce::jmax (std::abs (range.getStart()), std::abs (range.getEnd()));
    }

    // A grain of the source at a position, windowed and brought to full
    // scale; false when it is silent or would need a gain above 150.
    bool makeGrain (const std::vector<float>& source, int position, std::vector<float>& grain)
    {
        const int size = (int) grain.size();
        const auto& window = hannWindow();

        // The caller keeps position below the source length minus the grain size, so the read
        // stays inside the source. The window index scales with the grain: sample 284 of 569 reads
        // entry 284 * 4096 / 569 = 2044, close to the top. The 64-bit product cannot overflow for
        // long grains.
        for (int i = 0; i < size; ++i)
            grain[(size_t) i] = source[(size_t) (position + i)] * window[(size_t) ((juce::int64) i * windowSize / size)];

        const float peak = peakOf (grain.data(), size);

        // Written as a negation so that a peak that is not a number is refused along with zero.
        if (! (peak > 0.0f))
            return false;

        // A peak of 0.01 needs a gain of 100 and passes; 0.005 needs 200 and is refused, though
        // the grain has been scaled by then. The caller must not use a grain after false.
        const float gain = juce::jmin (1.0f / peak, 1000.0f);
        applyGain (grain.data(), size, gain);
        return gain <= 150.0f;
    }
}

// Leaves the buffer with a texture in every case: silence first, then the built one, either here
// or in a later finishBuild or setThump. The texture is made at least one sample longer than the
// grain, and a spacing that is not positive becomes 0.25.
GranularBuffer::GranularBuffer (std::shared_ptr<EventAggregator> bus, ThumpData thumpToUse, int grainSize,
                                float grainSpacing, bool isSingle, int textureLength, float grainAdvance,
                                bool deferFirstTexture)
    : grainLength (juce::jmax (16, grainSize)),
      spacing (grainSpacing > 0.0f ? grainSpacing : 0.25f),
      length (juce::jmax (grainSize + 1, textureLength)),
      advance (grainAdvance),
      eventBus (std::move (bus)),
      requestedThump (std::move (thumpToUse)),
      single (isSingle),
      spacingRandom (spacingSeeds.fetch_add (2654435761u))
{
    // Silence of the texture's length until the first build, shared too.
    const auto silentKey = "|silence|" + std::to_string (length);
    std::shared_ptr<const Texture> silent = findCachedTexture (silentKey);

    if (silent == nullptr)
    {
        auto fresh = std::make_shared<Texture>();
        fresh->samples.assign ((size_t) length, 0.0f);
        silent = std::move (fresh);
        cacheTexture (silentKey, silent);
    }

    // From here on current and latest are not null, so a reader can acquire before the first
    // build.
    publish (std::move (silent));

    // Without usable bytes and without a path there is nothing to load, so a built-in thump steps
    // in.
    if ((requestedThump.data == nullptr || requestedThump.size <= 0) && requestedThump.path.empty())
        requestedThump = ThumpLibrary::makeResourceThump ("DD_Hat45_wav", {});

    // The first texture's thump counts as set from the start, so that
    // setting it again is the no-op it would be once built.
    thump = requestedThump;
    firstTexturePending = true;

    if (! deferFirstTexture)
        finishBuild();
}

// Does the build that the constructor put off. A second call, or one after a successful setThump,
// does nothing.
void GranularBuffer::finishBuild()
{
    const juce::ScopedLock bl (buildLock);
    buildFirstTexture();
}

// The caller holds buildLock.
void GranularBuffer::buildFirstTexture()
{
    if (! firstTexturePending)
        return;

    // Cleared before the work, so the first build runs once at most, even if it fails.
    firstTexturePending = false;
    bool built = false;

    // A single buffer plays its own grain size alone; the others get the layered texture.
    if (single)
    {
        const auto samples = readSource (requestedThump);
        auto texture = samples != nullptr
                         ? buildTexture (*samples, grainLength, spacing, ThumpLibrary::thumpHighPassFrequency (requestedThump.name))
                         : nullptr;

        if (texture != nullptr)
        {
            publish (std::move (texture));
            ready = true;
            built = true;
        }
    }
    else
    {
        built = buildComposite (requestedThump);
    }

    // Silence under no name: the state then saves none.
    if (! built)
    {
        const juce::ScopedLock sl (stateLock);
        thump = ThumpData();
    }
}

GranularBuffer::~GranularBuffer() = default;

// The texture a slot starts with: this buffer's grains with those of four
// other grain sizes laid over them at a fifth of the level.
bool GranularBuffer::buildComposite (const ThumpData& source)
{
    // The source is read and conditioned once and shared by all five builds.
    const auto samples = readSource (source);

    if (samples == nullptr)
        return false;

    const float extra = ThumpLibrary::thumpHighPassFrequency (source.name);
    auto texture = buildTexture (*samples, grainLength, spacing, extra);

    if (texture == nullptr)
        return false;

    const std::pair<int, float> partials[] = { { 569, spacing }, { 659, spacing / 2 }, { 337, spacing / 2 }, { 443, spacing / 2 } };

    // Each partial has the same length as the main texture, so the two add sample by sample. A
    // partial that cannot be built, for instance because its grain is longer than the source, is
    // left out without failing the whole.
    for (const auto& [size, partialSpacing] : partials)
        if (const auto partial = buildTexture (*samples, size, partialSpacing, extra))
            juce::FloatVectorOperations::addWithMultiply (texture->samples.data(), partial->samples.data(), 0.2f, length);

    float* data = texture->samples.data();
    highPass (data, length, 200.0);

    if (extra > 0.0f)
        onePoleHighPass (data, length, extra);

    // The layers add up to new peaks, so the sum is limited again, and then scaled to a peak of 1
    // with the gain capped at 1000.
    limitPeaks (data, length, (int) (rate / 40.0), 0.01f, 0.000625f);

    const float peak = peakOf (data, length);

    if (peak > 0.0f)
        applyGain (data, length, juce::jmin (1.0f / peak, 1000.0f));

    publish (std::move (texture));
    ready = true;
    return true;
}

std::unique_ptr<GranularBuffer::Source> GranularBuffer::readSource (const ThumpData& source) const
{
    // Files are read whole under the process-wide loading lock.
    std::unique_ptr<juce::ScopedLock> fileLock;

    // Embedded bytes need no lock. For a file, the lock lives until the function returns and so
    // covers the reads from the open file as well.
    if (source.data == nullptr || source.size <= 0)
        fileLock = std::make_unique<juce::ScopedLock> (fileLoadingLock);

    juce::int64 sourceBytes = 0;
    const auto reader = openWavSource (source, sourceBytes);

    if (reader == nullptr || reader->numChannels == 0)
        return nullptr;

    // Grains are cut at positions modulo (frames - grain length).
    const auto frames = wavFramesAvailable (*reader, sourceBytes);

    // At least one start position must remain for a full grain; the upper limit bounds the memory
    // and time of a build.
    if (frames <= grainLength || frames > maximumSourceFrames)
        return nullptr;

    const int n = (int) frames;
    juce::AudioBuffer<float> channel0 (1, n);
    channel0.clear();

    // Only the first channel is read, so the grains are mono.
    if (! reader->read (&channel0, 0, n, 0, true, false))
        return nullptr;

    float* data = channel0.getWritePointer (0);
    highPass (data, n, 300.0);

    if (! normaliseBuffer (channel0))
        return nullptr;

    // Two rounds of gain and limiting raise the quiet parts against the loud ones before grains
    // are cut. The hold is a hundredth of a second in the first round and a fiftieth in the
    // second.
    applyGain (data, n, 1.5f);
    limitPeaks (data, n, (int) (rate / 100.0), 0.005f, 0.0003125f);
    applyGain (data, n, 2.5f);
    limitPeaks (data, n, (int) (rate / 50.0), 0.01f, 0.000625f);

    return std::make_unique<Source> (data, data + n);
}

// Lays grains end over end until the texture is full, then shapes the tone of the whole. The
// caller holds buildLock or is still constructing the buffer, as the random generator and the
// build count are shared by all builds. Returns null when the source or the texture is too short
// for the grain, or when no usable grain is found.
std::unique_ptr<GranularBuffer::Texture> GranularBuffer::buildTexture (const Source& source, int grainSize,
                                                                       float grainSpacing, float extraHighPass)
{
    const int sourceLength = (int) source.size();
    const int positions = sourceLength - grainSize;

    if (positions <= 0 || grainSize >= length)
        return nullptr;

    auto texture = std::make_unique<Texture>();
    texture->samples.assign ((size_t) length, 0.0f);
    float* out = texture->samples.data();

    std::vector<float> grain ((size_t) grainSize);

    // A source whose every grain fails would otherwise be searched for ever:
    // one full sweep of retries per grain, then the source is refused.
    const int maximumRetries = positions / 150 + 1;
    // For a grain of 1000 samples these are about 970.9 and 1030.9, the range from which each
    // distance is drawn.
    const double shortest = grainSize / 1.03, longest = grainSize / 0.97;

    double writePosition = 0.0;
    int readPosition = 0;

    // Stopping a grain's length before the end keeps the add below inside the texture.
    while (writePosition < length - grainSize)
    {
        // The step comes before the cut, so the first grain does not start at 0. With a grain of
        // 1000, an advance of 0.5 and 3000 positions the grains start at 500, 1000 and so on to
        // 2500, then at 0 again.
        readPosition = (int) ((juce::int64) ((double) grainSize * advance + readPosition) % positions);

        bool cut = makeGrain (source, readPosition, grain);

        for (int retry = 0; ! cut; ++retry)
        {
            if (retry >= maximumRetries)
                return nullptr;

            // The search moves on in steps of 150 and wraps. With 3000 positions it takes up to 21
            // tries, which goes once round the source; the next grain continues from the place
            // found.
            readPosition = (readPosition + 150) % positions;
            cut = makeGrain (source, readPosition, grain);
            highPass (grain.data(), grainSize, 100.0);
        }

        juce::FloatVectorOperations::add (out + (int) writePosition, grain.data(), grainSize);

        // A draw of 0 gives shortest and a draw of maxValue gives longest.
        const double u = spacingRandom.next() / (Random15::maxValue / (longest - shortest)) + shortest;
        // At a spacing of 0.25 and a grain of 1000 the next grain starts 242 to 257 samples later,
        // so about four overlap. The minimum of 1 keeps the loop moving when the product rounds
        // down to 0.
        writePosition += juce::jmax (1, (int) (grainSpacing * u));
    }

    // Filtering the finished sum, not each grain, also removes the low tones that the repetition
    // of the grains creates.
    highPass (out, length, 450.0);
    onePoleHighPass (out, length, 1000.0f);

    if (extraHighPass > 0.0f)
        onePoleHighPass (out, length, extraHighPass);

    applyGain (out, length, 1.3f);
    limitPeaks (out, length, (int) (rate / 1000.0), 0.01f, 0.000625f);

    ++builds;
    return texture;
}

// Switches to another thump and returns true when its texture is in place, or when that thump is
// already set. A failure leaves the thump as it was and tells no follower. The new texture is the
// plain one, without the extra layers of buildComposite.
bool GranularBuffer::setThump (const ThumpData& newThump)
{
    {
        const juce::ScopedLock bl (buildLock);

        {
            const juce::ScopedLock sl (stateLock);

            // Also ends the walk round buffers that follow one another.
            if (newThump.name == thump.name && newThump.path == thump.path)
                return true;
        }

        const auto key = cacheKey (newThump);
        std::shared_ptr<const Texture> texture = findCachedTexture (key);

        if (texture == nullptr)
        {
            const auto samples = readSource (newThump);

            if (samples != nullptr)
                texture = buildTexture (*samples, grainLength, spacing, ThumpLibrary::thumpHighPassFrequency (newThump.name));

            if (texture != nullptr)
                cacheTexture (key, texture);
        }

        if (texture == nullptr)
        {
            // The old texture stays: a deferred first one is built now.
            buildFirstTexture();
            ready = false;
            return false;
        }

        // Cancels a deferred first build, which would otherwise replace this texture with the
        // constructor's thump when finishBuild runs.
        firstTexturePending = false;

        // The name is committed only with its texture, so that a failed
        // load neither plays the old sound under the new name nor turns a
        // retry into a no-op.
        {
            const juce::ScopedLock sl (stateLock);
            thump = newThump;
        }

        publish (std::move (texture));
        ready = true;
    }

    // Followers are collected under stateLock but called after both locks are released, so no
    // buffer holds its locks while it waits for another's. The strong pointers keep the followers
    // alive until their calls are done.
    std::vector<std::shared_ptr<GranularBuffer>> targets;

    {
        const juce::ScopedLock sl (stateLock);

        for (const auto& follower : followers)
            if (auto target = follower.lock())
                targets.push_back (std::move (target));
    }

    for (const auto& target : targets)
        if (target.get() != this)
            target->setThump (newThump);

    return true;
}

bool GranularBuffer::setThumpByName (const std::string& name)
{
    const auto all = ThumpLibrary::getAllThumps();

    if (all == nullptr)
        return false;

    // The exact pass goes first, so that asking for "Kick 1" does not pick a "Kick 10" that comes
    // earlier in the list. Only then does the first name containing the text win.
    for (const auto& entry : *all)
        if (entry.name == name)
            return setThump (entry);

    for (const auto& entry : *all)
        if (entry.name.find (name) != std::string::npos)
            return setThump (entry);

    return false;
}

ThumpData GranularBuffer::getThump() const
{
    const juce::ScopedLock sl (stateLock);
    return thump;
}

std::shared_ptr<const GranularBuffer::Texture> GranularBuffer::getTexture() const
{
    // The returned shared pointer keeps the texture alive after later builds, without a reader
    // slot; unlike acquire, this call takes a lock.
    const juce::ScopedLock sl (stateLock);
    return current;
}

// Only embedded bytes are shared: a file may change between two loads.
std::string GranularBuffer::cacheKey (const ThumpData& source) const
{
    if (source.data == nullptr || source.size <= 0 || ! source.path.empty())
        return {};

    char settings[160];
    // The key holds what shapes the result: the bytes by address and size, and the grain settings.
    // Nine significant digits tell any two floats apart. The extra high-pass needs no entry, as it
    // follows from the name.
    std::snprintf (settings, sizeof (settings), "|%p|%d|%d|%.9g|%d|%.9g", source.data, source.size, grainLength,
                   (double) spacing, length, (double) advance);
    return source.name + settings;
}

void GranularBuffer::publish (std::shared_ptr<const Texture> texture)
{
    const juce::ScopedLock sl (stateLock);

    if (current != nullptr)
        retired.push_back (std::move (current));

    ++textureChanges;
    current = std::move (texture);
    // Must come before the scan of held below: acquire writes held and then reads latest, so with
    // the default ordering at least one side sees the other.
    latest.store (current.get());

    // A reader that took a texture before the swap keeps it until its next
    // note; it goes at a later build.
    retired.erase (std::remove_if (retired.begin(), retired.end(), [this] (const auto& old)
                   {
                       // Compares addresses only. What no reader holds is released here, on the
                       // building thread, so readers never free a texture.
                       for (const auto& slot : held)
                           if (slot.load() == old.get())
                               return false;

                       return true;
                   }),
                   retired.end());
}

void GranularBuffer::addFollower (const std::shared_ptr<GranularBuffer>& follower)
{
    if (follower == nullptr || follower.get() == this)
        return;

    const juce::ScopedLock sl (stateLock);
    // Kept as a weak pointer, so following does not extend a buffer's life. A buffer added twice
    // is called twice, and the second call ends at the check for the same thump.
    followers.push_back (follower);
}

void GranularBuffer::clearFollowers()
{
    const juce::ScopedLock sl (stateLock);
    followers.clear();
}

int GranularBuffer::getNumFollowers() const
{
    const juce::ScopedLock sl (stateLock);
    return (int) std::count_if (followers.begin(), followers.end(), [] (const auto& f) { return ! f.expired(); });
}

int GranularBuffer::openReader()
{
    for (int i = 0; i < maxReaders; ++i)
    {
        bool expected = false;

        // The exchange succeeds for one thread only, so two readers cannot get the same slot. When
        // all are taken the result is -1, for which acquire returns null.
        if (readerTaken[(size_t) i].compare_exchange_strong (expected, true))
            return i;
    }

    return -1;
}

void GranularBuffer::closeReader (int reader)
{
    if (reader < 0 || reader >= maxReaders)
        return;

    // Cleared before the slot is given back; the other way round could wipe the announcement of a
    // reader that had just taken it.
    held[(size_t) reader].store (nullptr);
    readerTaken[(size_t) reader].store (false);
}

// Takes no lock and frees nothing. The texture stays valid until the same reader calls acquire
// again or closes, so each slot must serve one user at a time.
const GranularBuffer::Texture* GranularBuffer::acquire (int reader) noexcept
{
    if (reader < 0 || reader >= maxReaders)
        return nullptr;

    // Announce the texture, then check that it is still the current one: a
    // build that swapped in between either sees the announcement or is seen.
    auto& slot = held[(size_t) reader];
    const Texture* texture = latest.load();

    for (;;)
    {
        slot.store (texture);
        // Another round is needed only if a build published between the two reads; the slot then
        // announces the newer texture instead.
        const Texture* now = latest.load();

        if (now == texture)
            return texture;

        texture = now;
    }
}
