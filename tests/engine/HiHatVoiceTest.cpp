/*
 * Renders hi-hat and cymbal notes offline and checks their defaults, timing, stereo, loudness and
 * spectrum. A templated rig owns the parameter array, a grain texture, an analog bank and one
 * voice over both; tests build a fresh rig, start a note, then measure the audio or read the
 * voice's counters and positions. The sample rate is shared by the whole process, so a rate sweep
 * builds a new rig for each rate. Parameters must be written after the rig is built, because its
 * constructor runs setDefaults.
 */
#include "core/ProcessWide.h"
#include "engine/CymbalVoice.h"
#include "engine/HiHatVoice.h"
#include "tests/engine/VoiceMeasure.h"

#include <gtest/gtest.h>

namespace
{
    constexpr int kSlot = 3;

    // A hi-hat or cymbal voice over its own small grain texture and bank.
    template <typename Voice>
    struct MetalRig
    {
        // Grains, bank and voice are built while the process-wide rate is 44100, and only the last
        // line moves to the rate under test. A voice that fixed its rate when built would fail the
        // rate tests.
        explicit MetalRig (double rate = 44100.0, int textureLength = 192000) : sampleRate (rate), scopedRate (44100.0)
        {
            buildNoteFrequencyTable();
            grains = std::make_shared<GranularBuffer> (nullptr, ThumpData(), 383, 0.25f, true, textureLength, 0.4f);
            bank = std::make_shared<AnalogHihatBuffer> (parameters.data(), kSlot);
            voice = std::make_unique<Voice> (parameters.data(), kSlot, "hihatvoice_3", grains, bank);
            voice->setDefaults();
            setCurrentSampleRate (rate);
        }

        ParamValue& p (int index) { return parameters.data()[kSlot * kParametersPerSlot + index]; }

        // Starts a note, closed or open for a hi-hat, and renders it.
        voicetest::Rendered play (double seconds, bool open = false)
        {
            testvoices::VoiceStarter starter;
            starter.start (voice.get());
            voice->setOpen (open);

            return voicetest::render (*voice, (int) (seconds * sampleRate), [] (int) {}, 512, 1.0f, false);
        }

        // Members are destroyed in reverse order, so the voice and the bank go before the
        // parameter array whose raw pointer they were given, and the rate scope goes last.
        double sampleRate;
        dsptest::ScopedSampleRate scopedRate;
        dsptest::ParameterArray parameters;
        std::shared_ptr<GranularBuffer> grains;
        std::shared_ptr<AnalogHihatBuffer> bank;
        std::unique_ptr<Voice> voice;
    };

    using HatRig = MetalRig<HiHatVoice>;
    using CymbalRig = MetalRig<CymbalVoice>;

    double windowRms (const voicetest::Rendered& out, double fromSeconds, double toSeconds, double rate)
    {
        return voicetest::rms (out, 0, (int) (fromSeconds * rate), (int) (toSeconds * rate));
    }
}

TEST (HiHatVoice, DefaultsWriteTheMetalBlocks)
{
    HatRig hat;
    EXPECT_DOUBLE_EQ (hat.p (kHiHatAnalogComplexity).load(), 0.8);
    EXPECT_DOUBLE_EQ (hat.p (kHiHatNoiseColor).load(), 0.65);
    EXPECT_EQ (hiHatParameterTable().nameOf (kHiHatClosedDecayRandom), "close d. random");

    CymbalRig cymbal;
    EXPECT_DOUBLE_EQ (cymbal.p (kHiHatNoiseColor).load(), 0.75);
    EXPECT_NE (cymbal.grains->getThump().name.find ("cymbal2"), std::string::npos);
    EXPECT_EQ (cymbalParameterTable().nameOf (kCymbalDecay), "decay");
}

// An open note rings on the slow hold before its decay; a closed one
// decays at once.
TEST (HiHatVoice, AnOpenNoteHoldsThenDecaysAndAClosedOneDecaysAtOnce)
{
    HatRig open;
    open.p (kHiHatOpenDecay) = 0.5;
    open.p (kHiHatOpenDecayRandom) = 0.0;
    const auto ringing = open.play (1.0, true);
    EXPECT_EQ (open.voice->getHoldCounter(), 0);

    HatRig closed;
    closed.p (kHiHatClosedDecay) = 0.5;
    closed.p (kHiHatClosedDecayRandom) = 0.0;
    const auto choked = closed.play (1.0, false);

    // With the knob at 0.5 the open hold lasts 0.05 s, so the window from 0.03 to 0.045 s still
    // lies inside it. Dividing by the first 15 ms of the same note cancels any loudness difference
    // between open and closed.
    const double openHold = windowRms (ringing, 0.03, 0.045, 44100.0) / windowRms (ringing, 0.0, 0.015, 44100.0);
    const double closedFall = windowRms (choked, 0.03, 0.045, 44100.0) / windowRms (choked, 0.0, 0.015, 44100.0);

    EXPECT_GT (openHold, 0.65);
    EXPECT_LT (closedFall, 0.5);
    EXPECT_GT (voicetest::decayTime (ringing, 0, 0.1, 44100.0), 2.0 * voicetest::decayTime (choked, 0, 0.1, 44100.0));
}

TEST (HiHatVoice, TheOpenHoldIsATenthOfTheDecayKnobInSeconds)
{
    for (const double rate : { 44100.0, 96000.0 })
    {
        HatRig hat (rate);
        hat.p (kHiHatOpenDecay) = 0.5;

        testvoices::VoiceStarter starter;
        starter.start (hat.voice.get());
        hat.voice->setOpen (true);

        // A knob at 0.5 gives 0.05 s: 2205 samples at 44100 and 4800 at 96000. Nothing has been
        // rendered yet, so both counters still hold their full starting value.
        EXPECT_EQ (hat.voice->getHoldCounter(), (int) (rate * 0.05)) << rate;
        EXPECT_EQ (hat.voice->getAnalogLayer().getHoldCounter(), (int) (rate * 0.05)) << rate;
    }
}

TEST (HiHatVoice, MonoNotesPlayTheSameOnBothChannelsAndStereoNotesDiffer)
{
    for (const double stereo : { 0.0, 0.5 })
    {
        HatRig hat;
        hat.p (kHiHatStereo) = stereo;
        const auto out = hat.play (0.3, true);

        // Two silent channels would also count as identical, so the note must first be audible.
        EXPECT_GT (voicetest::rms (out, 0, 0, out.length()), 0.01);
        EXPECT_EQ (voicetest::channelsIdentical (out), stereo == 0.0) << stereo;
        EXPECT_EQ (hat.voice->getGrainPosition (0) == hat.voice->getGrainPosition (1), stereo == 0.0) << stereo;
    }
}

// The embedded analog layer keeps its own playing flag: the voice lasts as
// long as the longer of its layers and then ends.
TEST (HiHatVoice, TheVoiceEndsWhenBothLayersHaveEnded)
{
    HatRig grainsFirst (44100.0, 3000);
    grainsFirst.p (kHiHatOpenDecay) = 0.5;
    const auto out = grainsFirst.play (4.0, true);

    // The floor of 0.3 s is 13230 samples, long against the 3000-sample texture, so a voice that
    // ended together with its short grain layer would fall below it.
    ASSERT_GT (out.activeFor, 0);
    EXPECT_LT (out.activeFor, out.length());
    EXPECT_GT (out.activeFor, (int) (0.3 * 44100));
    EXPECT_FALSE (grainsFirst.voice->getAnalogLayer().isPlaying());

    // Analog muted: the grain layer alone decides, since a muted analog
    // layer does not run its envelope and ends only through stops.
    HatRig muted;
    muted.p (kHiHatAnalogMix) = 0.0;
    muted.p (kHiHatNoiseMix) = 0.0;
    const auto grainsOnly = muted.play (2.0, false);
    EXPECT_LT (grainsOnly.activeFor, 0);
    EXPECT_GT (voicetest::rms (grainsOnly, 0, 0, 4410), 0.001);

    // No audio is rendered between the stops, so the number of calls and not time ends the voice:
    // two leave it active and the third finishes it.
    muted.voice->stopNote (0.0f, true);
    muted.voice->stopNote (0.0f, true);
    EXPECT_TRUE (muted.voice->isVoiceActive());
    muted.voice->stopNote (0.0f, true);
    EXPECT_FALSE (muted.voice->isVoiceActive());
}

// The bank is a sum of FM pairs through a resonant high-pass: loud at
// extreme settings, but bounded, and never anything but numbers.
TEST (HiHatVoice, HiHatAndCymbalStayWithinABoundAtEverySetting)
{
    juce::Random random (1234);
    float loudest = 0.0f;

    for (int round = 0; round < 40; ++round)
    {
        // Odd rounds play a cymbal at 22050 or 96000 Hz, even ones a hi-hat at 44100 or 192000 Hz.
        // Only the rig in use is built, so later accesses must branch on cymbalVoice.
        const bool cymbalVoice = round % 2 == 1;
        std::unique_ptr<HatRig> hat;
        std::unique_ptr<CymbalRig> cymbal;
        ParamValue* block;

        if (cymbalVoice)
            cymbal = std::make_unique<CymbalRig> (round % 4 == 1 ? 22050.0 : 96000.0, 20000);
        else
            hat = std::make_unique<HatRig> (round % 4 == 0 ? 44100.0 : 192000.0, 20000);

        block = (cymbalVoice ? cymbal->parameters.data() : hat->parameters.data()) + kSlot * kParametersPerSlot;

        // Rounds 0 and 1 set these ten parameters to 1.0 and rounds 2 and 3 to 0.0, once for each
        // voice type. Later rounds put about half of them at 1.0 and the rest at random.
        for (int i = 0; i < 10; ++i)
            block[i] = round < 2 ? 1.0 : (round < 4 ? 0.0 : (random.nextBool() ? 1.0 : random.nextDouble()));

        block[kHiHatStereo] = round % 3 == 0 ? 0.0 : 0.5;

        const auto out = cymbalVoice ? cymbal->play (0.5) : hat->play (0.5, round % 3 == 1);

        EXPECT_TRUE (voicetest::finite (out)) << round;
        EXPECT_LE (voicetest::peak (out), 4.0f) << round;
        loudest = std::max (loudest, voicetest::peak (out));
    }

    EXPECT_GT (loudest, 0.5f);
}

// The bank steps 44100 times a second whatever the host rate, so the
// spectrum and the decay stay where they are.
TEST (HiHatVoice, SpectrumAndDecayHoldAtEverySampleRate)
{
    // Zero marks the references as unset, so the first rate in the list becomes the reference and
    // 44100 has to stay first.
    double referenceCentroid = 0.0, referenceDecay = 0.0;

    for (const double rate : { 44100.0, 22050.0, 32000.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        const auto note = [rate] (bool open)
        {
            HatRig hat (rate);
            hat.p (kHiHatOpenDecay) = 0.5;
            hat.p (kHiHatOpenDecayRandom) = 0.0;
            hat.p (kHiHatClosedDecay) = 0.5;
            hat.p (kHiHatClosedDecayRandom) = 0.0;
            hat.p (kHiHatNoise) = 0.0;
            hat.p (kHiHatGrainMix) = 0.0;
            hat.p (kHiHatStereo) = 0.0;
            return hat.play (1.0, open);
        };

        const auto ringing = note (true);
        double centroid = 0.0;

        // Six windows of 50 ms average the first 0.3 s. They are set in seconds so that each rate
        // measures the same stretch, and the band ends at 10 kHz, below the 11025 Hz limit of the
        // 22050 Hz rate.
        for (int window = 0; window < 6; ++window)
            centroid += voicetest::spectralCentroid (ringing.channel (0), (int) (window * 0.05 * rate), (int) ((window + 1) * 0.05 * rate),
                                                     rate, 1000.0, 10000.0) / 6.0;

        const double decay = voicetest::decayTime (note (false), 0, 0.05, rate);

        if (referenceCentroid == 0.0)
        {
            referenceCentroid = centroid;
            referenceDecay = decay;
        }

        // Below 44.1 kHz the bank's highest partials fold back at another
        // place; a bank stepping once per sample would be far lower (5.6
        // semitones at 32 kHz, an octave at 22.05 kHz).
        EXPECT_NEAR (centroid / referenceCentroid, 1.0, 0.08) << rate;
        EXPECT_NEAR (decay, referenceDecay, 0.015) << rate;
    }
}

TEST (CymbalVoice, TheCymbalSoundsDarkerThanTheHiHat)
{
    HatRig hat;
    CymbalRig cymbal;

    // Pointers to the start of both slot blocks let one loop write both rigs with the hi-hat's
    // indices. Grain and analog mix go to zero, which leaves noise as the source to compare.
    for (auto* block : { &hat.p (0), &cymbal.p (0) })
    {
        block[kHiHatGrainMix] = 0.0;
        block[kHiHatAnalogMix] = 0.0;
        block[kHiHatNoiseMix] = 1.0;
        block[kHiHatNoise] = 1.0;
        block[kHiHatNoiseColor] = 0.0;
        block[kHiHatStereo] = 0.0;
    }

    const auto hatOut = hat.play (0.5, true);
    const auto cymbalOut = cymbal.play (0.5);

    const auto centroid = [] (const voicetest::Rendered& out)
    {
        double sum = 0.0;

        for (int window = 0; window < 4; ++window)
            sum += voicetest::spectralCentroid (out.channel (0), window * 4096, (window + 1) * 4096, 44100.0, 300.0, 20000.0, 100.0);

        return sum / 4.0;
    };

    const double hatCentroid = centroid (hatOut);
    const double cymbalCentroid = centroid (cymbalOut);

    // Both rigs build their banks with the same arguments, so a difference in mode can only come
    // from the voice.
    EXPECT_TRUE (cymbal.bank->isCymbalMode());
    EXPECT_FALSE (hat.bank->isCymbalMode());
    EXPECT_LT (cymbalCentroid, 0.85 * hatCentroid);
}

TEST (CymbalVoice, TheCymbalsOnsetIsSofterThanTheHiHats)
{
    // Divides the level of the first 10 ms by that of the next 90 ms, which cancels overall
    // loudness and leaves the shape of the attack. The hi-hat plays open because a closed note's
    // quick fall would raise its share by itself.
    const auto onsetShare = [] (auto& rig, bool open)
    {
        rig.p (kHiHatOpenDecay) = 0.5;
        rig.p (kHiHatStereo) = 0.0;
        const auto out = rig.play (1.0, open);
        return voicetest::rms (out, 0, 0, 441) / voicetest::rms (out, 0, 441, 4410);
    };

    HatRig hat;
    CymbalRig cymbal;
    const double hatShare = onsetShare (hat, true);
    const double cymbalShare = onsetShare (cymbal, false);

    EXPECT_LT (cymbalShare, hatShare);
}

TEST (CymbalVoice, TheCymbalsTextureStartsNearItsBeginning)
{
    CymbalRig cymbal (44100.0, 384000);
    cymbal.p (kHiHatStereo) = 0.5;
    testvoices::VoiceStarter starter;
    starter.start (cymbal.voice.get());

    // Nothing has been rendered, so these are the starting positions. At stereo 0.5 the channels
    // may start at different places, so each is held to a range and not to one value.
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_GE (cymbal.voice->getGrainPosition (c), 256.0);
        EXPECT_LE (cymbal.voice->getGrainPosition (c), 512.0);
    }
}
