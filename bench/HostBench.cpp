#include "plugin/PluginProcessor.h"
#include "engine/KalvoSynthesizer.h"
#include "engine/MorviVoice.h"
#include "engine/SamplePlayerVoice.h"
#include "engine/SampleSlotBuffers.h"
#include "engine/StateEngine.h"
#include "engine/ThumpLibrary.h"
#include "engine/ThumpPlayer.h"
#include "engine/instruments/InstrumentRegistry.h"
#include "testhost/BusyKit.h"
#include "testhost/TestHost.h"
#include "tests/engine/WavFixtures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

// The plug-in as a host drives it: every output bus on, blocks of the host's
// size, MIDI at sample offsets, a transport at 120 bpm. Each case reports
//   rt_factor  audio seconds rendered per CPU second of the rendering thread,
//   worst_pct  the slowest block as a percentage of the block's period,
//   p999_pct   the 99.9th percentile block, the same way,
// after a warm-up second. Block times are the thread's CPU time, so that a
// busy machine preempting the benchmark does not pass for a slow block, less
// the cost of reading that clock.
// Arguments: sample rate, block size.
namespace
{
    constexpr double kTempo = 120.0;
    constexpr int kWaitMs = 20000;

    double threadCpuSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
    }

    // What reading the thread's CPU clock around nothing measures (the clock
    // is a system call): the median of many empty readings, taken off every
    // block's time, which would otherwise be most of an idle block.
    double clockReadingCost()
    {
        std::vector<double> readings (2001);

        for (auto& reading : readings)
        {
            const double before = threadCpuSeconds();
            reading = threadCpuSeconds() - before;
        }

        std::nth_element (readings.begin(), readings.begin() + 1000, readings.end());
        return readings[1000];
    }

    // The slot that plays a type alone: the default kit's first of that
    // type, or slot 5 turned into it.
    int slotOfType (QuonTymbaAudioProcessor& processor, int type)
    {
        auto& layout = processor.state().slotLayout;

        for (int slot = 0; slot < kNumPlayableSlots; ++slot)
            if (layout.types[slot] == type)
                return slot;

        constexpr int slot = 5;
        layout.types[slot] = type;
        processor.getEventAggregator()->publishGuarded (kEventSlotTypeChanged, slot, false);
        return slot;
    }

    juce::MemoryBlock makeBenchSample (double rate)
    {
        juce::AudioBuffer<float> audio (2, (int) rate);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                audio.setSample (c, i, 0.5f * std::exp (-(float) i / 6000.0f) * std::sin ((float) i * 0.05f * (float) (c + 1)));

        return makeWav (audio, rate);
    }

    // The edits whose next note start takes the new material over: a thump
    // change on a kick, a sample load and a curve edit on a sample slot, a
    // curve edit on a spline-drawn drum. Done between blocks, untimed, each
    // with its background bake finished, so that the following note start
    // counts in the worst block.
    class Edits
    {
    public:
        Edits (QuonTymbaAudioProcessor& p, int slotToEdit, double rate)
            : processor (p), slot (slotToEdit), wav (makeBenchSample (rate))
        {
            kickThumps = ThumpLibrary::getKickThumps();
        }

        void apply (int count)
        {
            auto& drumSlot = processor.getSynthesizer()->getDrumSlot (slot);
            const auto* description = drumSlot.getInstrument();

            if (description == nullptr)
                return;

            const double y = 0.2 + 0.6 * (double) (count % 7) / 7.0;

            switch (drumSlot.getType())
            {
                case kKick:
                    if (auto player = drumSlot.getThumpPlayer(); player != nullptr && kickThumps != nullptr && ! kickThumps->empty())
                    {
                        auto thump = kickThumps->begin();
                        std::advance (thump, count % (int) kickThumps->size());
                        player->setThump (*thump);
                    }
                    break;

                case kSample:
                    if (count % 2 == 0)
                        description->setSample (drumSlot, wav, {});
                    else
                        editCurve (*description, drumSlot, StateCurveKind::sampleAmplitude, y);

                    if (auto voice = drumSlot.getSamplePlayerVoice())
                        voice->getBuffers()->waitForCurve (kWaitMs);
                    break;

                case kMorvi:
                    editCurve (*description, drumSlot, StateCurveKind::morviAmplitude, y);

                    if (auto voice = drumSlot.getMorviVoice())
                        voice->getAmplitudeEnvelope().waitForBackgroundBakes (kWaitMs);
                    break;

                default:
                    break;
            }
        }

    private:
        static void editCurve (const InstrumentDescription& description, DrumSlot& drumSlot, StateCurveKind kind, double y)
        {
            StateCurveArea area {};

            if (! description.getCurve (drumSlot, kind, area))
                return;

            // The second point's height (records of 30 doubles, y second).
            area[30 + 1] = y;
            description.setCurve (drumSlot, kind, area);
        }

        QuonTymbaAudioProcessor& processor;
        int slot;
        juce::MemoryBlock wav;
        std::shared_ptr<const ThumpList> kickThumps;
    };

    struct Scene
    {
        std::vector<int> notes;      // played together on every sixteenth (none: idle)
        bool sequencer = false;      // the full kit from the step player, sends up
        int editSlot = -1;           // a slot edited before every fourth hit
    };

    void runScene (benchmark::State& state, TestHost& host, const Scene& scene)
    {
        const double rate = (double) state.range (0);
        const int blockSize = (int) state.range (1);
        const double samplesPerSixteenth = rate * 60.0 / kTempo / 4.0;
        auto& processor = host.tymba();

        std::unique_ptr<Edits> edits;

        if (scene.editSlot >= 0)
            edits = std::make_unique<Edits> (processor, scene.editSlot, rate);

        std::vector<TestHost::Midi> midi;
        midi.reserve (scene.notes.size() + 1);
        juce::int64 position = 0;
        int hits = 0;

        // Fills midi with the hits that fall into the next block; a hit that
        // is due to follow an edit has it applied first.
        const auto nextBlock = [&] (bool timed)
        {
            midi.clear();
            const auto next = (juce::int64) std::ceil ((double) hits * samplesPerSixteenth);

            if (! scene.notes.empty() && next < position + blockSize)
            {
                if (edits != nullptr && hits % 4 == 0)
                {
                    if (timed)
                        state.PauseTiming();

                    edits->apply (hits / 4);

                    if (timed)
                        state.ResumeTiming();
                }

                for (const int note : scene.notes)
                    midi.push_back ({ (int) (next - position), TestHost::noteOn (note) });

                ++hits;
            }

            position += blockSize;
        };

        const int warmUpBlocks = (int) std::ceil (rate / blockSize);

        for (int b = 0; b < warmUpBlocks; ++b)
        {
            nextBlock (false);
            host.process (blockSize, midi);
        }

        std::vector<float> blockSeconds;
        blockSeconds.reserve (1 << 20);
        const double readingCost = clockReadingCost();
        double cpu = 0.0;
        juce::int64 rendered = 0;

        for (auto _ : state)
        {
            nextBlock (true);

            const double cpuBefore = threadCpuSeconds();
            benchmark::DoNotOptimize (host.process (blockSize, midi).getReadPointer (0));
            const double blockCpu = std::max (0.0, threadCpuSeconds() - cpuBefore - readingCost);
            cpu += blockCpu;

            if (blockSeconds.size() < blockSeconds.capacity())
                blockSeconds.push_back ((float) blockCpu);

            rendered += blockSize;
        }

        if (blockSeconds.empty())
            return;

        std::sort (blockSeconds.begin(), blockSeconds.end());
        const double period = blockSize / rate;
        const auto p999 = blockSeconds[(size_t) std::floor (0.999 * (double) (blockSeconds.size() - 1))];

        state.counters["rt_factor"] = cpu > 0.0 ? (double) rendered / rate / cpu : 0.0;
        state.counters["worst_pct"] = 100.0 * (double) blockSeconds.back() / period;
        state.counters["p999_pct"] = 100.0 * (double) p999 / period;
        state.SetItemsProcessed (rendered);
    }

    void prepareHost (TestHost& host, benchmark::State& state)
    {
        host.useAllBuses();
        TestHost::Transport transport;
        transport.bpm = kTempo;
        transport.isPlaying = true;
        host.setTransport (transport);
        host.prepare ((double) state.range (0), (int) state.range (1));
    }
}

// No note at all: what an instance costs sitting in a project.
static void BM_HostIdle (benchmark::State& state)
{
    TestHost host;
    prepareHost (host, state);
    runScene (state, host, {});
}

// One slot of each type hit on every sixteenth, the rest of the kit silent;
// argument 2 is the type. The kick's thump, the sample slot's sample or
// curve and the spline-drawn drum's curve change before every fourth hit.
static void BM_HostInstrumentAlone (benchmark::State& state)
{
    TestHost host;
    prepareHost (host, state);
    auto& processor = host.tymba();
    const int type = (int) state.range (2);
    const int slot = slotOfType (processor, type);

    Scene scene;
    scene.notes = { processor.state().slotLayout.noteOffsets[slot].load() };
    scene.editSlot = slot;

    // A sample slot plays nothing until it holds a sample.
    if (type == kSample)
        Edits (processor, slot, (double) state.range (0)).apply (0);

    state.SetLabel (instrumentTypeName (type));
    runScene (state, host, scene);
}

// The default kit's three kick slots together on every sixteenth.
static void BM_HostThreeKicks (benchmark::State& state)
{
    TestHost host;
    prepareHost (host, state);
    runScene (state, host, { { 0, 1, 2 } });
}

// The full default kit from the step player: every playable slot on every
// step of the pattern at 120 bpm, both sends of both groups up.
static void BM_HostFullKitSequencer (benchmark::State& state)
{
    TestHost host;
    prepareHost (host, state);
    setUpBusyKit (host.tymba(), 0.3);

    // The first note starts the pattern.
    host.process ((int) state.range (1), { { 0, TestHost::noteOn (0) } });

    Scene scene;
    scene.sequencer = true;
    runScene (state, host, scene);
}

static void hostGrid (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "rate", "block" });

    for (const int rate : { 44100, 48000 })
        for (const int block : { 32, 64, 256, 1024 })
            b->Args ({ rate, block });
}

static void instrumentGrid (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "rate", "block", "type" });

    for (const int type : { kKick, kHiHat, kTom, kSnare, kCymbal, kSample, kMorvi })
        for (const int rate : { 44100, 48000 })
            for (const int block : { 32, 64, 256, 1024 })
                b->Args ({ rate, block, type });
}

BENCHMARK (BM_HostIdle)->Apply (hostGrid);
BENCHMARK (BM_HostInstrumentAlone)->Apply (instrumentGrid);
BENCHMARK (BM_HostThreeKicks)->Apply (hostGrid);
BENCHMARK (BM_HostFullKitSequencer)->Apply (hostGrid);
