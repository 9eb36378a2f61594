/*
 * Holds the behaviour an instrument inherits until it overrides it: a name lookup over its own
 * parameter list, a source of dummy voices, and hooks for grain, sample and curve. The getters
 * among those hooks return false and leave their output arguments as they were, so callers must
 * test the result before using them.
 */
#include "engine/instruments/InstrumentDescription.h"

std::string InstrumentDescription::parameterName (int offset) const
{
    // The list is created anew on every call, and the first entry with the offset wins.
    for (const auto& entry : parameterNames())
        if (entry.offset == offset)
            return entry.name;

    return {};
}

void InstrumentDescription::addDummyVoices (InstrumentBuild& build, int count)
{
    // Each pass makes a separate voice; a count of zero or less adds none.
    for (int i = 0; i < count; ++i)
        build.voices.push_back (std::make_shared<DummyDrum> (build.slot, build.parameters));
}

bool InstrumentDescription::getGrainName (DrumSlot&, std::string&) const { return false; }
void InstrumentDescription::setGrainByName (DrumSlot&, const std::string&) const {}

bool InstrumentDescription::hasSamplePlayer (DrumSlot&) const { return false; }
bool InstrumentDescription::getSample (DrumSlot&, juce::MemoryBlock&, std::string&) const { return false; }
void InstrumentDescription::setSample (DrumSlot&, const juce::MemoryBlock&, const std::string&) const {}
void InstrumentDescription::loadSampleFile (DrumSlot&, const std::string&) const {}
void InstrumentDescription::setSampleFolderIfEmpty (DrumSlot&, const std::string&) const {}

bool InstrumentDescription::getCurve (DrumSlot&, StateCurveKind, StateCurveArea&) const { return false; }
void InstrumentDescription::setCurve (DrumSlot&, StateCurveKind, const StateCurveArea&) const {}
