/*
 * Checks how samples become a drawn line, first one column's mean and then whole paths. The
 * expected heights follow y = mean x height / 2 + height / 2, so positive samples lie below the
 * middle line. pointsOf turns a path back into points that the path tests can compare.
 */
#include "widgets/WaveformPath.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    // Reads x1, y1 of each element, which is the target of a move or a line but a control point of
    // a curve. The result is therefore the list of vertices only for paths built from moves and
    // straight lines.
    std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
    {
        std::vector<juce::Point<float>> points;

        for (juce::Path::Iterator it (path); it.next();)
            points.emplace_back (it.x1, it.y1);

        return points;
    }
}

TEST (WaveformPath, ColumnMeanStaysInsideTheData)
{
    // 0, 1, 2, ... 9
    std::vector<float> data (10);

    for (int i = 0; i < 10; ++i)
        data[(size_t) i] = (float) i;

    struct Case { double perColumn; int column; float mean; };
    const Case cases[] = {
        { 2.0, 0, 0.5f },
        { 2.0, 4, 8.5f },
        { 2.5, 1, 3.0f },   // start int (2.5) = 2, three samples 2, 3, 4
        { 2.5, 3, 8.0f },   // start 7, three samples 7, 8, 9
        { 4.0, 2, 8.5f },   // start 8: only 8 and 9 exist
        { 4.0, 3, 0.0f },   // past the end
        { 100.0, 0, 4.5f }, // one column wider than the whole buffer
        { 0.0, 0, 0.0f },
        { -1.0, 0, 0.0f },
        { 0.4, 24, 9.0f },  // start int (9.6) = 9, one sample
        { 0.4, 25, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (WaveformPath::columnMean (c.perColumn, data.data(), 10, c.column), c.mean)
            << c.perColumn << " " << c.column;

    // No data, no samples and a negative column all give silence rather than a read outside the
    // buffer.
    EXPECT_EQ (WaveformPath::columnMean (2.0, nullptr, 10, 0), 0.0f);
    EXPECT_EQ (WaveformPath::columnMean (2.0, data.data(), 0, 0), 0.0f);
    EXPECT_EQ (WaveformPath::columnMean (2.0, data.data(), 10, -1), 0.0f);
}

TEST (WaveformPath, OnePointPerColumnAroundTheMiddle)
{
    // A square wave of +0.5 for 100 samples, then -0.5; 200 samples over 20
    // columns give 10 samples a column.
    std::vector<float> data (200);

    for (size_t i = 0; i < data.size(); ++i)
        data[i] = i < 100 ? 0.5f : -0.5f;

    // 0.2 s at 1000 Hz is 200 samples. With a height of 40 the middle is 20, so +0.5 lands at 30
    // and -0.5 at 10.
    const auto points = pointsOf (WaveformPath::build (20, 40, 200.0 / 1000.0, 1000.0, data.data(), 200));
    ASSERT_EQ (points.size(), 20u);

    for (int i = 0; i < 20; ++i)
    {
        EXPECT_FLOAT_EQ (points[(size_t) i].x, (float) i);
        EXPECT_FLOAT_EQ (points[(size_t) i].y, i < 10 ? 30.0f : 10.0f) << i;
    }
}

TEST (WaveformPath, ShortBufferShowsSilenceBeyondItsEnd)
{
    // The thump display covers 71 ms (3131 samples) while the grain is short.
    std::vector<float> data (64, 1.0f);
    const auto points = pointsOf (WaveformPath::buildFromColumns (100, 70, 31.31, data.data(), 64));
    ASSERT_EQ (points.size(), 100u);
    // Column 0 holds only ones, so 1 x 35 + 35 = 70. Column 99 starts near sample 3099, far past
    // the 64 there are, and rests on the middle line.
    EXPECT_FLOAT_EQ (points[0].y, 70.0f);
    EXPECT_FLOAT_EQ (points[99].y, 35.0f);
}

TEST (WaveformPath, ColumnGainScalesEachColumn)
{
    std::vector<float> data (100, 1.0f);
    const auto points = pointsOf (WaveformPath::buildFromColumns (10, 20, 10.0, data.data(), 100,
                                                                  [] (int column) { return column < 5 ? 1.0f : 0.0f; }));
    // The gain scales the distance from the middle at 10: columns 0 to 4 reach 20, and a gain of 0
    // gives 10.
    EXPECT_FLOAT_EQ (points[4].y, 20.0f);
    EXPECT_FLOAT_EQ (points[5].y, 10.0f);

    EXPECT_TRUE (WaveformPath::build (0, 20, 1.0, 44100.0, data.data(), 100).isEmpty());
}
