// Feeds arbitrary bytes, as WAV files, to the thump reader of a kick slot and
// to the sample reader of a sample slot. A file either loads or is refused
// with the previous thump and sample kept; either way the instance then plays
// without a non-finite or runaway sample on any output.

#include "core/SlotLayout.h"
#include "engine/DrumSlot.h"
#include "engine/KalvoSynthesizer.h"
#include "engine/SampleSlotBuffers.h"
#include "engine/ThumpPlayer.h"
#include "fuzz/FuzzSupport.h"
#include "plugin/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
    constexpr double kRate = 48000.0;
    constexpr int kBlockSize = 512;
    constexpr int kKickSlot = 0;
    constexpr int kSampleSlot = 5;
    constexpr float kLoudestAllowed = 4.0f;

    std::unique_ptr<juce::AudioProcessor> processor;
    juce::AudioBuffer<float> block;
    juce::MidiBuffer notes;
    juce::File home;

    QuonTymbaAudioProcessor& tymba() { return dynamic_cast<QuonTymbaAudioProcessor&> (*processor); }
    DrumSlot& slot (int n) { return tymba().getSynthesizer()->getDrumSlot (n); }

    void shutDown()
    {
        processor.reset();
        juce::shutdownJuce_GUI();
        home.deleteRecursively();
    }

    void playBothSlots()
    {
        for (int b = 0; b < 3; ++b)
        {
            block.clear();
            juce::MidiBuffer none;
            processor->processBlock (block, b == 0 ? notes : none);

            fuzzsupport::trapOnBadOutput (block, kBlockSize, kLoudestAllowed);
        }
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    home = fuzzsupport::startWithTemporaryHome();
    processor.reset (createPluginFilter());
    tymba().state().slotLayout.types[kSampleSlot] = kSample;
    tymba().getEventAggregator()->publishGuarded (kEventSlotTypeChanged, kSampleSlot, false);
    processor->setRateAndBufferSizeDetails (kRate, kBlockSize);
    processor->prepareToPlay (kRate, kBlockSize);
    block.setSize (processor->getTotalNumOutputChannels(), kBlockSize);

    const auto kickNote = tymba().state().slotLayout.noteOffsets[kKickSlot];
    const auto sampleNote = tymba().state().slotLayout.noteOffsets[kSampleSlot];
    notes.addEvent (juce::MidiMessage::noteOn (1, 24 + kickNote, 1.0f), 0);
    notes.addEvent (juce::MidiMessage::noteOn (1, 24 + sampleNote, 1.0f), 7);

    std::atexit (shutDown);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    // The record shares the fuzzer's bytes only for the call; the readers
    // copy what they keep.
    ThumpData owned;
    ThumpData (data, (int) size, "fuzzed", {}).copyTo (owned);

    auto player = slot (kKickSlot).getThumpPlayer();

    if (player == nullptr)
        __builtin_trap();

    const auto thumpBefore = player->getThumpData().getName();

    if (! player->setThump (owned) && player->getThumpData().getName() != thumpBefore)
        __builtin_trap();

    const int sampleBefore = slot (kSampleSlot).getSampleLength();
    slot (kSampleSlot).setSample (owned);
    const int sampleAfter = slot (kSampleSlot).getSampleLength();

    // A refused sample keeps the previous one; any sample that loads fits the limit.
    if (sampleAfter < 0 || sampleAfter > SampleSlotBuffers::maxFrames || (sampleAfter == 0 && sampleBefore != 0))
        __builtin_trap();

    playBothSlots();
    return 0;
}
