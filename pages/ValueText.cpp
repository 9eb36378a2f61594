#include "pages/ValueText.h"

#include <iomanip>
#include <locale>
#include <sstream>

juce::String ValueText::fixed (double value, int decimals)
{
    std::ostringstream text;
    text.imbue (std::locale::classic());
    text << std::fixed << std::setprecision (decimals) << value;
    return juce::String (text.str());
}
