#pragma once

#include <juce_core/juce_core.h>

// Number texts of the pages' value display, in the same form whatever the
// process locale: fixed decimals with a point, as printf's "%.Nf" in the C
// locale. Any thread.
namespace ValueText
{
    juce::String fixed (double value, int decimals);
}
