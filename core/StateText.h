#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The value forms of the state document and the checks its text passes before
// it is parsed. None of them depends on the process locale; all of them are
// plain functions that any thread may call.

// Up to 20 significant digits in general notation with trailing zeros dropped,
// exactly as printf's "%.20g" in the C locale: 0.5 -> "0.5",
// 0.4 -> "0.4000000000000000222", 0 -> "0", 1e-05 -> "1.0000000000000000818e-05",
// NaN -> "nan". Twenty digits are enough to read every double back bit for bit.
std::string formatStateReal (double value);

// The leading number of the text after white space. A text without a number,
// or whose number is not finite or outside the range of a double, reads as 0.
double parseStateReal (std::string_view text);

// The leading decimal integer after white space, 0 when there is none; numbers
// beyond the range of an int give its nearest end.
int parseStateInteger (std::string_view text);

// True when the first character after white space is 1, t, T, y or Y.
bool parseStateBool (std::string_view text);

// The decimal number after the last '_' of a tag name (the whole name when it
// has no '_'), or -1 when that part is empty, holds anything but the digits
// 0-9, or exceeds maxIndex.
int parseStateIndexSuffix (std::string_view tagName, int maxIndex);

// The string's UTF-8 bytes, for the readers above; valid while the string is
// neither changed nor gone.
std::string_view viewOfStateText (const juce::String& text) noexcept;

// The bytes up to the first zero byte (or size) as UTF-8 text; every byte that
// does not belong to a valid UTF-8 sequence becomes U+FFFD.
juce::String decodeStateText (const void* data, size_t size);

// The attributes of one element, names and values in UTF-8 with their
// character references resolved, in document order.
using StateAttributes = std::vector<std::pair<std::string, std::string>>;

// Whether the text is a well-formed document of the XML that the state writer
// produces and older writers produced: an optional XML declaration, comments,
// one root element, elements with quoted attributes, text, and the predefined
// and numeric character references. Anything else (a document type
// declaration, CDATA, processing instructions, nesting deeper than
// kMaxStateNesting, more than kMaxStateAttributes attributes on one element)
// is refused, so that the framework's parser only ever sees documents whose
// recursion stays shallow. When it is accepted and rootAttributes is given,
// that receives the root element's attributes, read in the same single pass
// (the framework reaches an attribute by index only by walking its list).
constexpr int kMaxStateNesting = 32;
constexpr int kMaxStateAttributes = 16384;
bool isAcceptableStateText (const juce::String& text, StateAttributes* rootAttributes = nullptr);

// An attribute value as the framework's writer escapes it, so that the
// framework's parser gives the value back unchanged.
void appendEscapedStateText (juce::MemoryOutputStream& out, const juce::String& value);
