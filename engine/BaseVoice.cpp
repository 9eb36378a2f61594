/*
 * Gives derived voices their slot's parameter block and turns velocity into a gain.
 */
#include "engine/BaseVoice.h"

BaseVoice::BaseVoice (int slotIndex, ParamValue* parametersToUse)
    : slotParameters (parametersToUse + slotIndex * kParametersPerSlot),
      parameters (parametersToUse),
      slot (slotIndex),
      name ("sectionNr " + std::to_string (slotIndex))
{
}

float BaseVoice::velocityGain (float velocity, const ParamValue* parameters) noexcept
{
    // Velocity 0.5 at sensitivity 0.6 gives 0.3 + 0.4 = 0.7; sensitivity 0 gives 1 for any
    // velocity.
    const auto sensitivity = (float) parameters[kVelocitySensitivityIndex].load();
    return velocity * sensitivity + (1.0f - sensitivity);
}

DummyDrum::DummyDrum (int slotIndex, ParamValue* parametersToUse)
    : BaseVoice (slotIndex, parametersToUse)
{
}
