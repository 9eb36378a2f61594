/*
 * Converts numbers, flags and strings to and from the text form of saved state, and checks that a
 * text is well-formed, bounded XML. The parse functions report no errors: input they cannot read
 * becomes 0, false or -1. decodeStateText turns raw bytes into a string of valid UTF-8, and
 * isAcceptableStateText scans such a string once and can hand back the root element's attributes.
 * appendEscapedStateText is the writing side, producing references that the scanner's own decoder
 * also reads. The functions share no state; each scan keeps its cursor in a temporary object.
 */
#include "core/StateText.h"

#include <charconv>
#include <cmath>
#include <climits>
#include <cstring>
#include <string_view>
#include <system_error>
#include <vector>

std::string formatStateReal (double value)
{
    // to_chars with a precision converts as printf does in the C locale, "%.20g" here.
    char buffer[64];
    // Twenty significant digits are more than the 17 a double needs to survive a round trip.
    // Trailing zeros are dropped, so 0.5 gives "0.5", while 0.1 gives "0.10000000000000000555".
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::general, 20);

    if (result.ec != std::errc())
        return "0";

    // to_chars writes no terminating zero, so the length has to come from result.ptr.
    return std::string (buffer, result.ptr);
}

namespace
{
    bool isSpace (char c) noexcept
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
    }

    // Returns end itself for blank or empty input, so callers must test p < end before reading a
    // character.
    const char* skipSpace (const char* p, const char* end) noexcept
    {
        while (p < end && isSpace (*p))
            ++p;

        return p;
    }
}

// The view points into the string's own storage and copies nothing. It must not outlive text or be
// used after text is modified, so don't keep one made from a temporary.
std::string_view viewOfStateText (const juce::String& text) noexcept
{
    return text.toRawUTF8();
}

// Reads the longest number at the start and ignores what follows, so "1.5abc" gives 1.5. The
// decimal point is a dot whatever the locale, matching formatStateReal.
double parseStateReal (std::string_view view)
{
    const char* end = view.data() + view.size();
    const char* p = skipSpace (view.data(), end);

    // from_chars rejects a leading plus sign, so it is stepped over here. With "+-5" it is left in
    // place, which makes the conversion fail and give 0 rather than -5.
    if (p < end && *p == '+' && p + 1 < end && *(p + 1) != '-')
        ++p;

    double value = 0.0;
    const auto result = std::from_chars (p, end, value, std::chars_format::general);

    // Covers text without a number, values out of range such as "1e999", and the words "inf" and
    // "nan", which from_chars accepts. formatStateReal can write those words, so a non-finite
    // value comes back as 0.
    if (result.ec != std::errc() || ! std::isfinite (value))
        return 0.0;

    return value;
}

// Reads an optional sign and the digits after it, stopping at the first other character: "12.7"
// gives 12 and "abc" gives 0. Numbers too large for int saturate instead of wrapping.
int parseStateInteger (std::string_view view)
{
    const char* end = view.data() + view.size();
    const char* p = skipSpace (view.data(), end);

    bool negative = false;

    if (p < end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';

    long long value = 0;

    for (; p < end && *p >= '0' && *p <= '9'; ++p)
    {
        value = value * 10 + (*p - '0');

        // Capping after every digit keeps the next multiplication far from overflow, however many
        // digits follow. The cap is one above INT_MAX so that "-2147483648" still reaches INT_MIN;
        // without the sign, jlimit brings the same digits down to 2147483647.
        if (value > (long long) INT_MAX + 1)
            value = (long long) INT_MAX + 1;
    }

    if (negative)
        value = -value;

    return (int) juce::jlimit ((long long) INT_MIN, (long long) INT_MAX, value);
}

// Only the first character after white space decides, so "1", "true" and "Yes" are true, as is
// "10", while "on", "0" and empty text are false.
bool parseStateBool (std::string_view view)
{
    const char* end = view.data() + view.size();
    const char* p = skipSpace (view.data(), end);

    return p < end && (*p == '1' || *p == 't' || *p == 'T' || *p == 'y' || *p == 'Y');
}

// Reads the number after the last underscore, or the whole text if there is none: "a_1_12" gives
// 12 and "7" gives 7. Unlike the other parsers it is strict: a space, a sign or any other
// non-digit gives -1. maxIndex itself is allowed.
int parseStateIndexSuffix (std::string_view view, int maxIndex)
{
    const auto underscore = view.rfind ('_');
    const auto digits = underscore == std::string_view::npos ? view : view.substr (underscore + 1);

    if (digits.empty())
        return -1;

    long long value = 0;

    for (const char c : digits)
    {
        if (c < '0' || c > '9')
            return -1;

        value = value * 10 + (c - '0');

        // Testing inside the loop also keeps value small, so a long run of digits cannot overflow
        // it.
        if (value > maxIndex)
            return -1;
    }

    return (int) value;
}

juce::String decodeStateText (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};

    const auto* bytes = static_cast<const unsigned char*> (data);
    const auto* zero = static_cast<const unsigned char*> (std::memchr (bytes, 0, size));
    // Text ends at the first zero byte, or at size when there is none, so the data needs no
    // terminator.
    const size_t length = zero != nullptr ? (size_t) (zero - bytes) : size;

    std::string text;
    text.reserve (length);

    static constexpr char replacement[] = "\xef\xbf\xbd";

    for (size_t i = 0; i < length;)
    {
        const unsigned char lead = bytes[i];
        size_t extra = 0;
        // Allowed range for the second byte of a sequence. The lead bytes below narrow it where
        // the full range would admit an overlong form (e0, f0), a surrogate (ed) or a value above
        // U+10FFFF (f4).
        unsigned char low = 0x80, high = 0xbf;

        if (lead < 0x80)                      extra = 0;
        else if (lead >= 0xc2 && lead <= 0xdf) extra = 1;
        else if (lead == 0xe0)                { extra = 2; low = 0xa0; }
        else if (lead >= 0xe1 && lead <= 0xec) extra = 2;
        else if (lead == 0xed)                { extra = 2; high = 0x9f; }
        else if (lead >= 0xee && lead <= 0xef) extra = 2;
        else if (lead == 0xf0)                { extra = 3; low = 0x90; }
        else if (lead >= 0xf1 && lead <= 0xf3) extra = 3;
        else if (lead == 0xf4)                { extra = 3; high = 0x8f; }
        else                                  extra = 4; // never a lead byte

        // The bounds test comes before any continuation byte is read. A sequence cut off by the
        // end of the text is therefore invalid: with 41 e2 82, e2 needs index 3 but length is 3.
        bool valid = extra < 4 && i + extra < length;

        for (size_t k = 1; valid && k <= extra; ++k)
        {
            const unsigned char c = bytes[i + k];
            const unsigned char lowest = k == 1 ? low : 0x80;
            const unsigned char highest = k == 1 ? high : 0xbf;
            valid = c >= lowest && c <= highest;
        }

        if (valid)
        {
            text.append (reinterpret_cast<const char*> (bytes + i), extra + 1);
            i += extra + 1;
        }
        else
        {
            text.append (replacement, 3);
            // Advances one byte, not the whole expected sequence, so a valid character right after
            // a broken lead byte is kept. For 41 e2 82 the result is "A" and two replacement
            // characters.
            ++i;
        }
    }

    return juce::String (juce::CharPointer_UTF8 (text.data()), juce::CharPointer_UTF8 (text.data() + text.size()));
}

namespace
{
    // Walks the text once without recursion. It accepts a strict subset of
    // XML, in which the framework's parser builds exactly the tree that the
    // walk sees, so that its depth and attribute counts hold for that tree too.
    class StateTextCheck
    {
    public:
        StateTextCheck (const char* start, const char* finish, StateAttributes* rootAttributesToFill)
            : p (start), end (finish), rootAttributes (rootAttributesToFill) {}

        // Accepts an optional XML declaration, then comments, then one root element, and returns
        // as soon as that element is closed. Doctypes, CDATA sections and processing instructions
        // fail, because '!' and '?' are not name characters. Empty text fails too.
        bool run()
        {
            skipWhiteSpace();

            if (startsWith ("<?xml"))
            {
                if (! skipPast ("?>"))
                    return false;
            }

            for (;;)
            {
                skipWhiteSpace();

                if (! startsWith ("<!--"))
                    break;

                if (! skipPast ("-->"))
                    return false;
            }

            if (! (startsWith ("<") && p + 1 < end && isNameChar (p[1])))
                return false;

            // Names of the elements still open, innermost last. They are views into the scanned
            // text, which must stay unchanged during the run.
            std::vector<std::string_view> open;
            std::string_view name;
            bool selfClosing = false;

            if (! readStartTag (name, selfClosing, rootAttributes))
                return false;

            if (selfClosing)
                return true;

            open.push_back (name);

            while (! open.empty())
            {
                if (p >= end)
                    return false;

                if (*p == '&')
                {
                    // References in element content are only checked, not decoded; the null
                    // argument says that the character isn't wanted.
                    if (! readReference (nullptr))
                        return false;

                    continue;
                }

                if (*p != '<')
                {
                    ++p;
                    continue;
                }

                if (startsWith ("<!--"))
                {
                    if (! skipPast ("-->"))
                        return false;

                    continue;
                }

                if (startsWith ("</"))
                {
                    p += 2;
                    std::string_view closing;

                    if (! readName (closing) || closing != open.back())
                        return false;

                    skipWhiteSpace();

                    if (p >= end || *p != '>')
                        return false;

                    ++p;
                    open.pop_back();
                    continue;
                }

                if (p + 1 >= end || ! isNameChar (p[1]))
                    return false;

                // Null here means that attributes of nested elements are checked and counted but
                // not collected.
                if (! readStartTag (name, selfClosing, nullptr))
                    return false;

                if (! selfClosing)
                {
                    // Tested before the push, so at most kMaxStateNesting elements are open at
                    // once, the root included. Self-closing elements are not pushed: with a limit
                    // of 3, a fourth nested <c> fails but <c/> in the same place passes.
                    if ((int) open.size() >= kMaxStateNesting)
                        return false;

                    open.push_back (name);
                }
            }

            return true;
        }

    private:
        // ASCII only, so a name containing any byte of a multi-byte UTF-8 character is refused.
        static bool isNameChar (char c) noexcept
        {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                    || c == '_' || c == '-' || c == '.' || c == ':';
        }

        // The four white space characters of XML. It is narrower than isSpace above, which also
        // takes form feed and vertical tab.
        static bool isWhiteSpace (char c) noexcept
        {
            return c == ' ' || c == '\t' || c == '\r' || c == '\n';
        }

        // The length test must come first, since it keeps memcmp from reading beyond end.
        bool startsWith (const char* s) const noexcept
        {
            const auto length = std::strlen (s);
            return (size_t) (end - p) >= length && std::memcmp (p, s, length) == 0;
        }

        bool skipWhiteSpace() noexcept
        {
            const char* start = p;

            while (p < end && isWhiteSpace (*p))
                ++p;

            return p != start;
        }

        // Moves p just behind the terminator, or leaves it where it is and returns false when the
        // terminator is missing.
        bool skipPast (const char* terminator) noexcept
        {
            const std::string_view rest (p, (size_t) (end - p));
            const auto at = rest.find (terminator);

            if (at == std::string_view::npos)
                return false;

            p += at + std::strlen (terminator);
            return true;
        }

        bool readName (std::string_view& name) noexcept
        {
            const char* start = p;

            while (p < end && isNameChar (*p))
                ++p;

            name = std::string_view (start, (size_t) (p - start));
            return p != start;
        }

        // At '<' of a start tag; the attributes go to attributes when it is given.
        bool readStartTag (std::string_view& name, bool& selfClosing, StateAttributes* attributes)
        {
            ++p;

            if (! readName (name))
                return false;

            for (int count = 0;;)
            {
                const bool spaced = skipWhiteSpace();

                if (p >= end)
                    return false;

                if (*p == '/')
                {
                    if (p + 1 >= end || p[1] != '>')
                        return false;

                    p += 2;
                    selfClosing = true;
                    return true;
                }

                if (*p == '>')
                {
                    ++p;
                    selfClosing = false;
                    return true;
                }

                std::string_view attributeName;

                // The order matters: white space must precede each attribute, so a="1"b="2" fails,
                // and count rises only once a name has been read. Exactly kMaxStateAttributes
                // attributes still pass.
                if (! spaced || ! readName (attributeName) || ++count > kMaxStateAttributes)
                    return false;

                skipWhiteSpace();

                if (p >= end || *p != '=')
                    return false;

                ++p;
                skipWhiteSpace();

                if (p >= end || (*p != '"' && *p != '\''))
                    return false;

                const char quote = *p++;
                std::string* value = nullptr;

                if (attributes != nullptr)
                {
                    attributes->emplace_back (std::string (attributeName), std::string());
                    // This pointer is good only until the next emplace_back, which may move the
                    // elements. That suffices, because the value is completed before another
                    // attribute is added.
                    value = &attributes->back().second;
                }

                for (;;)
                {
                    // A raw '<' inside a value is refused, while '>' and the other kind of quote
                    // are ordinary characters.
                    if (p >= end || *p == '<')
                        return false;

                    if (*p == quote)
                    {
                        ++p;
                        break;
                    }

                    if (*p == '&')
                    {
                        if (! readReference (value))
                            return false;
                    }
                    else
                    {
                        // Copies a whole stretch of plain characters at once. The stretch has at
                        // least one character, as the tests above have ruled out the three that
                        // end it, so the loop always advances.
                        const char* run = p;

                        while (p < end && *p != quote && *p != '<' && *p != '&')
                            ++p;

                        if (value != nullptr)
                            value->append (run, (size_t) (p - run));
                    }
                }
            }
        }

        // At '&': a predefined entity or a character reference with as many
        // digits as the framework's parser reads. The character is appended to
        // decoded when that is given; a reference to no Unicode character (0, a
        // surrogate, above U+10FFFF) gives U+FFFD.
        bool readReference (std::string* decoded)
        {
            static constexpr struct { const char* text; char character; } entities[] = {
                { "&amp;", '&' }, { "&lt;", '<' }, { "&gt;", '>' }, { "&quot;", '"' }, { "&apos;", '\'' }
            };

            for (const auto& entity : entities)
            {
                if (startsWith (entity.text))
                {
                    p += std::strlen (entity.text);

                    if (decoded != nullptr)
                        decoded->push_back (entity.character);

                    return true;
                }
            }

            if (! startsWith ("&#"))
                return false;

            p += 2;
            const bool hex = p < end && *p == 'x';

            if (hex)
                ++p;

            long long value = 0;
            int digits = 0;

            for (; p < end && *p != ';'; ++p)
            {
                const char c = *p;
                int digit = -1;

                if (c >= '0' && c <= '9')                digit = c - '0';
                else if (hex && c >= 'a' && c <= 'f')    digit = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')    digit = c - 'A' + 10;

                // The digit limit, which counts leading zeros, also bounds value: 8 hex or 12
                // decimal digits fit easily in a long long.
                if (digit < 0 || ++digits > (hex ? 8 : 12))
                    return false;

                value = value * (hex ? 16 : 10) + digit;
            }

            // The loop ends at ';' or at the end of the text, so this refuses an unterminated
            // reference and one without digits, such as "&#;".
            if (p >= end || digits == 0)
                return false;

            ++p;

            if (decoded != nullptr)
            {
                const bool isCharacter = value > 0 && value <= 0x10ffff && ! (value >= 0xd800 && value <= 0xdfff);
                const auto character = (juce::juce_wchar) (isCharacter ? value : 0xfffd);
                // Four bytes hold the longest UTF-8 character, and no terminator is written, hence
                // the explicit length in the append. For example "&#233;" becomes the two bytes c3
                // a9.
                char utf8[4];
                const auto length = juce::CharPointer_UTF8::getBytesRequiredFor (character);
                juce::CharPointer_UTF8 (utf8).write (character);
                decoded->append (utf8, length);
            }

            return true;
        }

        // Scan position. It only moves forward and stays at or before end, so the whole check is a
        // single pass.
        const char* p;
        const char* end;
        StateAttributes* rootAttributes;
    };
}

// Pass null for rootAttributes to check the text without collecting anything. On success the
// previous content of the container is replaced.
bool isAcceptableStateText (const juce::String& text, StateAttributes* rootAttributes)
{
    const auto view = viewOfStateText (text);
    // Collected locally first, because a scan can fail after some attributes have been read; the
    // caller's container is then left untouched.
    StateAttributes attributes;

    if (! StateTextCheck (view.data(), view.data() + view.size(), rootAttributes != nullptr ? &attributes : nullptr).run())
        return false;

    if (rootAttributes != nullptr)
        *rootAttributes = std::move (attributes);

    return true;
}

// Writes only the escaped characters, without surrounding quotes. The apostrophe is not escaped,
// so an attribute value written this way must be enclosed in double quotes.
void appendEscapedStateText (juce::MemoryOutputStream& out, const juce::String& value)
{
    // The characters the framework's writer passes through unchanged; every
    // other one becomes a reference that its parser reads back.
    for (auto t = value.getCharPointer(); ! t.isEmpty();)
    {
        const auto c = t.getAndAdvance();

        switch (c)
        {
            case '&':  out << "&amp;"; break;
            case '"':  out << "&quot;"; break;
            case '>':  out << "&gt;"; break;
            case '<':  out << "&lt;"; break;

            default:
                // Control characters and everything from 127 up go out as decimal references, so
                // the output is pure ASCII: a newline becomes "&#10;". The cast to int makes the
                // stream print the number instead of the character.
                if (c >= 32 && c < 127)
                    out.writeByte ((char) c);
                else
                    out << "&#" << (int) c << ';';
                break;
        }
    }
}
