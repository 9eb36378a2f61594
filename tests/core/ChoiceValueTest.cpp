/*
 * Checks the mapping between a choice index and the parameter value that stores it, in both
 * directions: exact stored values, rounding of values between indices, and input outside the
 * normal range.
 */
#include "core/ChoiceValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST (ChoiceValueTest, IndicesAreStoredInSinglePrecisionAndReadBack)
{
    // Each stored value is index / 100 rounded to float and widened to double. The exact
    // comparison matters: 0.01 computed in double would not equal 0.009999999776482582.
    const struct { int index; double stored; } cases[] = {
        { 0, 0.0 },
        { 1, 0.009999999776482582 },
        { 2, 0.019999999552965164 },
        { 3, 0.029999999329447746 },
        { 4, 0.03999999910593033 },
        { 7, 0.07000000029802322 },
        { 50, 0.5 },
        { 99, 0.9900000095367432 },
        { 100, 1.0 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (ChoiceValue::fromIndex (c.index), c.stored) << c.index;
        EXPECT_EQ (ChoiceValue::toIndex (c.stored), c.index) << c.index;
    }

    for (int index = 0; index <= 100; ++index)
        EXPECT_EQ (ChoiceValue::toIndex (ChoiceValue::fromIndex (index)), index);
}

TEST (ChoiceValueTest, ValuesBetweenIndicesRoundToTheNearest)
{
    // Halves go up: 0.025 is 2.5 steps and reads as 3. The negative rows fit adding 0.5 and
    // truncating toward zero: -0.006 gives -0.1 and so 0, -0.016 gives -1.1 and so -1.
    const struct { double value; int index; } cases[] = {
        { 0.0249, 2 }, { 0.025, 3 }, { 0.0051, 1 }, { 0.0049, 0 }, { 0.994, 99 }, { 0.996, 100 },
        { 0.5, 50 }, { 1.0, 100 }, { -0.004, 0 }, { -0.006, 0 }, { -0.016, -1 }, { 0.0, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ChoiceValue::toIndex (c.value), c.index) << c.value;
}

TEST (ChoiceValueTest, ValuesNoParameterHoldsStillReadAsAnIndex)
{
    EXPECT_EQ (ChoiceValue::toIndex (std::numeric_limits<double>::quiet_NaN()), 0);
    // No int matches these, so the checks ask just for a result beyond the proper end of 0 to 100.
    EXPECT_GT (ChoiceValue::toIndex (std::numeric_limits<double>::infinity()), 100);
    EXPECT_LT (ChoiceValue::toIndex (-std::numeric_limits<double>::infinity()), 0);
    EXPECT_GT (ChoiceValue::toIndex (1.0e300), 100);
}
