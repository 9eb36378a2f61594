/*
 * Checks how a curve area is written to and read from XML. The writer leaves out zeros and puts
 * the index of a value into its tag name; the reader therefore has to set to 0 whatever the
 * element does not name.
 */
#include "engine/instruments/StateFields.h"

#include <gtest/gtest.h>

TEST (StateFields, CurveElementHasOneChildPerNonZeroValue)
{
    StateCurveArea area {};
    area[5] = 0.25;
    // Negative zero compares equal to zero, so it gets no child and index 5 stays the only one.
    area[700] = -0.0;

    juce::XmlElement parent ("Tymba");
    writeCurveElement (area, 3, "ampSplineEnvelopeElement", &parent);

    const auto* element = parent.getChildByName ("ampSplineEnvelopeElement_3");
    ASSERT_NE (element, nullptr);
    ASSERT_EQ (element->getNumChildElements(), 1);
    EXPECT_EQ (element->getChildElement (0)->getTagName(), "splineData_5");
    EXPECT_EQ (element->getChildElement (0)->getStringAttribute ("value"), "0.25");
}

TEST (StateFields, CurveElementReadSkipsBadIndices)
{
    // Only indices 0 to 1023 with a numeric value count. Entry 18 has no value, 1024 is one past
    // the end, x is no number and the text junk reads as 0.
    const auto root = juce::XmlDocument::parse (juce::String ("<Tymba><ampSplineEnvelopeElement_2>"
                                           "<splineData_0 value=\"1\"/>"
                                           "<splineData_17 value=\"0.4000000000000000222\"/>"
                                           "<splineData_18/>"
                                           "<splineData_1023 value=\"0.5\"/>"
                                           "<splineData_1024 value=\"0.5\"/>"
                                           "<splineData_x value=\"0.5\"/>"
                                           "<splineData_19 value=\"junk\"/>"
                                           "</ampSplineEnvelopeElement_2></Tymba>"));
    ASSERT_NE (root, nullptr);

    StateCurveArea area;
    // Filled with a value that the XML lacks, so any entry the reader fails to reset shows up.
    area.fill (0.75);
    readCurveElement (*root->getChildByName ("ampSplineEnvelopeElement_2"), area);

    for (int i = 0; i < kStateCurveSize; ++i)
    {
        const double expected = i == 0 ? 1.0 : i == 17 ? 0.4 : i == 1023 ? 0.5 : 0.0;
        // Compared exactly: the long decimal text of entry 17 must give the same double as the
        // literal 0.4.
        ASSERT_EQ (area[(size_t) i], expected) << i;
    }
}
