#include "EngineFixture.h"
#include "engine/DrumSlot.h"
#include "engine/MorviVoice.h"
#include "engine/SamplePlayerVoice.h"
#include "engine/instruments/MorviInstrument.h"
#include "testhost/AllocationCounter.h"
#include "tests/engine/WavFixtures.h"

#include <gtest/gtest.h>

// The host's audio thread must never wait on the heap: every block below,
// with notes on every slot, host automation, the longest block and a longer
// host block, renders without one allocation inside processBlock.
TEST (RealTime, TheAudioPathNeverAllocates)
{
    for (const bool allBuses : { true, false })
    {
        SCOPED_TRACE (allBuses ? "all buses" : "main pair only");
        TestHost host;
        if (allBuses)
            host.useAllBuses();
        else
            host.useMainBusOnly();

        host.prepare (44100.0, 512);
        auto& processor = host.tymba();

        std::vector<TestHost::Midi> everySlot, noteOffs, nothing;
        for (int note = 0; note < kNumNotes; ++note)
        {
            everySlot.push_back ({ note * 7, TestHost::noteOn (note + 36, 0.8f) });
            noteOffs.push_back ({ note * 5, TestHost::noteOff (note + 36) });
        }

        // The first blocks may set up what lives for the instance's life.
        for (int block = 0; block < 4; ++block)
            host.process (512, everySlot);

        host.countAudioThreadAllocations (true);

        for (int block = 0; block < 40; ++block)
        {
            auto* automated = processor.AudioProcessor::getParameters()[(block * 37) % 500];
            automated->setValue (0.3f + 0.01f * (float) block);

            const auto& midi = block % 3 == 0 ? everySlot : block % 3 == 1 ? noteOffs : nothing;
            // The longest block the engine renders at once, and a host block
            // that the processor renders in pieces.
            const int length = block % 10 == 0 ? QuonTymbaAudioProcessor::kMaxBlockSize
                             : block % 10 == 5 ? 3 * QuonTymbaAudioProcessor::kMaxBlockSize + 17
                                               : 512;
            host.process (length, midi);
        }

        EXPECT_EQ (host.audioThreadAllocations(), 0);
        host.countAudioThreadAllocations (false);
    }
}

// Without this, a counter that was never linked in would pass the test above.
TEST (RealTime, TheAllocationCounterSeesAnAllocation)
{
    allocationCounter::resetThisThread();
    {
        const allocationCounter::Scope counting;
        auto* volatile p = new int (3);
        delete p;
    }
    EXPECT_EQ (allocationCounter::allocationsOnThisThread(), 1);
}

// The curve instruments hand their baked curves and prepared sample buffers
// over at note starts: taking them over, a rate change arriving on the audio
// thread and a sample swapped between notes never allocate there.
TEST (RealTime, CurveInstrumentsTakeTheirWorkOverWithoutAllocating)
{
    constexpr int sampleSlot = 4, morviSlot = 6;
    TestHost host;
    host.useAllBuses();
    host.tymba().state().slotLayout.types[sampleSlot] = kSample;
    host.tymba().state().slotLayout.types[morviSlot] = kMorvi;
    host.prepare (44100.0, 512);

    auto synthesizer = host.tymba().getSynthesizer();
    auto& samples = synthesizer->getDrumSlot (sampleSlot);
    auto& morvi = synthesizer->getDrumSlot (morviSlot);
    auto buffers = samples.getSamplePlayerVoice()->getBuffers();
    const auto morviVoices = MorviInstrument::objectsOf (morvi)->voices;

    const auto wav = makeWav (makeDc (20000, 0.5f), 44100.0);
    ThumpData sample;
    ThumpData (wav.getData(), (int) wav.getSize(), "dc", {}).copyTo (sample);
    samples.setSample (sample);

    const std::vector<TestHost::Midi> notes { { 0, TestHost::noteOn (host.tymba().state().slotLayout.noteOffsets[sampleSlot]) },
                                              { 3, TestHost::noteOn (host.tymba().state().slotLayout.noteOffsets[morviSlot]) } };

    for (int block = 0; block < 4; ++block)
        host.process (512, notes);

    for (int round = 0; round < 6; ++round)
    {
        SCOPED_TRACE (round);

        // Message-thread work between the blocks: curve edits, a new sample.
        buffers->getCurveArea()[CurveRecord::index (1, CurveRecord::y)] = 0.1 * round;
        buffers->curveChanged (false);

        for (auto& voice : morviVoices)
        {
            voice->setLength (0.1f + 0.05f * (float) round);
            voice->reRenderPitch();
        }

        if (round == 3)
        {
            const auto other = makeWav (makeDc (7000, 0.25f), 44100.0);
            ThumpData (other.getData(), (int) other.getSize(), "dc2", {}).copyTo (sample);
            samples.setSample (sample);
        }

        ASSERT_TRUE (buffers->waitForCurve (20000));

        for (auto& voice : morviVoices)
            ASSERT_TRUE (voice->getAmplitudeEnvelope().waitForBackgroundBakes (20000)
                         && voice->getPitchEnvelope().waitForBackgroundBakes (20000));

        if (round == 5)
        {
            samples.requestSampleRateUpdate();
            morvi.requestSampleRateUpdate();
        }

        host.countAudioThreadAllocations (true);
        float samplePeak = 0.0f, morviPeak = 0.0f;

        for (int block = 0; block < 8; ++block)
        {
            const auto& out = host.process (512, block % 4 == 0 ? notes : std::vector<TestHost::Midi> {});
            samplePeak = juce::jmax (samplePeak, out.getMagnitude ((kFirstSlotOutputBus + sampleSlot) * 2, 0, 512));
            morviPeak = juce::jmax (morviPeak, out.getMagnitude ((kFirstSlotOutputBus + morviSlot) * 2, 0, 512));
        }

        EXPECT_EQ (host.audioThreadAllocations(), 0);
        host.countAudioThreadAllocations (false);
        EXPECT_GT (samplePeak, 0.1f) << "the sample slot played";
        EXPECT_GT (morviPeak, 0.1f) << "the spline-drawn drum played";
    }
}
