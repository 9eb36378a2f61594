#include "plugin/HostParameter.h"

#include "engine/instruments/InstrumentRegistry.h"
#include "plugin/PluginProcessor.h"

#include <cmath>

HostParameter::HostParameter (QuonTymbaAudioProcessor& owner, int indexInArray)
    : juce::AudioProcessorParameterWithID (juce::ParameterID { idFor (owner, indexInArray), 1 }, {}),
      processor (owner),
      index (indexInArray),
      valueHostKnows (owner.getParameter (indexInArray))
{
}

juce::String HostParameter::idFor (const juce::AudioProcessor& owner, int index)
{
    // LV2 turns the id into a name in the plug-in's description, and such a
    // name cannot start with a digit: bare numbers would give many parameters
    // the same name there. Hosts sort them as text, hence the fixed width.
    if (owner.wrapperType == juce::AudioProcessor::wrapperType_LV2)
        return "p" + juce::String (index).paddedLeft ('0', 4);

    return juce::String (index);
}

float HostParameter::getValue() const { return processor.getParameter (index); }

void HostParameter::setValue (float newValue)
{
    if (std::isnan (newValue))
        return;

    newValue = juce::jlimit (0.0f, 1.0f, newValue);
    valueHostKnows = newValue;

    if (newValue != processor.getParameter (index))
        processor.setParameter (index, newValue);
}

float HostParameter::getDefaultValue() const { return (float) defaultKitParameterValue (index); }

bool HostParameter::tellHostIfBehind()
{
    const float engine = getValue();

    if (engine == valueHostKnows.load())
        return false;

    valueHostKnows = engine;
    sendValueChangedMessageToListeners (engine);
    return true;
}

juce::String HostParameter::getName (int maximumStringLength) const
{
    return processor.parameterName (index).substring (0, juce::jmax (0, maximumStringLength));
}

// Hosts show the label as a unit after the value; the values have none.
juce::String HostParameter::getLabel() const { return {}; }

juce::String HostParameter::getText (float normalisedValue, int maximumStringLength) const
{
    return juce::String (formatParameterText ((double) normalisedValue)).substring (0, juce::jmax (0, maximumStringLength));
}

float HostParameter::getValueForText (const juce::String& text) const
{
    return text.getFloatValue();
}

bool HostParameter::isAutomatable() const { return processor.isParameterAutomatable (index); }
