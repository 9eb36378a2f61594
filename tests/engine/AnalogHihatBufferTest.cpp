#include "core/ProcessWide.h"
#include "engine/AnalogHihatBuffer.h"
#include "tests/engine/DspTestSignals.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    constexpr int kSlot = 4;

    struct BankRig
    {
        BankRig()
        {
            buildNoteFrequencyTable();
            block()[5] = 1.0;   // analog mix
            block()[7] = 1.0;   // eight pairs
            block()[8] = 0.0;   // no noise: the bank alone is deterministic
            block()[9] = 0.5;
        }

        ParamValue* block() { return parameters.data() + kSlot * kParametersPerSlot; }

        std::vector<float> render (AnalogHihatBuffer& bank, int n, float rate = 44100.0f)
        {
            bank.render (n, 2, rate);
            return std::vector<float> (bank.getChannel (0), bank.getChannel (0) + n);
        }

        dsptest::ParameterArray parameters;
    };
}

TEST (AnalogHihatBuffer, TheComplexityKnobSoundsOneToEightPairs)
{
    EXPECT_EQ (AnalogHihatBuffer::pairsFor (0.0f), 1);
    EXPECT_EQ (AnalogHihatBuffer::pairsFor (0.5f), 4);
    EXPECT_EQ (AnalogHihatBuffer::pairsFor (1.0f), 8);
}

// Phase arithmetic runs far outside one table period at every rate: every
// lookup must stay inside the table (the sanitizers watch) and the output
// finite and bounded.
TEST (AnalogHihatBuffer, LongRendersStayFiniteAtEveryRateAndMode)
{
    for (const float rate : { 8000.0f, 11025.0f, 16000.0f, 22050.0f, 44100.0f, 192000.0f })
    {
        for (const bool cymbal : { false, true })
        {
            BankRig rig;
            rig.block()[8] = 1.0;
            AnalogHihatBuffer bank (rig.parameters.data(), kSlot);
            bank.setCymbalMode (cymbal);
            float loudest = 0.0f;

            for (int i = 0; i < (int) (5 * rate) / 512; ++i)
            {
                bank.render (512, 2, rate);

                for (int c = 0; c < 2; ++c)
                {
                    ASSERT_TRUE (dsptest::allFinite (bank.getChannel (c), 512)) << rate;
                    loudest = std::max (loudest, dsptest::peak (bank.getChannel (c), 512));
                }
            }

            EXPECT_LT (loudest, 4.0f) << rate << " " << cymbal;
            EXPECT_GT (loudest, 0.05f) << rate << " " << cymbal;
        }
    }
}

// The reset a rate change asks for is taken over by the next render, on the
// thread that renders: the bank then starts over exactly like a new one.
TEST (AnalogHihatBuffer, ARequestedResetIsTakenByTheNextRender)
{
    BankRig rig;
    AnalogHihatBuffer played (rig.parameters.data(), kSlot);
    AnalogHihatBuffer fresh (rig.parameters.data(), kSlot);

    rig.render (played, 3000);
    played.requestReset();

    EXPECT_EQ (rig.render (played, 512), rig.render (fresh, 512));
}

TEST (AnalogHihatBuffer, ResetsRequestedFromAnotherThreadWhileRendering)
{
    BankRig rig;
    AnalogHihatBuffer bank (rig.parameters.data(), kSlot);
    std::atomic<bool> stop { false };

    std::thread other ([&]
    {
        while (! stop.load())
        {
            bank.requestReset();
            std::this_thread::yield();
        }
    });

    bool finite = true;

    for (int i = 0; i < 400; ++i)
    {
        bank.render (256, 2, 44100.0f);
        finite = finite && dsptest::allFinite (bank.getChannel (0), 256);
    }

    stop = true;
    other.join();
    EXPECT_TRUE (finite);
}
