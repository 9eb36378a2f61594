#include "engine/GroupBus.h"

#include "DspTestSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace dsptest;

namespace
{
    // A bus whose parameters are all 0 but the ones a case sets: distortion
    // bypassed, limiter knob at 0, drive at 0.5 (unity) unless given.
    struct QuietBus
    {
        explicit QuietBus (int busIndex, std::initializer_list<std::pair<int, double>> entries = {})
        {
            parameters.setWholeBus (busIndex, 0.0);
            parameters.bus (busIndex, GroupBus::kDrive) = 0.5;
            parameters.setBus (busIndex, entries);
            bus = std::make_unique<GroupBus> (parameters.data(), busIndex);
        }

        ParameterArray parameters;
        std::unique_ptr<GroupBus> bus;
    };

    void expectScaled (const juce::AudioBuffer<float>& output, const std::vector<float>& input, float gain)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < (int) input.size(); ++i)
            {
                if (gain == 1.0f)
                    ASSERT_EQ (output.getSample (ch, i), input[(size_t) i]) << "channel " << ch << " sample " << i;
                else
                    ASSERT_NEAR (output.getSample (ch, i), input[(size_t) i] * gain, 1.0e-6f) << "channel " << ch << " sample " << i;
            }
    }
}

TEST (GroupBus, DriveHasADeadBandAroundUnity)
{
    struct Case { double drive; float appliedGain; };
    const Case cases[] = { { 0.5, 1.0f }, { 0.46, 1.0f }, { 0.54, 1.0f }, { 0.44, 0.94f },
                           { 0.56, 1.06f }, { 0.0, 0.5f }, { 1.0, 1.5f } };

    const auto input = sine (440.0, 0.3f, 512);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.drive);
        QuietBus group (GroupBus::kGroup1Bus, { { GroupBus::kDrive, c.drive } });
        auto buffer = stereo (input);
        group.bus->processGroup (buffer, 0, (int) input.size());
        expectScaled (buffer, input, c.appliedGain);
    }
}
