/*
 * Plays single notes on a real voice and checks their length, pitch, level and ending from the
 * rendered samples. The fixture owns the parameter array and the two curves, and the voices it
 * makes read them in place, so a test can change either after building a voice. Such a change is
 * heard once it has been baked: the test triggers that, waits for the background work, then plays.
 * The sample rate is process-wide state that the fixture sets before a test and restores after it.
 */
#include "core/ProcessWide.h"
#include "engine/EditorPoint.h"
#include "engine/MorviVoice.h"
#include "tests/engine/CurveAreaFixtures.h"
#include "tests/engine/DspTestSignals.h"
#include "tests/engine/KickMeasure.h"
#include "tests/engine/TestVoices.h"

#include <gtest/gtest.h>

namespace
{
    constexpr int kSlot = 2;
    constexpr int waitMs = 20000;

    // The vectors hold whole blocks, cut at the render limit, so they can run past the end of the
    // note.
    struct Rendered
    {
        std::vector<float> left, right;
        int activeSamples = 0;  // samples rendered while the voice was still sounding
    };
}

class MorviVoiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setCurrentSampleRate (44100.0);
        amplitude = curvetest::flat (0.0);
        pitch = curvetest::flat (0.0);
    }

    // The rate outlives the fixture, so a test that moved it to 48000 must not leave it there for
    // whatever runs next in the process.
    void TearDown() override { setCurrentSampleRate (44100.0); }

    // Tests play straight after this without waiting, so the first curves must be baked by the
    // time it returns. Set parameters and curves before the call if the first bake is to use them.
    std::shared_ptr<MorviVoice> makeVoice()
    {
        auto voice = std::make_shared<MorviVoice> (parameters.data(), kSlot, "morvi");
        voice->setCurveAreas (amplitude.data(), pitch.data());
        voice->setDefaults();
        return voice;
    }

    // Returns a reference into the array the voice was built on, offset to this slot's stretch, so
    // assigning to it changes what the voice reads.
    ParamValue& param (int n) { return parameters.data()[kSlot * kParametersPerSlot + n]; }

    // One note in host blocks, until it ends or up to a limit.
    Rendered play (MorviVoice& voice, int limit, int block = 512)
    {
        starter.start (&voice, 1.0f);
        return renderOn (voice, limit, block);
    }

    // Continues a note without restarting it, which lets a test change something midway through.
    Rendered renderOn (MorviVoice& voice, int limit, int block = 512)
    {
        Rendered out;
        juce::AudioBuffer<float> buffer (2, block);

        for (int done = 0; done < limit && voice.isVoiceActive(); done += block)
        {
            // Trims the last block so that no more than the limit is rendered: 40000 leaves 64
            // samples after 78 blocks of 512.
            const int n = juce::jmin (block, limit - done);
            // The buffer is reused, so without this the previous block could leak into the next.
            buffer.clear();
            voice.renderNextBlock (buffer, 0, n);
            out.left.insert (out.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
            out.right.insert (out.right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + n);

            // Checked after rendering, so the block in which the note ends is not counted.
            if (voice.isVoiceActive())
                out.activeSamples += n;
        }

        return out;
    }

    // Index of the last sample that is not exactly zero, or -1 for silence. A note of N samples
    // should give N - 1.
    static int lastSounding (const std::vector<float>& samples)
    {
        for (int i = (int) samples.size() - 1; i >= 0; --i)
            if (samples[(size_t) i] != 0.0f)
                return i;

        return -1;
    }

    // Must stay void, because ASSERT_TRUE returns from the function it stands in.
    static void waitForBakes (MorviVoice& voice)
    {
        ASSERT_TRUE (voice.getPitchEnvelope().waitForBackgroundBakes (waitMs));
        ASSERT_TRUE (voice.getAmplitudeEnvelope().waitForBackgroundBakes (waitMs));
    }

    dsptest::ParameterArray parameters;
    CurveArea amplitude, pitch;
    testvoices::VoiceStarter starter;
};

TEST_F (MorviVoiceTest, DefaultNoteLastsItsLengthAndEndsByItself)
{
    auto voice = makeVoice();
    EXPECT_EQ (voice->getLengthInSamples(), 44320);

    const auto out = play (*voice, 60000);
    EXPECT_FALSE (voice->isVoiceActive());
    // The size rounds up to whole blocks: 44320 % 512 is 288, so 87 blocks or 44544 samples.
    EXPECT_EQ ((int) out.left.size(), 44320 + 512 - 44320 % 512);
    EXPECT_EQ (lastSounding (out.left), 44319);
    EXPECT_TRUE (dsptest::allFinite (out.left.data(), (int) out.left.size()));
    EXPECT_NEAR (dsptest::peak (out.left.data(), (int) out.left.size()), 1.0f, 0.01f);
    EXPECT_EQ (out.left, out.right) << "stereo by default: both channels follow the same phase and tables";

    param (MorviParameter::kStereo) = 0.0;
    const auto mono = play (*voice, 60000);
    EXPECT_EQ (mono.left, mono.right);
    EXPECT_EQ (mono.left, out.left);
}

TEST_F (MorviVoiceTest, AFlatPitchCurvePlaysTheTopPitchScaledByItsHeight)
{
    struct Case { double topPitch; double curveY; double hz; };
    // The top pitch follows a cube, 0.5 giving 0.125 of the 19900 Hz range above 100 Hz. Curve y
    // counts downwards, so 0.75 leaves a quarter of 20000 Hz.
    const Case cases[] = {
        { 1.0, 0.0, 20000.0 },
        { 0.0, 0.0, 100.0 },
        { 0.5, 0.0, 100.0 + 19900.0 * 0.125 },
        { 1.0, 0.75, 5000.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "p6 " << c.topPitch << ", curve y " << c.curveY);
        pitch = curvetest::flat (c.curveY);
        param (MorviParameter::kTopPitch) = c.topPitch;
        auto voice = makeVoice();

        // 40000 samples stay within the 44320 of the default note, so the measured stretch is
        // fully rendered.
        const auto out = play (*voice, 40000);
        const double hz = KickMeasure::frequency (out.left.data(), 100, 40000, 44100.0);
        EXPECT_NEAR (hz, c.hz, c.hz * 0.002);
    }
}

TEST_F (MorviVoiceTest, LengthAndTopPitchFollowTheParametersWithoutAPage)
{
    auto voice = makeVoice();

    // As a state load or automation writes them.
    param (MorviParameter::kLength) = 0.0;
    param (MorviParameter::kTopPitch) = 0.0;
    voice->followParameters();
    waitForBakes (*voice);

    EXPECT_EQ (voice->getLengthInSamples(), 441);
    EXPECT_FLOAT_EQ (voice->getMaxPitch(), 100.0f);

    const auto out = play (*voice, 5000);
    EXPECT_EQ (lastSounding (out.left), 440);
    EXPECT_FALSE (voice->isVoiceActive());
}

// The voices are built while the rate is still 44100; the host then
// prepares at 48000, and the rate change arrives on the audio thread.
TEST_F (MorviVoiceTest, LengthIsRecomputedAfterARateChange)
{
    auto voice = makeVoice();
    ASSERT_EQ (voice->getLengthInSamples(), 44320);

    setCurrentSampleRate (48000.0);
    voice->sampleRateChanged();
    EXPECT_EQ (voice->getLengthInSamples(), 44320) << "nothing re-bakes on the audio thread";
    EXPECT_FALSE (voice->getAmplitudeEnvelope().hasBackgroundWork());

    voice->followParameters();
    waitForBakes (*voice);
    // The default length is 1.005 s: 48240 samples at 48000, and 44320.5 cut to 44320 at 44100.
    EXPECT_EQ (voice->getLengthInSamples(), 48240);

    const auto out = play (*voice, 60000);
    EXPECT_EQ (lastSounding (out.left), 48239);
}

TEST_F (MorviVoiceTest, ShorteningTheLengthDuringANoteEndsIt)
{
    auto voice = makeVoice();
    play (*voice, 20000);
    ASSERT_TRUE (voice->isVoiceActive());

    voice->setLength (0.1f);  // 4410 samples, long passed
    const auto after = renderOn (*voice, 2048);

    EXPECT_FALSE (voice->isVoiceActive());
    // Zero means the voice had already stopped when its first block returned.
    EXPECT_EQ (after.activeSamples, 0);
    EXPECT_EQ (dsptest::peak (after.left.data(), (int) after.left.size()), 0.0f);
}

TEST_F (MorviVoiceTest, ANoteBeforeAnyBakeEndsAtItsFirstBlock)
{
    MorviVoice voice (parameters.data(), kSlot, "unbaked");
    const auto out = play (voice, 4096);

    EXPECT_FALSE (voice.isVoiceActive());
    EXPECT_EQ (dsptest::peak (out.left.data(), (int) out.left.size()), 0.0f);
}

TEST_F (MorviVoiceTest, ALengthChangeReachesEveryLinkedVoiceAndBakesEachCurveOnce)
{
    std::vector<std::shared_ptr<MorviVoice>> voices { makeVoice(), makeVoice(), makeVoice() };

    // The pairs include each voice with itself, so the bake counts below also show that a self
    // link adds no work.
    for (auto& a : voices)
        for (auto& b : voices)
            a->addLinkedVoice (b);

    auto bakes = [&]
    {
        std::vector<int> counts;

        for (auto& v : voices)
        {
            // Waiting first keeps a bake still in progress from being missed in one count and
            // charged to the next.
            waitForBakes (*v);
            counts.push_back (v->getPitchEnvelope().getBakeCount() + v->getAmplitudeEnvelope().getBakeCount());
        }

        return counts;
    };

    const auto before = bakes();
    voices[1]->setLength (0.2f);

    // The propagation queued on the voices' timers finds nothing more to bake.
    juce::Thread::sleep (5);

    for (auto& v : voices)
        v->runDueCallbacks();

    const auto after = bakes();

    for (size_t i = 0; i < voices.size(); ++i)
    {
        EXPECT_EQ (voices[i]->getLengthInSamples(), 8820) << i;
        // Two is one pitch bake plus one amplitude bake.
        EXPECT_EQ (after[i] - before[i], 2) << i;
    }

    for (auto& v : voices)
        v->detach();
}

TEST_F (MorviVoiceTest, ABurstOfCurveEditsBakesOnceAndReachesTheNextNote)
{
    auto voice = makeVoice();
    // Clears callbacks left from building the voice, so that the queue and bake counts below
    // belong to the edits alone.
    juce::Thread::sleep (5);
    voice->runDueCallbacks();
    const int before = voice->getAmplitudeEnvelope().getBakeCount();

    for (int i = 1; i <= 5; ++i)
    {
        amplitude = curvetest::flat (i / 10.0);
        voice->curveEdited (false);
    }

    EXPECT_EQ (voice->getNumQueuedCallbacks(), 1u);
    juce::Thread::sleep (5);
    voice->runDueCallbacks();
    waitForBakes (*voice);
    EXPECT_EQ (voice->getAmplitudeEnvelope().getBakeCount(), before + 1);

    const auto out = play (*voice, 10000);
    // The fifth edit set y to 0.5, so a peak of 0.5 shows that the single bake used the last
    // curve, not the first.
    EXPECT_NEAR (dsptest::peak (out.left.data(), 10000), 0.5f, 0.01f);
}

TEST_F (MorviVoiceTest, ATailOffStopEndsTheNoteSoonAfter)
{
    auto voice = makeVoice();
    play (*voice, 4096);
    voice->stopNote (0.0f, true);

    const auto out = renderOn (*voice, 44100);
    EXPECT_FALSE (voice->isVoiceActive());
    // 4410 samples are 0.1 s, far less than the roughly 40000 the note had left.
    EXPECT_LT (out.activeSamples, 4410);
    EXPECT_LT (std::abs (out.left.back()), 0.01f);
}
