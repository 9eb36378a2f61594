#include "engine/KalvoSynthesizer.h"

KalvoSynthesizer::KalvoSynthesizer (ParamValue* parametersToUse,
                                    std::shared_ptr<EventAggregator> aggregatorToUse,
                                    QuonTymbaAudioProcessor* owner,
                                    SlotLayout* layout)
    : parameters (parametersToUse),
      aggregator (std::move (aggregatorToUse)),
      processor (owner),
      slotLayout (layout)
{
}

KalvoSynthesizer::~KalvoSynthesizer() = default;

void KalvoSynthesizer::parametersChanged (int)
{
}

void KalvoSynthesizer::applyPendingSlotTypes()
{
}

void KalvoSynthesizer::renderNextBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&, int)
{
}
