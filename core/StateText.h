#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>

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
double parseStateReal (const juce::String& text);

// The leading decimal integer after white space, 0 when there is none; numbers
// beyond the range of an int give its nearest end.
int parseStateInteger (const juce::String& text);

// True when the first character after white space is 1, t, T, y or Y.
bool parseStateBool (const juce::String& text);

// The decimal number after the last '_' of a tag name (the whole name when it
// has no '_'), or -1 when that part is empty, holds anything but the digits
// 0-9, or exceeds maxIndex.
int parseStateIndexSuffix (const juce::String& tagName, int maxIndex);

// The bytes up to the first zero byte (or size) as UTF-8 text; every byte that
// does not belong to a valid UTF-8 sequence becomes U+FFFD.
juce::String decodeStateText (const void* data, size_t size);

// Whether the text is a well-formed document of the XML that the state writer
// produces and older writers produced: an optional XML declaration, comments,
// one root element, elements with quoted attributes, text, and the predefined
// and numeric character references. Anything else (a document type
// declaration, CDATA, processing instructions, nesting deeper than
// kMaxStateNesting, more than kMaxStateAttributes attributes on one element)
// is refused, so that the framework's parser only ever sees documents whose
// recursion and lookups stay small.
constexpr int kMaxStateNesting = 32;
constexpr int kMaxStateAttributes = 16384;
bool isAcceptableStateText (const juce::String& text);
