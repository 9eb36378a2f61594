/*
 * Renders whole notes of a snare voice in a rig that owns its parameters, grains and sample rate,
 * and judges the result by levels, burst positions and brightness. A test sets parameters between
 * building the rig and playing it, and silences the parts of the sound it does not measure. Burst
 * timing is read from the audio itself and, in one test, compared with the voice's own count.
 */
#include "core/ProcessWide.h"
#include "engine/SnareVoice.h"
#include "tests/engine/VoiceMeasure.h"

#include <gtest/gtest.h>

namespace
{
    constexpr int kSlot = 8;

    struct SnareRig
    {
        // The order matters: the frequency table, the grains and the voice are made at 44.1 kHz,
        // and only then does the rate under test take effect. A texture length therefore counts
        // samples at 44.1 kHz, whichever rate the note plays at.
        explicit SnareRig (double rate = 44100.0, int textureLength = 30000) : sampleRate (rate), scopedRate (44100.0)
        {
            buildNoteFrequencyTable();
            grains = std::make_shared<GranularBuffer> (nullptr, ThumpData(), 383, 0.25f, true, textureLength, 0.4f);
            voice = std::make_unique<SnareVoice> (parameters.data(), kSlot, grains, "snare");
            voice->setDefaults();
            setCurrentSampleRate (rate);
        }

        // The parameters of all slots lie in one flat array, one block of kParametersPerSlot after
        // another, and index counts within this slot's block.
        ParamValue& p (int index) { return parameters.data()[kSlot * kParametersPerSlot + index]; }

        // Claps alone: no body, noise, rattle or grains; fast bursts.
        void clapsOnly()
        {
            p (kSnareBodyLevel) = 0.0;
            p (kTomNoise) = 0.0;
            p (kSnareRattleNoise) = 0.0;
            p (kSnareGrainLevel) = 0.0;
            p (kSnareClapVolume) = 1.0;
            // Short bursts without random length or spacing leave quiet gaps at regular distances,
            // which onsets needs to tell them apart.
            p (kSnareClapLength) = 0.0;
            p (kSnareClapLengthRandom) = 0.0;
            p (kSnareClapSpacingRandom) = 0.0;
        }

        // Takes seconds so that a test covers the same time at all rates: 0.5 is 22050 samples at
        // 44.1 kHz and 96000 at 192 kHz.
        voicetest::Rendered play (double seconds) { return voicetest::render (*voice, (int) (seconds * sampleRate)); }

        double sampleRate;
        // Stands ahead of the grains and the voice, so it is destroyed after them.
        dsptest::ScopedSampleRate scopedRate;
        dsptest::ParameterArray parameters;
        std::shared_ptr<GranularBuffer> grains;
        std::unique_ptr<SnareVoice> voice;
    };

    // Sample positions where the level jumps up: the burst onsets.
    std::vector<int> onsets (const voicetest::Rendered& out, int c)
    {
        constexpr int frame = 16;
        std::vector<double> levels;

        // A remainder shorter than one frame is left out. The output must hold at least one whole
        // frame, since the loudest level is read without a check for an empty list.
        for (int from = 0; from + frame <= out.length(); from += frame)
            levels.push_back (voicetest::rms (out, c, from, from + frame));

        const double loudest = *std::max_element (levels.begin(), levels.end());
        std::vector<int> found;

        for (size_t i = 0; i < levels.size(); ++i)
        {
            // Looks two frames back instead of one, so that an attack spread over a frame border
            // still shows as a jump. The first two frames compare with silence.
            const double before = i >= 2 ? levels[i - 2] : 0.0;

            if (levels[i] > 0.2 * loudest && levels[i] > 4.0 * before)
            {
                // Reports the start of the frame before the jump, so level 28 gives 27 * 16 = 432.
                // Frames 0 and 1 both give 0.
                const int at = (int) juce::jmax ((size_t) 1, i) * frame - frame;

                // One attack can satisfy the test in neighbouring frames. Hits within 100 samples
                // of the last one kept count as the same burst, far below the closest spacing
                // tested, 440.
                if (found.empty() || at - found.back() > 100)
                    found.push_back (at);
            }
        }

        return found;
    }
}

TEST (SnareVoice, DefaultsWriteTheSnareBlockAndChooseItsGrainSource)
{
    SnareRig rig;

    EXPECT_DOUBLE_EQ (rig.p (kTomDecay).load(), 0.25);
    EXPECT_DOUBLE_EQ (rig.p (kTomTune).load(), 0.55);
    EXPECT_DOUBLE_EQ (rig.p (kSnareClapSpacingRandom).load(), 0.6);
    // The rig creates the grains from an empty ThumpData, so this name comes from building the
    // voice and setting its defaults.
    EXPECT_EQ (rig.grains->getThump().name.find ("snare1") != std::string::npos, true);
    EXPECT_EQ (snareParameterTable().nameOf (kSnareClapCount), "nr of claps");
    EXPECT_EQ (snareParameterTable().nameOf (kTomFm), "FM");
}

// Every note starts one burst, then one more per count; without spread the
// bursts come every two clap spacings.
TEST (SnareVoice, ClapsComeInTheirCountAndAtTheirSpacing)
{
    // The count setting adds 1, 3 or 5 to the first burst, giving 2, 4 or 6. The spacing setting
    // runs from 220 to 514 samples, and bursts lie two spacings apart: 440 and 1028.
    struct Case { double count; int bursts; double spacing; int everySamples; };

    for (const auto& c : { Case { 0.0, 2, 0.0, 440 }, Case { 1.0, 6, 0.0, 440 }, Case { 0.5, 4, 1.0, 1028 }, Case { 1.0, 6, 1.0, 1028 } })
    {
        SnareRig rig;
        rig.clapsOnly();
        rig.p (kSnareClapCount) = c.count;
        rig.p (kSnareClapSpacing) = c.spacing;

        const auto out = rig.play (0.5);
        const auto found = onsets (out, 0);

        EXPECT_EQ (rig.voice->getClapsStarted (0), c.bursts) << c.count << " " << c.spacing;
        // Stops the test on a wrong count, because the distances below mean nothing once a burst
        // is missed or found twice.
        ASSERT_EQ ((int) found.size(), c.bursts) << c.count << " " << c.spacing;

        // The tolerance of 33 samples covers two frames of the onset search.
        for (size_t i = 1; i < found.size(); ++i)
            EXPECT_NEAR (found[i] - found[i - 1], c.everySamples, 33) << c.count << " " << c.spacing << " burst " << i;
    }
}

TEST (SnareVoice, TheBodysPeaksExciteTheRattle)
{
    // Leaves just the body and the rattle sounding, in mono, so that a higher spectral centroid
    // can only come from the rattle setting.
    const auto brightness = [] (double rattle)
    {
        SnareRig rig;
        rig.p (kTomNoise) = 0.0;
        rig.p (kSnareGrainLevel) = 0.0;
        rig.p (kSnareClapVolume) = 0.0;
        rig.p (kTomStereo) = 0.0;
        rig.p (kSnareRattleNoise) = rattle;

        const auto out = rig.play (0.3);
        return voicetest::spectralCentroid (out.channel (0), 0, 8192, 44100.0, 100.0, 15000.0, 100.0);
    };

    EXPECT_GT (brightness (1.0), 3.0 * brightness (0.0));
}

TEST (SnareVoice, AMonoSnarePlaysTheSameOnBothChannelsClapsIncluded)
{
    SnareRig rig;
    rig.p (kTomStereo) = 0.0;
    rig.p (kSnareClapVolume) = 1.0;

    const auto out = rig.play (0.5);

    // Two silent channels would be identical too, so the sound is checked first.
    EXPECT_GT (voicetest::rms (out, 0, 0, out.length()), 0.01);
    EXPECT_TRUE (voicetest::channelsIdentical (out));
}

// A long body on a short texture: the body stops when the grains run out,
// nothing of earlier blocks repeats after it, and the note ends once the
// claps have, mono or stereo.
TEST (SnareVoice, WhenTheGrainsRunOutTheBodyStopsAndTheNoteEnds)
{
    for (const double stereo : { 0.0, 0.5 })
    {
        for (const double rate : { 44100.0, 192000.0 })
        {
            SnareRig rig (rate, 12000);
            // At full decay the body would outlast the texture, so it is the end of the grains
            // that stops it.
            rig.p (kTomDecay) = 1.0;
            rig.p (kTomDecayRandom) = 0.0;
            rig.p (kSnareClapCount) = 0.0;
            rig.p (kTomStereo) = stereo;

            const auto out = rig.play (1.0);

            // The texture is 12000 samples at 44.1 kHz, read from 256 to 6256.
            const double seconds = out.activeFor / rate;
            ASSERT_GT (out.activeFor, 0) << stereo << " " << rate;
            // The 6000 samples read last about 0.136 seconds. The limits of 0.113 and 0.274
            // seconds are in time, so they hold for both rates.
            EXPECT_GT (seconds, 5000.0 / 44100.0) << stereo << " " << rate;
            EXPECT_LT (seconds, 12100.0 / 44100.0) << stereo << " " << rate;

            // The last block holds only the output filter's short tail.
            const int last = out.activeFor - 512;

            if (rate == 44100.0)
            {
                // Compares the second half of the last block with the whole block before it, which
                // must be at least a hundred times louder.
                EXPECT_LT (voicetest::rms (out, 0, last + 256, last + 512), 0.01 * voicetest::rms (out, 0, last - 512, last))
                    << stereo;
            }
        }
    }
}

TEST (SnareVoice, StaysWithinFullScaleAtEverySetting)
{
    for (const double value : { 0.0, 1.0, 0.5, 9.0 })
    {
        for (const int distType : { 0, 2, 4 })
        {
            SnareRig rig;

            // Writes the same value everywhere, 9.0 being far beyond the other cases. Distortion
            // type and stereo get their own values after the loop, which would otherwise overwrite
            // the type.
            for (int i = 1; i < 46; ++i)
                if (i != kTomStereo)
                    rig.p (i) = value;

            rig.p (kTomDistType) = distType / 100.0;
            rig.p (kTomStereo) = 0.5;

            const auto out = rig.play (2.0);

            EXPECT_TRUE (voicetest::finite (out)) << value << " " << distType;
            EXPECT_LE (voicetest::peak (out), 1.0f) << value << " " << distType;
        }
    }
}

TEST (SnareVoice, ClapSpacingIsInSecondsAtEverySampleRate)
{
    for (const double rate : { 22050.0, 48000.0, 96000.0, 192000.0 })
    {
        SnareRig rig (rate);
        rig.clapsOnly();
        rig.p (kSnareClapCount) = 1.0;
        rig.p (kSnareClapSpacing) = 1.0;

        const auto out = rig.play (0.5);
        const auto found = onsets (out, 0);

        ASSERT_EQ (found.size(), 6u) << rate;
        // Six bursts have five gaps: 5 * 1028 / 44100 is 0.117 seconds at whichever rate. A
        // spacing counted in samples would shrink to about 0.027 seconds at 192 kHz.
        EXPECT_NEAR ((found.back() - found.front()) / rate, 5.0 * 1028.0 / 44100.0, 0.003) << rate;
    }
}
