/*
 * Renders TomVoice and measures the result: pitch, decay, channel equality, level and the way a
 * note ends. TomRig ties together a sample rate, a parameter array and a voice that reads its slot
 * in that array; each test sets knobs and then renders a note. Most tests pin down behaviour in
 * hertz, seconds or ratios rather than single samples. The last one builds its voice by hand,
 * because it needs a voice made at one rate and played at another.
 */
#include "core/ProcessWide.h"
#include "engine/TomVoice.h"
#include "tests/engine/VoiceMeasure.h"

#include <gtest/gtest.h>

namespace
{
    constexpr int kSlot = 5;

    struct TomRig
    {
        explicit TomRig (double rate = 44100.0) : sampleRate (rate), scopedRate (rate)
        {
            // The note table is filled before the voice is used. setDefaults() then writes the
            // slot's parameters, so a test has to set its own values after the rig is built.
            buildNoteFrequencyTable();
            voice.setDefaults();
        }

        // Knob numbers count within a slot, so knob n of this rig lies at 5 * kParametersPerSlot +
        // n.
        ParamValue& p (int index) { return parameters.data()[kSlot * kParametersPerSlot + index]; }

        // One steady body: no randomness, noise, modulation or distortion.
        void plainBody()
        {
            p (kTomDecayRandom) = 0.0;
            p (kTomFm) = 0.0;
            p (kTomFmRandom) = 0.0;
            p (kTomTuneRandom) = 0.0;
            p (kTomNoise) = 0.0;
            p (kTomDist) = 0.0;
            p (kTomStereo) = 0.0;
        }

        voicetest::Rendered play (double seconds) { return voicetest::render (voice, (int) (seconds * sampleRate)); }

        double sampleRate;
        // Members are built in the order written here. The rate is set before the voice exists,
        // and the voice takes a pointer into parameters, which therefore has to be built before it
        // and destroyed after it.
        dsptest::ScopedSampleRate scopedRate;
        dsptest::ParameterArray parameters;
        TomVoice voice { parameters.data(), kSlot, "tom voice 5_0" };
    };
}

TEST (TomVoice, DefaultsWriteTheTomsBlockAndLeaveTheDecayAlone)
{
    TomRig rig;
    // Both values differ from the defaults, so the test can tell a parameter that was rewritten
    // (tune, back to 0.4) from one that was left alone (decay, still 0.9).
    rig.p (kTomDecay) = 0.9;
    rig.p (kTomTune) = 0.0;
    rig.voice.setDefaults();

    EXPECT_DOUBLE_EQ (rig.p (kTomDecay).load(), 0.9);
    EXPECT_DOUBLE_EQ (rig.p (kTomTune).load(), 0.4);
    // The type is stored as a whole number divided by 100, so 0.02 stands for type 2.
    EXPECT_DOUBLE_EQ (rig.p (kTomDistType).load(), 0.02);
    EXPECT_DOUBLE_EQ (rig.p (kTomStereo).load(), 0.01);
    EXPECT_EQ (tomParameterTable().nameOf (kTomFm), "FM");
    EXPECT_EQ (tomParameterTable().nameOf (kTomPitch), "pitch");
}

// Without modulation the partials settle at the start frequency (B and C)
// and half of it (A), and nothing sounds between them.
TEST (TomVoice, UnmodulatedPartialsSettleAtTheTunedFrequencyAndHalfOfIt)
{
    struct Case { double tune; double expectedHz; };

    // The expected pitch is 32 + 265 * tune squared: 0.4 gives 32 + 265 * 0.16 = 74.4 Hz, 0.8
    // gives 201.6 Hz and 0.2 gives 42.6 Hz.
    for (const auto& c : { Case { 0.4, 74.4 }, Case { 0.8, 32.0 + 265.0 * 0.64 }, Case { 0.2, 32.0 + 265.0 * 0.04 } })
    {
        TomRig rig;
        rig.plainBody();
        rig.p (kTomTune) = c.tune;
        rig.p (kTomDecay) = 1.0;  // 1.5 Hz: long enough to measure

        const auto out = rig.play (0.8);
        // Measuring from 0.3 s to 0.7 s leaves out the start of the note, where the pitch has not
        // settled yet.
        const int from = (int) (0.3 * 44100), to = (int) (0.7 * 44100);
        const float* x = out.channel (0);

        EXPECT_NEAR (rig.voice.getStartFrequency (0), c.expectedHz, 0.01) << c.tune;
        // The search stays within 20 percent of the expected pitch, which keeps the partial at
        // half the frequency out of it.
        EXPECT_NEAR (voicetest::strongestFrequency (x, from, to, 44100.0, 0.8 * c.expectedHz, 1.2 * c.expectedHz),
                     c.expectedHz, 0.5) << c.tune;

        const double atF = voicetest::amplitudeAt (x, from, to, c.expectedHz, 44100.0);
        const double atHalf = voicetest::amplitudeAt (x, from, to, 0.5 * c.expectedHz, 44100.0);
        // The comparison point belongs to neither partial. For 74.4 Hz the partials lie at 74.4
        // and 37.2 Hz, and this measures at about 99 Hz.
        const double between = voicetest::amplitudeAt (x, from, to, 1.33 * c.expectedHz, 44100.0);

        EXPECT_GT (atF, 10.0 * between) << c.tune;
        EXPECT_GT (atHalf, 3.0 * between) << c.tune;
    }
}

TEST (TomVoice, TheDecayKnobStretchesTheNoteFourTimes)
{
    // Each call builds a new rig, so the slow note cannot inherit anything from the fast one.
    const auto decaySeconds = [] (double decay)
    {
        TomRig rig;
        rig.plainBody();
        rig.p (kTomDecay) = decay;
        return voicetest::decayTime (rig.play (3.0), 0, 0.01, 44100.0);
    };

    const double fast = decaySeconds (0.0), slow = decaySeconds (1.0);

    // Checked first because a decay close to zero would make the ratio below meaningless. The
    // tolerance accepts ratios from 3.6 to 4.4.
    EXPECT_GT (fast, 0.05);
    EXPECT_NEAR (slow / fast, 4.0, 0.4);
}

TEST (TomVoice, MonoNotesPlayTheSameOnBothChannelsAndStereoNotesDiffer)
{
    for (const double stereo : { 0.0, 0.5 })
    {
        TomRig rig;
        rig.p (kTomStereo) = stereo;
        // Randomness and noise are turned up so that the channels have something to differ in.
        // With stereo at 0 both still have to come out identical, sample for sample.
        rig.p (kTomFmRandom) = 0.8;
        rig.p (kTomTuneRandom) = 0.8;
        rig.p (kTomNoise) = 0.5;

        const auto out = rig.play (0.3);

        // Two silent channels would also be identical, so the note has to be audible first.
        EXPECT_GT (voicetest::rms (out, 0, 0, out.length()), 0.01);
        EXPECT_EQ (voicetest::channelsIdentical (out), stereo == 0.0) << stereo;
    }
}

// The voice ends in a limiter: whatever the settings, it never leaves full
// scale, produces nothing but numbers and ends by itself.
TEST (TomVoice, StaysWithinFullScaleAndEndsAtEverySetting)
{
    struct Case { const char* name; double value; int distType; };

    // The values 7.0 and -3.0 lie outside the knob range, as a stored state might; the voice has
    // to cope with them as with the ends of the range.
    for (const auto& c : { Case { "all 0", 0.0, 0 }, Case { "all 1", 1.0, 0 }, Case { "all 1 crush", 1.0, 3 },
                           Case { "all 1 quad tube", 1.0, 4 }, Case { "all 1 tube", 1.0, 2 }, Case { "outside range", 7.0, 1 },
                           Case { "negative", -3.0, 0 } })
    {
        TomRig rig;

        for (int i = 1; i <= 9; ++i)
            rig.p (i) = c.value;

        // Type and stereo are set after the loop so that it cannot overwrite them. The division by
        // 100 gives the stored form, so type 3 becomes 0.03.
        rig.p (kTomDistType) = c.distType / 100.0;
        rig.p (kTomStereo) = 0.5;

        const auto out = rig.play (6.0);

        EXPECT_TRUE (voicetest::finite (out)) << c.name;
        EXPECT_LE (voicetest::peak (out), 1.0f) << c.name;
        EXPECT_GE (out.activeFor, 0) << c.name;
    }
}

TEST (TomVoice, TailOffStopsReleaseQuicklyWithoutAClickAndTheThirdEndsTheNote)
{
    TomRig rig;
    rig.plainBody();
    rig.p (kTomDecay) = 1.0;

    // 9 * 512 = 4608 samples, about 0.1 s into a note with the longest decay, so it is still
    // sounding when the stop arrives.
    const int stopAt = 9 * 512;
    const auto out = voicetest::render (rig.voice, 44100, [&] (int done) { if (done == stopAt) rig.voice.stopNote (0.0f, true); });

    // 30 Hz: down by 60 dB within about 40 ms of the stop.
    ASSERT_GT (out.activeFor, stopAt);
    // At 30 Hz the level falls as exp(-2 * pi * 30 * t) and reaches a thousandth after about 37
    // ms. The limit of 80 ms leaves room for that but not for the natural decay.
    EXPECT_LT (out.activeFor, stopAt + (int) (0.08 * 44100));
    // A click would be a jump between neighbouring samples. After the stop none may be larger than
    // the largest one the note made before it.
    EXPECT_LE (voicetest::largestStep (out, 0, stopAt, out.length()), voicetest::largestStep (out, 0, 0, stopAt));

    testvoices::VoiceStarter starter;
    starter.start (&rig.voice);
    // The voice is started afresh, then stopped three times with a tail allowed. The first two
    // leave it active, and the third ends it at once without waiting for the release.
    rig.voice.stopNote (0.0f, true);
    rig.voice.stopNote (0.0f, true);
    EXPECT_TRUE (rig.voice.isVoiceActive());
    rig.voice.stopNote (0.0f, true);
    EXPECT_FALSE (rig.voice.isVoiceActive());
}

TEST (TomVoice, TheNoteFadesOutToNothingBeforeItEnds)
{
    TomRig rig;
    rig.plainBody();

    const auto out = rig.play (4.0);

    ASSERT_GT (out.activeFor, 0);
    // The note has to end inside the render, so that the 512 samples before its end are really its
    // last ones.
    ASSERT_LT (out.activeFor, out.length());
    // A peak below 0.01 just before the end means that the voice stops without an audible cut.
    EXPECT_LT (dsptest::peak (out.channel (0) + out.activeFor - 512, 512), 0.01f);
}

// Pitch and decay are in hertz and seconds whatever the host rate, and the
// release factors follow the rate of the note even for a voice built at
// another rate.
TEST (TomVoice, PitchAndDecayHoldAtEverySampleRate)
{
    // 0 marks the reference as not yet measured. The first pass, at 44100 Hz, fills it in, and the
    // other rates are compared with that.
    double referenceDecay = 0.0;

    for (const double rate : { 44100.0, 22050.0, 32000.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        dsptest::ParameterArray parameters;
        // The voice is built at 44100 Hz and the rate changes afterwards, so anything it worked
        // out when it was built is out of date by the time the note starts.
        setCurrentSampleRate (44100.0);
        TomVoice voice (parameters.data(), kSlot, "tom");
        voice.setDefaults();

        const dsptest::ScopedSampleRate scoped (rate);
        // These values are written after setDefaults(), which would otherwise replace some of
        // them. Tune keeps its default of 0.4, hence the 74.4 Hz below.
        auto* block = parameters.data() + kSlot * kParametersPerSlot;
        block[kTomDecayRandom] = 0.0;
        block[kTomFm] = 0.0;
        block[kTomTuneRandom] = 0.0;
        block[kTomNoise] = 0.0;
        block[kTomDecay] = 0.5;

        const auto out = voicetest::render (voice, (int) (2.0 * rate));
        const int from = (int) (0.3 * rate), to = (int) (0.6 * rate);

        EXPECT_NEAR (voicetest::strongestFrequency (out.channel (0), from, to, rate, 60.0, 90.0), 74.4, 0.5) << rate;
        // The factor is applied per sample, so it has to move closer to 1 as the rate rises: about
        // 0.9957 at 44100 Hz and 0.9990 at 192000 Hz give the same release in seconds.
        EXPECT_FLOAT_EQ (voice.getReleaseFactor(), std::exp (-2.0f * juce::MathConstants<float>::pi * 30.0f / (float) rate)) << rate;

        const double decay = voicetest::decayTime (out, 0, 0.01, rate);

        if (referenceDecay == 0.0)
            referenceDecay = decay;

        // Decay times are in seconds, so the same limit of 20 ms holds at each rate.
        EXPECT_NEAR (decay, referenceDecay, 0.02) << rate;
    }
}
