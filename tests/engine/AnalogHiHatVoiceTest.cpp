#include "core/ProcessWide.h"
#include "engine/AnalogHiHatVoice.h"
#include "tests/engine/DspTestSignals.h"

#include <gtest/gtest.h>

namespace
{
    constexpr int kSlot = 4;
}

// The layer's own playing flag: it sounds from its note start until its
// envelope has died or a hard stop, without any synthesiser.
TEST (AnalogHiHatVoice, PlaysFromItsNoteStartUntilItsEnvelopeHasDied)
{
    buildNoteFrequencyTable();
    dsptest::ParameterArray parameters;
    auto* block = parameters.data() + kSlot * kParametersPerSlot;
    block[2] = 1.0;  // closed decay at 5 Hz
    block[3] = 0.0;
    auto bank = std::make_shared<AnalogHihatBuffer> (parameters.data(), kSlot);
    AnalogHiHatVoice layer (parameters.data(), kSlot, "layer", bank);

    EXPECT_FALSE (layer.isPlaying());
    layer.startNote (0, 1.0f, nullptr, 0);
    layer.setOpen (false);
    EXPECT_TRUE (layer.isPlaying());

    juce::AudioBuffer<float> out (2, 512);
    out.clear();
    layer.renderNextBlock (out, 0, 512);

    // The first eight samples fade in.
    EXPECT_LE (std::abs (out.getSample (0, 0)), 0.125f * dsptest::peak (out.getReadPointer (0), 512) + 1e-6f);

    int blocks = 1;

    while (layer.isPlaying() && blocks < 1000)
    {
        out.clear();
        layer.renderNextBlock (out, 0, 512);
        ++blocks;
    }

    EXPECT_FALSE (layer.isPlaying());
    EXPECT_GT (blocks, 20);
    EXPECT_LT (blocks, 1000);

    layer.startNote (0, 1.0f, nullptr, 0);
    layer.stopNote (0.0f, false);
    EXPECT_FALSE (layer.isPlaying());
}
