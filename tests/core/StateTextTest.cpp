/*
 * Checks the text form of saved state in both directions. Numbers are formatted and parsed
 * independently of the locale, and raw bytes are decoded to text, which a strict scan then accepts
 * or rejects while it can collect the attributes of the root. Values escaped for writing are read
 * back by that scan and by the framework's XML parser, and both must return the original. Most
 * tests are tables of input and expected result, with the limits covered from both sides.
 */
#include "core/StateText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale>
#include <random>

namespace
{
    // Comparing bits tells -0 from 0, which compare equal as doubles. The copy through memcpy
    // avoids reading a double through a pointer of another type.
    std::uint64_t bitsOf (double value)
    {
        std::uint64_t bits;
        std::memcpy (&bits, &value, sizeof (bits));
        return bits;
    }

    double doubleOf (std::uint64_t bits)
    {
        double value;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }

    // A number format with a decimal comma, installed as the global locale to show that the state
    // text does not follow it.
    struct CommaDecimal : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
    };
}

TEST (StateNumberForm, WritesTwentySignificantDigitsWithoutTrailingZeros)
{
    const double inf = std::numeric_limits<double>::infinity();

    // The exponent form starts below 0.0001 and again at 1e20, where 20 digits no longer hold the
    // whole number: 1e19 is written out in full, 1e20 is not. Values such as 0.4 show the digits
    // of the nearest double.
    const struct { double value; const char* text; } cases[] = {
        { 0.5, "0.5" },
        { 0.4, "0.4000000000000000222" },
        { 0.0, "0" },
        { -0.0, "-0" },
        { 1.0, "1" },
        { -0.25, "-0.25" },
        { 0.1, "0.10000000000000000555" },
        { (double) 0.1f, "0.10000000149011611938" },
        { (double) 0.3f, "0.30000001192092895508" },
        { 0.01, "0.010000000000000000208" },
        { 1.0 / 3.0, "0.33333333333333331483" },
        { 123456.0, "123456" },
        { 0.0001, "0.00010000000000000000479" },
        { 1e-05, "1.0000000000000000818e-05" },
        { -1e-05, "-1.0000000000000000818e-05" },
        { 1e19, "10000000000000000000" },
        { 1e20, "1e+20" },
        { 1e300, "1.0000000000000000525e+300" },
        { 5e-324, "4.9406564584124654418e-324" },
        { std::numeric_limits<double>::max(), "1.7976931348623157081e+308" },
        { inf, "inf" },
        { -inf, "-inf" },
        { std::numeric_limits<double>::quiet_NaN(), "nan" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatStateReal (c.value), c.text) << "for " << c.value;
}

TEST (StateNumberForm, MatchesPrintfInTheCLocaleAndReadsBackBitForBit)
{
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 random (20240611);

    for (int i = 0; i < 20000; ++i)
    {
        // Even rounds take raw bits, which reach huge and tiny numbers, infinities and NaN. Odd
        // rounds scale a 53-bit integer by 2^-53 down to 2^-92, which gives values from 0 up to
        // but not including 1.
        const double value = i % 2 == 0 ? doubleOf (random())
                                        : std::ldexp ((double) (random() >> 11), -53 - (int) (random() % 40));
        char expected[64];
        std::snprintf (expected, sizeof (expected), "%.20g", value);

        const auto text = formatStateReal (value);
        ASSERT_EQ (text, expected);

        // Infinities and NaN are written as words but read back as 0, so the round trip holds for
        // finite values alone.
        if (std::isfinite (value))
        {
            ASSERT_EQ (bitsOf (parseStateReal (text)), bitsOf (value)) << text;
        }
    }
}

TEST (StateNumberForm, IgnoresTheProcessLocale)
{
    // The locale takes ownership of the facet, so it is not deleted here.
    const auto previous = std::locale::global (std::locale (std::locale::classic(), new CommaDecimal()));
    const auto written = formatStateReal (0.5);
    const auto read = parseStateReal ("0.25");
    // Restored before the results are checked, so that neither the messages nor later tests run
    // with the decimal comma.
    std::locale::global (previous);

    EXPECT_EQ (written, "0.5");
    EXPECT_EQ (read, 0.25);
}

TEST (StateNumberForm, ReadsRealsAndTakesZeroForWhatIsNoFiniteNumber)
{
    // Reading takes the longest number at the start and drops the rest, so "0.5xyz" gives 0.5 and
    // "0,5" stops at the comma with 0. Text without a number, infinities, NaN and numbers too
    // large for a double give 0 as well.
    const struct { const char* text; double value; } cases[] = {
        { "0.5", 0.5 },
        { "  0.25", 0.25 },
        { "+1.5", 1.5 },
        { "-2.5", -2.5 },
        { "1e5", 100000.0 },
        { "0.5xyz", 0.5 },
        { ".5", 0.5 },
        { "1e300", 1e300 },
        { "", 0.0 },
        { "abc", 0.0 },
        { "-", 0.0 },
        { "+-1", 0.0 },
        { "nan", 0.0 },
        { "-nan", 0.0 },
        { "inf", 0.0 },
        { "-infinity", 0.0 },
        { "1e400", 0.0 },
        { "-1e400", 0.0 },
        { "1e-400", 0.0 },
        { "0,5", 0.0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parseStateReal (c.text), c.value) << "for \"" << c.text << "\"";
}

TEST (StateNumberForm, ReadsIntegersAndBools)
{
    // Reading stops at the first character that is not part of the integer, so "2.9" gives 2.
    // Numbers out of range stop at the nearest limit of int instead of wrapping.
    const struct { const char* text; int value; } integers[] = {
        { "12", 12 }, { " 3", 3 }, { "-3", -3 }, { "+5", 5 }, { "7abc", 7 }, { "abc", 0 }, { "", 0 },
        { "2.9", 2 }, { "99999999999", std::numeric_limits<int>::max() },
        { "-99999999999", std::numeric_limits<int>::min() }, { "-2147483648", std::numeric_limits<int>::min() },
        { "2147483647", std::numeric_limits<int>::max() },
    };

    for (const auto& c : integers)
        EXPECT_EQ (parseStateInteger (c.text), c.value) << "for \"" << c.text << "\"";

    // Leading spaces are skipped and capitals accepted. A number other than 1 counts as false, so
    // "2" is not true.
    const struct { const char* text; bool value; } bools[] = {
        { "1", true }, { "true", true }, { "True", true }, { "y", true }, { "Yes", true }, { "  t", true },
        { "0", false }, { "false", false }, { "no", false }, { "", false }, { "2", false }, { "x1", false },
    };

    for (const auto& c : bools)
        EXPECT_EQ (parseStateBool (c.text), c.value) << "for \"" << c.text << "\"";
}

TEST (StateNumberForm, ReadsIndexSuffixesOfTagNames)
{
    // The part after the last underscore must consist of digits throughout: "_-1" and "_ 5" fail
    // although they end in a digit. A tag without an underscore is read whole. The limit passed
    // in, 1919, is itself a valid index; beyond it the result is -1, also for a number too long
    // for 64 bits.
    const struct { const char* tag; int index; } cases[] = {
        { "splineData_17", 17 }, { "sequencerData_trig_1919", 1919 }, { "sequencerData_trig_0", 0 },
        { "sequencerData_trig_1920", -1 }, { "sequencerData_trig_4000", -1 }, { "sequencerData_trig_12x", -1 },
        { "sequencerData_trig_", -1 }, { "sequencerData_trig_-1", -1 }, { "sequencerData_trig_ 5", -1 },
        { "sequencerData_trig_99999999999999999999", -1 }, { "a_b_7", 7 }, { "42", 42 }, { "", -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parseStateIndexSuffix (c.tag, 1919), c.index) << "for \"" << c.tag << "\"";
}

TEST (StateText, DecodesUtf8UpToTheFirstZeroAndReplacesBrokenSequences)
{
    // Sizes are given because one input holds a zero byte, where decoding must end. The bytes ef
    // bf bd are the replacement character, and one appears for each broken byte: the two bytes of
    // a cut-off sequence give two of them.
    const struct { const char* bytes; size_t size; const char* text; } cases[] = {
        { "abc", 3, "abc" },
        { "ab\0cd", 5, "ab" },
        { "\xc3\xa9", 2, "\xc3\xa9" },
        { "\xe2\x82\xac", 3, "\xe2\x82\xac" },
        { "\xf0\x9f\x8e\xb5", 4, "\xf0\x9f\x8e\xb5" },
        { "a\xffz", 3, "a\xef\xbf\xbdz" },
        { "\xc0\xaf", 2, "\xef\xbf\xbd\xef\xbf\xbd" },         // overlong '/'
        { "\xed\xa0\x80", 3, "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" }, // surrogate
        { "\xe2\x82", 2, "\xef\xbf\xbd\xef\xbf\xbd" },         // cut short
        { "\xf4\x90\x80\x80", 4, "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" }, // above U+10FFFF
    };

    for (const auto& c : cases)
        EXPECT_EQ (decodeStateText (c.bytes, c.size), juce::String::fromUTF8 (c.text)) << c.text;

    // Null input gives an empty text even when the size says otherwise.
    EXPECT_TRUE (decodeStateText (nullptr, 10).isEmpty());
    EXPECT_TRUE (decodeStateText ("abc", 0).isEmpty());
}

TEST (StateText, AcceptsOnlyPlainWellFormedDocuments)
{
    // Scanning ends with the root element, so junk after it is accepted. Character references are
    // judged by form and length, not by the character they name: &#0; and &#xD800; pass, while 13
    // decimal or 9 hex digits fail. Doctypes, CDATA sections and processing instructions inside
    // the root are turned away even when well formed.
    const struct { const char* text; bool accepted; } cases[] = {
        { "<Tymba/>", true },
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Tymba a=\"1\"\r\n       b='2'>\r\n  <c>y</c>\r\n</Tymba>\r\n", true },
        { "<!-- note --><Tymba><!-- inside --><a/>text &amp; &lt;&gt;&quot;&apos;&#233;&#x1F3B5;</Tymba>", true },
        { "<Tymba p=\"a &#10; b\"/>", true },
        { "<Tymba></Tymba>trailing junk <<<", true },
        { "", false },
        { "hello", false },
        { "<", false },
        { "<Tymba", false },
        { "<Tymba a=\"1\"", false },
        { "<Tymba a=\"1>", false },
        { "<Tymba><a></Tymba>", false },
        { "<Tymba><a>", false },
        { "<Tymba a=1/>", false },
        { "<Tymba a/>", false },
        { "<Tymba a=\"1\"b=\"2\"/>", false },
        { "<Tymba a=\"<\"/>", false },
        { "<Tymba a=\"&foo;\"/>", false },
        { "<Tymba a=\"&amp\"/>", false },
        { "<Tymba a=\"&#0;&#xD800;&#1114112;&#00000065;&#xFFFFFFFF;&#999999999999;\"/>", true },
        { "<Tymba a=\"&#;\"/>", false },
        { "<Tymba a=\"&#x;\"/>", false },
        { "<Tymba a=\"&#1000000000000;\"/>", false },
        { "<Tymba a=\"&#x100000000;\"/>", false },
        { "<Tymba a=\"&#12a;\"/>", false },
        { "<Tymba a=\"&#65\"/>", false },
        { "<Tymba>&bad;</Tymba>", false },
        { "<!DOCTYPE Tymba [<!ENTITY a \"&a;\">]><Tymba>&a;</Tymba>", false },
        { "<Tymba><![CDATA[x]]></Tymba>", false },
        { "<Tymba><?pi x?></Tymba>", false },
        { "< Tymba/>", false },
        { "<Tymba></ Tymba>", false },
        { "<!-- never closed <Tymba/>", false },
        { "<?xml version=\"1.0\"<Tymba/>", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isAcceptableStateText (juce::String::fromUTF8 (c.text)), c.accepted) << c.text;
}

TEST (StateText, BoundsNestingAndAttributeCounts)
{
    // A depth of 2 gives <a><a></a></a>, which is well formed, so nesting is the one thing that
    // can get it rejected.
    const auto nested = [] (int depth)
    {
        std::string text;

        for (int i = 0; i < depth; ++i)
            text += "<a>";

        for (int i = 0; i < depth; ++i)
            text += "</a>";

        return juce::String (text);
    };

    EXPECT_TRUE (isAcceptableStateText (nested (kMaxStateNesting)));
    EXPECT_FALSE (isAcceptableStateText (nested (kMaxStateNesting + 1)));
    // Far beyond the limit the answer must still be a plain false; a scan that recursed through
    // each level could run out of stack first.
    EXPECT_FALSE (isAcceptableStateText (nested (200000)));

    const auto withAttributes = [] (int count)
    {
        std::string text ("<Tymba");

        // The names differ (a0, a1, a2), so the count decides and not a repeated name.
        for (int i = 0; i < count; ++i)
            text += " a" + std::to_string (i) + "=\"0\"";

        return juce::String (text + "/>");
    };

    EXPECT_TRUE (isAcceptableStateText (withAttributes (kMaxStateAttributes)));
    EXPECT_FALSE (isAcceptableStateText (withAttributes (kMaxStateAttributes + 1)));
}

TEST (StateText, ReadsTheRootsAttributesInTheSamePass)
{
    StateAttributes attributes;
    const auto text = juce::String::fromUTF8 ("<?xml version=\"1.0\"?>\n<Tymba a=\"x &amp; &lt;&#233;&#0;\"\n b='q\"r' a=\"second\" c=\"\">"
                                              "<child d=\"1\"/></Tymba>");
    ASSERT_TRUE (isAcceptableStateText (text, &attributes));

    // Values arrive decoded and in document order, with &#0; turned into the replacement
    // character. The repeated name is kept twice, and the child's attribute is left out.
    const StateAttributes expected { { "a", "x & <\xc3\xa9\xef\xbf\xbd" }, { "b", "q\"r" }, { "a", "second" }, { "c", "" } };
    EXPECT_EQ (attributes, expected);

    // The root's own attributes are complete in this text, but the document is not. A rejected
    // document must leave the caller's list as it was.
    StateAttributes untouched { { "kept", "1" } };
    EXPECT_FALSE (isAcceptableStateText ("<Tymba a=\"1\"><b>", &untouched));
    EXPECT_EQ (untouched, (StateAttributes { { "kept", "1" } }));
}

TEST (StateText, EscapedValuesReadBackUnchangedAndWriteAsTheFrameworkWrites)
{
    // The last value already looks escaped. Its ampersand has to be escaped again, or it would
    // read back as a bare "&".
    const char* values[] = {
        "plain", "", "a & b < c > d \" e ' f", "tab\tline\ncarriage\r", "back\\slash `^~",
        "/home/j\xc3\xbcrgen/Kl\xc3\xa4nge/\xe2\x82\xac 1.wav", "\xf0\x9f\xa5\x81 drum", "&amp; already escaped",
    };

    for (const char* raw : values)
    {
        const auto value = juce::String::fromUTF8 (raw);
        juce::MemoryOutputStream text;
        text << "<a v=\"";
        appendEscapedStateText (text, value);
        text << "\"/>";

        const auto parsed = juce::XmlDocument::parse (text.toUTF8());
        ASSERT_NE (parsed, nullptr) << raw;
        EXPECT_EQ (parsed->getStringAttribute ("v"), value) << raw;

        juce::XmlElement direct ("a");
        direct.setAttribute ("v", value);
        // An element given the raw value directly must print the same as the parsed one, so the
        // detour through the escaped text has changed nothing.
        EXPECT_EQ (parsed->toString(), direct.toString()) << raw;

        StateAttributes attributes;
        // The scan has its own decoding of references, so its result is checked apart from that of
        // the framework's parser.
        ASSERT_TRUE (isAcceptableStateText (text.toUTF8(), &attributes)) << raw;
        EXPECT_EQ (attributes.at (0).second, value.toStdString()) << raw;
    }
}
