/*
 * Turns per-slot curves and grain names into fields of the state document and back. The field
 * functions go between the engine and the document's writer or reader, while the element functions
 * convert a curve to XML and back. What the document lacks is left unchanged in the engine.
 */
#include "engine/instruments/StateFields.h"

#include "core/StateText.h"

std::string stateFieldName (const char* prefix, int slot, const char* suffix)
{
    // For example, "param_thump_name_" with slot 3 and no suffix gives "param_thump_name_3".
    return prefix + std::to_string (slot) + suffix;
}

void writeCurveElement (const StateCurveArea& area, int slot, const std::string& baseName, juce::XmlElement* parent)
{
    auto* element = new juce::XmlElement (juce::String (baseName) + "_" + juce::String (slot));

    for (int i = 0; i < kStateCurveSize; ++i)
    {
        // Zeros are left out, and the reader restores them by clearing the area first. A curve
        // with only values 0 and 5 set gives two children, splineData_0 and splineData_5.
        if (area[(size_t) i] == 0.0)
            continue;

        auto* point = element->createNewChildElement ("splineData_" + juce::String (i));
        point->setAttribute ("value", juce::String (formatStateReal (area[(size_t) i])));
    }

    // The parent takes ownership of the element here, so it is not deleted in this function.
    parent->addChildElement (element);
}

void readCurveElement (const juce::XmlElement& element, StateCurveArea& area)
{
    area.fill (0.0);

    for (const auto* child : element.getChildIterator())
    {
        // The upper limit is the last valid index, and a negative result marks a tag to skip, so
        // no child can write outside the area.
        const int index = parseStateIndexSuffix (viewOfStateText (child->getTagName()), kStateCurveSize - 1);

        if (index >= 0)
            area[(size_t) index] = parseStateReal (viewOfStateText (child->getStringAttribute ("value")));
    }
}

void writeCurveField (StateFieldWriter& writer, int slot, StateCurveKind kind, const char* baseName)
{
    StateCurveArea area {};

    if (writer.engine().getCurve (slot, kind, area))
        writer.addCurve (area, slot, baseName);
}

void readCurveField (StateFieldReader& reader, int slot, StateCurveKind kind, const char* baseName)
{
    // A missing element keeps the slot's curve, whereas one without children sets every value to
    // zero.
    if (const auto* element = reader.findChild (std::string (baseName) + "_" + std::to_string (slot)))
    {
        StateCurveArea area {};
        readCurveElement (*element, area);
        reader.engine().setCurve (slot, kind, area);
    }
}

void writeGrainField (StateFieldWriter& writer, int slot, const char* prefix)
{
    std::string name;

    if (writer.engine().getGrainName (slot, name))
        writer.setAttribute (stateFieldName (prefix, slot), juce::String (name));
}

void readGrainField (StateFieldReader& reader, int slot, const char* prefix)
{
    // A missing name keeps the slot's grain: the buffer's lookup would take
    // an empty name as a match for its first thump.
    const auto name = reader.attributeText (stateFieldName (prefix, slot));

    if (! name.empty())
        reader.engine().setGrainByName (slot, name);
}
