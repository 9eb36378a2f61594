/*
 * Plays single kick notes through a voice and its thump player and checks pitch glide, envelope,
 * sub, thump, noise, velocity, limiting and stopping. The fixture holds one parameter array that
 * its voices read; a test changes parameters, starts a note and renders it in blocks, often
 * comparing it sample by sample with a second note from a fresh voice. Such comparisons add or
 * subtract whole notes, which works only while the chain is linear, so several tests cut the EQ
 * bands first to keep the limiters at rest. Parameters must be set before the note they are meant
 * for starts.
 */
#include "core/ProcessWide.h"
#include "engine/KalvoVoice.h"
#include "tests/engine/KickMeasure.h"
#include "tests/engine/TestVoices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace
{
    constexpr int kSlot = 0;
}

class KalvoVoiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setCurrentSampleRate (44100.0);
        buildNoteFrequencyTable();
        setDefaultParameterValues (parameters);
        voice = makeVoice();
        // setDefaults writes the kick's parameters into the slot, so the overrides below must
        // follow it. It leaves the EQ bands alone, which therefore stay at the neutral 0.5.
        voice->setDefaults();

        // A plain body: no noise, no thump, neutral EQ, no distortion.
        param (kNoiseVolume) = 0.0;
        param (kThumpVolume) = 0.0;
        param (kDist) = 0.0;
        param (kTime) = 1.0;
    }

    void TearDown() override { setCurrentSampleRate (44100.0); }

    // Builds a voice with its own thump player over the shared parameters. It does not call
    // setDefaults, so whatever a test has set stays in force, and a fresh voice carries no
    // envelope, filter or limiter state over from an earlier note.
    std::unique_ptr<KalvoVoice> makeVoice()
    {
        auto player = std::make_shared<ThumpPlayer> (parameters, nullptr, "", kSlot);
        player->setThumpByName ("kick_16");
        return std::make_unique<KalvoVoice> (parameters, player, kSlot);
    }

    ParamValue& param (int n) { return parameters[kSlot * kParametersPerSlot + n]; }

    // Cutting every band scales the whole note by 0.4 through a linear EQ,
    // which keeps both limiters at rest.
    void cutAllBands()
    {
        param (kEqLow) = 0.2;
        param (kEqMid) = 0.2;
        param (kEqHigh) = 0.2;
    }

    void start (KalvoVoice& v, float velocity = 1.0f)
    {
        starter.start (&v, velocity);
    }

    // Renders one note in host-sized blocks into a slot-like buffer that is
    // cleared before every block; returns channel 0 of the whole run.
    std::vector<float> renderNote (KalvoVoice& v, int samples, int block = 512, float velocity = 1.0f)
    {
        start (v, velocity);
        return renderMore (v, samples, block);
    }

    // Continues the note that is already playing. The buffer is cleared before each block because
    // the voice also processes what it finds there. The last block may be short: 8000 samples are
    // fifteen blocks of 512 and one of 320. Each block also checks that both channels are
    // bit-identical, so reading channel 0 speaks for both.
    std::vector<float> renderMore (KalvoVoice& v, int samples, int block = 512)
    {
        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, block);

        for (int done = 0; done < samples; done += block)
        {
            const int n = juce::jmin (block, samples - done);
            buffer.clear();
            v.renderNextBlock (buffer, 0, n);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
            EXPECT_EQ (std::memcmp (buffer.getReadPointer (0), buffer.getReadPointer (1), sizeof (float) * (size_t) n), 0);
        }

        return out;
    }

    // Declared before the voice so that it outlives it, since the voice and its player were given
    // a raw pointer to this array.
    ParamValue parameters[kNumParameters];
    std::unique_ptr<KalvoVoice> voice;
    testvoices::VoiceStarter starter;
};

TEST_F (KalvoVoiceTest, DefaultsPerSlotGroup)
{
    struct Case { int slot; double startPitch, pitchSpeed, dist, noise, click, thump, distType, shape; };
    const Case cases[] = {
        { 0, 0.35, 0.3, 0.1, 0.05, 0.5, 0.3, 0.0, 0.0 },
        { 3, 0.35, 0.3, 0.1, 0.05, 0.5, 0.3, 0.0, 0.0 },
        { 4, 0.30, 0.4, 0.15, 0.1, 0.25, 0.15, 0.01, 0.15 },
        { 9, 0.25, 0.5, 0.2, 0.15, 0.0, 0.0, 0.02, 0.3 },
    };

    // SetUp has already moved slot 0 away from its defaults, kTime to 1.0 for one. Without this
    // reset the entries that setDefaults must leave at 0.5 would fail.
    setDefaultParameterValues (parameters);

    for (const auto& c : cases)
    {
        KalvoVoice v (parameters, nullptr, c.slot);
        v.setDefaults();
        const auto* block = parameters + c.slot * kParametersPerSlot;

        const std::pair<int, double> expected[] = {
            { kStartPitch, c.startPitch }, { kEndPitch, 0.2 }, { kPitchSpeed, c.pitchSpeed }, { kDist, c.dist },
            { kNoiseVolume, c.noise }, { kNoiseLength, 0.3 }, { kNoiseColor, 0.1 }, { kClick, c.click },
            { kThumpVolume, c.thump }, { kInvertPhase, 0.0 }, { kLockToNote, 0.0 }, { kSubMix, 0.0 },
            { kPhaseMod, 0.0 }, { kKickVelocity, 0.0 }, { kDistType, c.distType }, { kPitchShape, c.shape },
            { kBodyType, 0.01 }, { kKickSpare, 0.0 },
            // Not the kick's to write: they keep the processor's 0.5.
            { kTime, 0.5 }, { kThumpLength, 0.5 }, { kThumpColor, 0.5 }, { kEqLow, 0.5 }, { kSubTune, 0.5 },
        };

        for (const auto& [index, value] : expected)
            EXPECT_NEAR (block[index].load(), value, 1e-12) << "slot " << c.slot << " p" << index;
    }

    auto withPlayer = makeVoice();
    withPlayer->setDefaults();
    EXPECT_EQ (withPlayer->getThumpPlayer()->getThumpData().name, "kick_16");
}

TEST_F (KalvoVoiceTest, PitchGlidesFromTheStartPitchToTheEndPitch)
{
    struct Case { double start, end, speed, shape; };
    const Case cases[] = {
        { 0.5, 0.5, 0.3, 0.0 },   // 700 Hz down to 47 Hz, exponential glide
        { 0.8, 0.2, 0.6, 1.0 },   // 1636 Hz down to 33.2 Hz, three-pole glide
    };

    for (const auto& c : cases)
    {
        param (kStartPitch) = c.start;
        param (kEndPitch) = c.end;
        param (kPitchSpeed) = c.speed;
        param (kPitchShape) = c.shape;

        const auto out = renderNote (*voice, 40000);
        const double startHz = 100.0 + 2400.0 * c.start * c.start;
        const double endHz = 24.0 + 46.0 * c.end;

        // The glide is already falling during the first 200 samples (4.5 ms), so the early reading
        // may lie well below the start pitch but hardly above it: 420 to 714 Hz for a start of
        // 700. The late window is long because 47 Hz needs 20000 samples for about 21 cycles.
        const double early = KickMeasure::frequency (out.data(), 0, 200, 44100.0);
        const double middle = KickMeasure::frequency (out.data(), 2000, 4000, 44100.0);
        const double late = KickMeasure::frequency (out.data(), 20000, 40000, 44100.0);

        EXPECT_GT (early, 0.6 * startHz) << c.start;
        EXPECT_LE (early, startHz * 1.02) << c.start;
        EXPECT_LT (middle, early);
        EXPECT_GT (middle, late);
        EXPECT_NEAR (late, endHz, 0.03 * endHz) << c.end;
    }
}

TEST_F (KalvoVoiceTest, PitchSpeedSetsHowFastTheGlideFalls)
{
    auto measureAt = [&] (double speed)
    {
        param (kPitchSpeed) = speed;
        auto v = makeVoice();
        const auto out = renderNote (*v, 3000);
        return KickMeasure::frequency (out.data(), 1000, 3000, 44100.0);
    };

    EXPECT_GT (measureAt (0.1), 1.5 * measureAt (0.9));
}

TEST_F (KalvoVoiceTest, EnvelopeDecaysAndTheNoteEnds)
{
    param (kTime) = 0.5;
    const auto out = renderNote (*voice, 20000);

    const double first = KickMeasure::rms (out.data(), 0, 2000);
    const double second = KickMeasure::rms (out.data(), 3000, 4000);
    const double third = KickMeasure::rms (out.data(), 5000, 6000);
    EXPECT_GT (first, 0.3);
    EXPECT_GT (first, second);
    EXPECT_GT (second, third);

    // Hold 2037 samples, then 0.93 falls at 9.49 / 44100 per sample: about
    // 6400 samples, and the smoothed envelope follows within about 1200.
    EXPECT_FALSE (voice->isVoiceActive());
    EXPECT_EQ (KickMeasure::peak (out.data(), 9000, 20000), 0.0f);
    EXPECT_LT (KickMeasure::peak (out.data(), 7000, 9000), 0.01f);
}

TEST_F (KalvoVoiceTest, LongerTimeLastsLonger)
{
    auto activeFor = [&] (double time)
    {
        param (kTime) = time;
        auto v = makeVoice();
        start (*v);
        int samples = 0;

        // The length is counted in steps of 512 samples. The cap, about 9 s, keeps a voice that
        // never ends from hanging the test, and the last expectation below tells a real end from a
        // run into the cap.
        while (v->isVoiceActive() && samples < 400000)
        {
            renderMore (*v, 512);
            samples += 512;
        }

        return samples;
    };

    const int short_ = activeFor (0.1);
    const int long_ = activeFor (0.9);
    EXPECT_GT (long_, 3 * short_);
    EXPECT_LT (long_, 400000);
}

TEST_F (KalvoVoiceTest, LockToNoteMovesTheEndPitchOntoANote)
{
    param (kEndPitch) = 0.0;
    param (kLockToNote) = 1.0;
    start (*voice);
    // getEndPitch is in cycles per sample, hence the factor 44100. An end pitch of 0 means 24 Hz,
    // and the lock moves it to 24.4997 Hz, the note G0. The value is read without rendering, so it
    // has to be settled when the note starts.
    EXPECT_NEAR (voice->getEndPitch() * 44100.0f, 24.4997f, 1e-3f);

    param (kLockToNote) = 0.0;
    start (*voice);
    EXPECT_NEAR (voice->getEndPitch() * 44100.0f, 24.0f, 1e-3f);
}

TEST_F (KalvoVoiceTest, InvertPhaseFlipsBodyAndSubButNotThumpOrNoise)
{
    param (kSubMix) = 0.5;
    param (kBodyType) = 0.01;

    auto normal = renderNote (*voice, 6000);
    param (kInvertPhase) = 1.0;
    auto inverted = renderNote (*makeVoice(), 6000);

    for (size_t i = 0; i < normal.size(); ++i)
        ASSERT_NEAR (inverted[i], -normal[i], 1e-6f) << i;

    // With a thump, the halves that do not cancel are the thump itself.
    param (kThumpVolume) = 0.4;
    param (kThumpLength) = 1.0;
    cutAllBands();
    param (kInvertPhase) = 0.0;
    auto withThump = makeVoice();
    // Body and sub change sign between the two notes while the thump does not, so plus is thump +
    // body and minus is thump - body. Half their sum is the thump alone. This holds only while no
    // limiter acts, hence the cut bands.
    const auto plus = renderNote (*withThump, 2000);
    param (kInvertPhase) = 1.0;
    const auto minus = renderNote (*makeVoice(), 2000);

    std::vector<float> thump (2000, 0.0f);
    auto player = withThump->getThumpPlayer();
    // Restarts the player that the first note has used, so the thump is rendered alone from its
    // beginning with the same volume and length parameters.
    player->startNote();
    player->render (thump.data(), 2000);
    EXPECT_GT (KickMeasure::peak (thump.data(), 0, 2000), 0.1f);

    // The EQ is linear and the limiters rest, so the thump passes through the
    // same EQ in both notes.
    std::vector<float> expected (thump);
    ThreeBandEq eq;
    // Halving before the EQ and doubling in the comparison below cancel out, because the EQ is
    // linear.
    for (auto& sample : expected)
        sample *= 0.5f;
    eq.process (expected.data(), 2000, 0.2f, 0.2f, 0.2f);

    for (int i = 0; i < 2000; ++i)
        ASSERT_NEAR ((plus[(size_t) i] + minus[(size_t) i]) / 2.0f, 2.0f * expected[(size_t) i], 1e-4f) << i;
}

TEST_F (KalvoVoiceTest, BodyTypeZeroSwitchesTheSubAndPhaseModulationOff)
{
    const auto plain = renderNote (*voice, 8000);

    param (kSubMix) = 1.0;
    param (kPhaseMod) = 1.0;
    param (kBodyType) = 0.0;
    const auto off = renderNote (*makeVoice(), 8000);
    // Exact equality, not a tolerance: with body type 0 even a full sub mix and phase modulation
    // must leave each sample untouched.
    EXPECT_EQ (off, plain);

    param (kBodyType) = 0.01;
    const auto on = renderNote (*makeVoice(), 8000);
    EXPECT_NE (on, plain);
}

TEST_F (KalvoVoiceTest, SubEnvelopeShapes)
{
    // p21 = 1 fades the sub out within the hold (3875 samples at time 1); once
    // the limiters have recovered the note is the plain body again.
    cutAllBands();
    const auto plain = renderNote (*voice, 12000);

    param (kSubMix) = 1.0;
    param (kBodyType) = 0.01;
    param (kSubTune) = 0.0;

    param (kSubEnvelope) = 1.0;
    const auto fading = renderNote (*makeVoice(), 12000);
    param (kSubEnvelope) = 0.5;
    const auto constant = renderNote (*makeVoice(), 12000);

    EXPECT_GT (KickMeasure::rms (fading.data(), 0, 1000), 1.05 * KickMeasure::rms (plain.data(), 0, 1000));
    // Sample 8000 is about twice the 3875 samples of the hold, which leaves the limiters time to
    // recover after the sub has faded out.
    for (int i = 8000; i < 12000; ++i)
        ASSERT_NEAR (fading[(size_t) i], plain[(size_t) i], 1e-4f) << i;

    double difference = 0.0;
    for (int i = 8000; i < 12000; ++i)
        difference += std::abs (constant[(size_t) i] - plain[(size_t) i]);
    EXPECT_GT (difference / 4000.0, 0.01) << "a constant sub is still there late in the note";
}

TEST_F (KalvoVoiceTest, ThumpDucksTheBodyAndThenPlaysOut)
{
    const auto plain = renderNote (*voice, 8000);
    param (kThumpVolume) = 1.0;
    param (kThumpLength) = 0.0;
    const auto thumped = renderNote (*makeVoice(), 8000);

    EXPECT_NE (std::vector<float> (thumped.begin(), thumped.begin() + 100), std::vector<float> (plain.begin(), plain.begin() + 100));
    // The shortest thump is over and the ducking released by sample 5000, so from there the body
    // must match a note that had no thump, in phase as well as in level.
    for (int i = 5000; i < 8000; ++i)
        ASSERT_NEAR (thumped[(size_t) i], plain[(size_t) i], 1e-4f) << i;
}

TEST_F (KalvoVoiceTest, NoiseIsNoise)
{
    // The noise burst is what a loud noise setting adds to the same note; a
    // generator with the wrong range would give a smooth swell instead.
    cutAllBands();
    const auto plain = renderNote (*voice, 4000);
    param (kNoiseVolume) = 0.5;
    param (kNoiseLength) = 1.0;
    const auto noisy = renderNote (*makeVoice(), 4000);

    std::vector<float> added (4000);
    for (size_t i = 0; i < added.size(); ++i)
        added[i] = noisy[i] - plain[i];

    // More than 100 sign changes in 2000 samples means an average above about 1.1 kHz, which a
    // slow swell cannot reach. The level check beside it rules out counting the signs of mere
    // rounding residue.
    int signChanges = 0;
    for (size_t i = 1; i < 2000; ++i)
        signChanges += (added[i] < 0.0f) != (added[i - 1] < 0.0f);

    EXPECT_GT (KickMeasure::rms (added.data(), 0, 2000), 0.01);
    EXPECT_GT (signChanges, 100);
}

TEST_F (KalvoVoiceTest, VelocityGainFollowsTheSensitivity)
{
    parameters[kVelocitySensitivityIndex] = 0.5;
    const auto full = renderNote (*voice, 4000, 512, 1.0f);
    const auto soft = renderNote (*makeVoice(), 4000, 512, 0.2f);
    EXPECT_FLOAT_EQ (voice->getVelocityGain(), 1.0f);

    // At sensitivity 0.5 and velocity 0.2 the gain is 1 - 0.5 * (1 - 0.2) = 0.6. The whole note
    // scales by it sample by sample, so velocity must not alter how hard the distortion or the
    // limiters work.
    for (size_t i = 0; i < full.size(); ++i)
        ASSERT_NEAR (soft[i], 0.6f * full[i], 1e-5f) << i;
}

TEST_F (KalvoVoiceTest, OutputStaysWithinTheSecondLimitersCeiling)
{
    // Everything loud: boosts, a long sub with phase modulation, noise, thump
    // and each distortion curve, crush included, which does not bound its output.
    const std::pair<int, double> loud[] = {
        { kNoiseVolume, 1.0 }, { kNoiseLength, 1.0 }, { kThumpVolume, 1.0 }, { kThumpLength, 1.0 },
        { kEqLow, 1.0 }, { kEqMid, 1.0 }, { kEqHigh, 1.0 }, { kSubMix, 1.0 }, { kPhaseMod, 1.0 },
        { kBodyType, 0.01 }, { kDist, 1.0 }, { kClick, 1.0 }, { kStartPitch, 1.0 },
    };

    for (const auto& [index, value] : loud)
        param (index) = value;

    for (const double type : { 0.0, 0.01, 0.02, 0.03, 0.04 })
    {
        for (const float velocity : { 1.0f, 0.5f })
        {
            param (kDistType) = type;
            parameters[kVelocitySensitivityIndex] = 1.0;
            const auto out = renderNote (*makeVoice(), 20000, 512, velocity);
            ASSERT_TRUE (KickMeasure::allFinite (out.data(), (int) out.size()));
            // At sensitivity 1.0 the gain equals the velocity, so the ceiling shrinks with it, to
            // 0.5 for a velocity of 0.5. That holds because the gain acts on the signal the
            // limiter has already bounded. The lower limit on the next line keeps silence from
            // passing.
            EXPECT_LE (KickMeasure::peak (out.data(), 0, (int) out.size()), velocity * (1.0f + 1e-6f)) << type;
            EXPECT_GT (KickMeasure::peak (out.data(), 0, (int) out.size()), 0.4f * velocity) << type;
        }
    }
}

TEST_F (KalvoVoiceTest, OutOfRangeParametersStayFinite)
{
    // Even parameters go below the 0 to 1 range and odd ones above it, so the voice has to cope
    // with both directions in one note.
    for (int n = 0; n < 28; ++n)
        param (n) = (n % 2 == 0) ? -3.0 : 7.5;

    const auto out = renderNote (*voice, 20000);
    EXPECT_TRUE (KickMeasure::allFinite (out.data(), (int) out.size()));
    EXPECT_LE (KickMeasure::peak (out.data(), 0, (int) out.size()), 1.0f + 1e-6f);
}

TEST_F (KalvoVoiceTest, RepeatedStopsKeepTheEnvelopeADecay)
{
    param (kThumpVolume) = 0.5;
    param (kThumpLength) = 1.0;
    start (*voice);
    renderMore (*voice, 100);

    // Three quick stops: the smoothing factor must stay a factor of a decay.
    for (int stop = 0; stop < 3; ++stop)
    {
        voice->stopNote (0.0f, true);
        // The envelope is multiplied by this factor, so a value above 1 would make it grow with
        // each sample. The ten samples rendered between stops let each stop meet an envelope
        // already on its way down.
        EXPECT_LE (voice->getEnvelopeCoefficient(), 1.0f);
        renderMore (*voice, 10);
    }

    float previous = voice->getEnvelope();

    // Steps through at most 320 samples in short blocks, so that a rise between any two readings
    // shows up. The envelope may neither climb nor cross zero on its way out.
    for (int block = 0; block < 20 && voice->isVoiceActive(); ++block)
    {
        const auto out = renderMore (*voice, 16);
        EXPECT_TRUE (KickMeasure::allFinite (out.data(), (int) out.size()));
        EXPECT_LE (voice->getEnvelope(), previous);
        EXPECT_GE (voice->getEnvelope(), 0.0f);
        previous = voice->getEnvelope();
    }

    EXPECT_LT (previous, 1e-5f);
}

TEST_F (KalvoVoiceTest, AStoppedVoiceStaysActiveWhileItsThumpPlays)
{
    param (kThumpVolume) = 0.5;
    param (kThumpLength) = 1.0;  // 71 ms, about 3131 samples
    start (*voice);
    renderMore (*voice, 64);
    voice->stopNote (0.0f, false);

    // 1064 samples into the note the thump still has about 2000 to go. The 4000 rendered next take
    // the note to 5064, past the thump's end, and only then may the voice go idle.
    renderMore (*voice, 1000);
    EXPECT_TRUE (voice->isVoiceActive()) << "the body is gone but the thump plays on";

    const auto rest = renderMore (*voice, 4000);
    EXPECT_FALSE (voice->isVoiceActive());
    EXPECT_GT (KickMeasure::peak (rest.data(), 0, 1000), 0.0f);
}

TEST_F (KalvoVoiceTest, LongSpansRenderInPieces)
{
    // One 8096-sample span sounds exactly as the same note in 512-sample blocks.
    const auto blocks = renderNote (*voice, 8096, 512);
    // Equality with the 512-sample run also means that no smoothing or envelope step may depend on
    // the block size. The level check shows that the note still sounds in the second half, so the
    // match there is not silence against silence.
    const auto oneSpan = renderNote (*makeVoice(), 8096, 8096);

    EXPECT_GT (KickMeasure::peak (oneSpan.data(), 4096, 8096), 0.1f) << "past the first piece";
    EXPECT_EQ (oneSpan, blocks);
}

TEST_F (KalvoVoiceTest, ANewNotesThumpDoesNotBlankWhatIsAlreadyInTheSpan)
{
    // What earlier voices of the slot left in the span passes through this
    // voice's chain, thump or not.
    param (kThumpVolume) = 0.5;
    param (kThumpLength) = 1.0;
    cutAllBands();

    const auto alone = renderNote (*voice, 512);

    auto second = makeVoice();
    start (*second);
    juce::AudioBuffer<float> buffer (2, 512);
    for (int i = 0; i < 512; ++i)
        buffer.setSample (0, i, 0.05f * std::sin ((float) i * 0.3f));
    // The voice reads the sine from the span and replaces it with its own processed mix.
    // Subtracting the note played alone leaves just the sine after the EQ, which is valid only
    // while the limiters rest.
    second->renderNextBlock (buffer, 0, 512);

    std::vector<float> earlier (512);
    for (int i = 0; i < 512; ++i)
        earlier[(size_t) i] = 0.05f * std::sin ((float) i * 0.3f) * 0.5f;
    ThreeBandEq eq;
    eq.process (earlier.data(), 512, 0.2f, 0.2f, 0.2f);

    for (int i = 0; i < 512; ++i)
        ASSERT_NEAR (buffer.getSample (0, i) - alone[(size_t) i], 2.0f * earlier[(size_t) i], 1e-4f) << i;
}

TEST_F (KalvoVoiceTest, RapidNotesStayFiniteAndBounded)
{
    // A note every 10 ms for a second on a slot's three voices, picked as a
    // drum slot picks them: every sounding voice is asked to end, the first
    // idle one plays.
    param (kThumpVolume) = 1.0;
    param (kNoiseVolume) = 1.0;
    param (kDist) = 0.8;
    param (kEqLow) = 1.0;

    std::vector<std::unique_ptr<KalvoVoice>> voices;
    for (int i = 0; i < 3; ++i)
        voices.push_back (makeVoice());

    juce::AudioBuffer<float> buffer (2, 441);
    int played = 0;
    float loudest = 0.0f;

    for (int note = 0; note < 100; ++note)
    {
        for (auto& v : voices)
            if (v->isVoiceActive())
                v->stopNote (0.0f, true);

        // At most one voice starts per step. When all three are still fading out the note is
        // dropped, which is why the test asks for more than 30 played notes and not for 100.
        for (auto& v : voices)
        {
            if (! v->isVoiceActive())
            {
                start (*v);
                ++played;
                break;
            }
        }

        buffer.clear();
        // The voices render one after another into the same span, so each runs its chain over what
        // the earlier ones left. The sum therefore stays within one limiter's ceiling of 1.0 and
        // not three times that.
        for (auto& v : voices)
            v->renderNextBlock (buffer, 0, 441);

        ASSERT_TRUE (KickMeasure::allFinite (buffer.getReadPointer (0), 441)) << note;
        loudest = juce::jmax (loudest, buffer.getMagnitude (0, 0, 441));
    }

    EXPECT_LE (loudest, 1.0f + 1e-6f);
    EXPECT_GT (loudest, 0.3f);
    EXPECT_GT (played, 30);
}

TEST_F (KalvoVoiceTest, ADetachedVoiceEndsItsNote)
{
    start (*voice);
    renderMore (*voice, 64);
    voice->detach();
    EXPECT_EQ (voice->getThumpPlayer(), nullptr);

    // There is no stop call here: the next render finds the player gone, ends the note by itself
    // and leaves the cleared buffer silent.
    const auto out = renderMore (*voice, 64);
    EXPECT_FALSE (voice->isVoiceActive());
    EXPECT_EQ (KickMeasure::peak (out.data(), 0, 64), 0.0f);
}

TEST_F (KalvoVoiceTest, NotesNeverWaitForTheKickBufferLock)
{
    param (kThumpVolume) = 0.5;
    const juce::ScopedLock heldByADisplay (kickBufferLock);

    // The note has to play on another thread, because a JUCE critical section can be entered again
    // by the thread that holds it, and a lock taken inside the voice would then go unnoticed. A
    // voice that waited for the lock would leave the future unready when the 20 seconds are up.
    auto playing = std::async (std::launch::async, [this]
    {
        const auto out = renderNote (*voice, 4096);
        return KickMeasure::peak (out.data(), 0, 4096);
    });

    ASSERT_EQ (playing.wait_for (std::chrono::seconds (20)), std::future_status::ready);
    EXPECT_GT (playing.get(), 0.1f);
}
