#pragma once

#include "core/SharedState.h"
#include "engine/StateEngine.h"

#include <juce_core/juce_core.h>

#include <string>

// The state document as an instrument description sees it while the
// document is written or read (engine/instruments/InstrumentDescription.h).
// The document itself (plugin/StateDocument.cpp) implements both on the
// host's thread that gets or sets the state, for the length of that call.

// "prefix" + slot + "suffix", the spelling of every per-slot field.
std::string stateFieldName (const char* prefix, int slot, const char* suffix = "");

class StateFieldWriter
{
public:
    virtual ~StateFieldWriter() = default;

    virtual StateEngine& engine() = 0;
    virtual SharedState& state() = 0;

    // A root attribute. A name set twice keeps the place of its first setting
    // and the value of its last.
    virtual void setAttribute (const std::string& name, const juce::String& value) = 0;

    // A curve element named baseName + "_" + slot, written after the root's
    // attributes in the order of these calls.
    virtual void addCurve (const StateCurveArea& area, int slot, const char* baseName) = 0;
};

class StateFieldReader
{
public:
    virtual ~StateFieldReader() = default;

    virtual StateEngine& engine() = 0;
    virtual SharedState& state() = 0;

    // A root attribute, or null when the document lacks it.
    virtual const std::string* findAttribute (const std::string& name) const = 0;

    // A child of the root by its exact tag name, or null.
    virtual const juce::XmlElement* findChild (const std::string& tag) const = 0;

    // A slot's fields have changed what the voices play: the engine re-reads
    // every slot's parameters and the pages refresh.
    virtual void slotFieldsApplied() = 0;

    std::string attributeText (const std::string& name) const
    {
        const auto* value = findAttribute (name);
        return value != nullptr ? *value : std::string();
    }
};

// Curve elements: one child per non-zero value, "splineData_" + index with a
// "value" attribute.
void writeCurveElement (const StateCurveArea& area, int slot, const std::string& baseName, juce::XmlElement* parent);
void readCurveElement (const juce::XmlElement& element, StateCurveArea& area);

// The curve fields of a slot: written when the engine has the curve, read
// (from baseName + "_" + slot) when the document has it.
void writeCurveField (StateFieldWriter& writer, int slot, StateCurveKind kind, const char* baseName);
void readCurveField (StateFieldReader& reader, int slot, StateCurveKind kind, const char* baseName);

// The grain source's name of a hi-hat, snare or cymbal slot, in the attribute
// prefix + slot.
void writeGrainField (StateFieldWriter& writer, int slot, const char* prefix);
void readGrainField (StateFieldReader& reader, int slot, const char* prefix);
