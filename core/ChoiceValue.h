#pragma once

#include <cmath>

// How a choice parameter holds its option: index i is stored as float (i) / 100
// widened to double, and read back as truncate (float (value * 100) + 0.5).
// The single-precision steps are part of the stored format: old documents and
// the engine's readers round exactly this way, so 0.0249 reads as 2 and 0.025
// as 3.
namespace ChoiceValue
{
    inline double fromIndex (int index) noexcept
    {
        return (double) ((float) index / 100.0f);
    }

    // A value that is not a number reads as 0; values far outside [0, 1]
    // (which no parameter holds) are bounded before the truncation so that
    // the conversion stays defined.
    inline int toIndex (double value) noexcept
    {
        if (std::isnan (value))
            return 0;

        constexpr double bound = 1.0e7;
        const double bounded = value < -bound ? -bound : (value > bound ? bound : value);

        return (int) ((float) (bounded * 100.0) + 0.5f);
    }
}
