#pragma once

// Where everything sits in the array of 2048 parameters. Every index the code
// uses is named here, so that a reader finds a parameter by its meaning and
// the layout can be checked in one place.

constexpr int kParametersPerSlot = 50;
constexpr int kNumParameters = 2048;

// The first index of a block of kParametersPerSlot parameters.
constexpr int blockStart (int block) noexcept { return block * kParametersPerSlot; }

// Offsets inside every slot's block. The instrument's own parameters come
// first; 45 to 49 are the mixer's.
constexpr int kSlotStereoParameter = 39;
constexpr int kFirstSlotMixerParameter = 45;  // a change here only re-reads the mixer gains
constexpr int kSlotPanParameter = 46;
constexpr int kSlotVolumeParameter = 47;
constexpr int kSlotGroupParameter = 49;

// The blocks after the slots'.
constexpr int kReverbBlock = 15;
constexpr int kEchoBlock = 16;
constexpr int kGroup1Block = 20;
constexpr int kGroup2Block = 21;
constexpr int kMainBusBlock = 22;

// Offsets inside the reverb block (750-753).
enum ReverbParameter { kReverbSize = 0, kReverbColour = 1, kReverbGate = 2, kReverbDucking = 3 };

// Offsets inside the echo block (800-803).
enum EchoParameter { kEchoFeedback = 0, kEchoTime = 1, kEchoStereo = 2, kEchoColour = 3 };

constexpr int kEchoFeedbackIndex = blockStart (kEchoBlock) + kEchoFeedback;
constexpr int kEchoTimeIndex = blockStart (kEchoBlock) + kEchoTime;
constexpr int kEchoStereoIndex = blockStart (kEchoBlock) + kEchoStereo;
constexpr int kEchoColourIndex = blockStart (kEchoBlock) + kEchoColour;

// Offsets inside the group and main bus blocks (1000-1009, 1050-1059, 1100-1109).
enum BusParameter
{
    kBusReverbSend = 0,
    kBusEchoSend = 1,
    kBusDist = 2,
    kBusDistType = 3,
    kBusDrive = 4,
    kBusLimiter = 5,
    kBusCompressor = 6,
    kBusEqLow = 7,
    kBusEqMid = 8,
    kBusEqHigh = 9
};

// The global velocity sensitivity, kept in the main bus block.
constexpr int kVelocitySensitivityIndex = blockStart (kMainBusBlock) + 10;  // 1110

// Host output buses: the main pair, the two groups, then one per slot.
constexpr int kNumOutputBuses = 16;
constexpr int kNumOutputChannels = 2 * kNumOutputBuses;
constexpr int kMainOutputBus = 0;
constexpr int kGroup1OutputBus = 1;
constexpr int kGroup2OutputBus = 2;
constexpr int kFirstSlotOutputBus = 3;  // slot k leaves on bus 3 + k

static_assert (kVelocitySensitivityIndex == 1110, "the velocity sensitivity is parameter 1110");
static_assert (kEchoFeedbackIndex == 800, "the echo block starts at 800");
static_assert (blockStart (kMainBusBlock + 1) <= kNumParameters, "every block fits the array");
