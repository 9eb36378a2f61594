/*
 * Exercises the settings store against a real file on disk. PropertyProxy instances share one open
 * file, which closes when the last of them is destroyed, so the tests put instances in inner
 * blocks or smart pointers to choose when it closes and is read afresh. The helpers plant raw
 * content and parse the result without going through the class, which lets a test compare what an
 * instance returns with what reached the disk. Much of the rest feeds in damaged files or values
 * and expects the caller's fallbacks.
 */
#include "core/PropertyProxy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <memory>
#include <thread>

// Each test runs in its own process with HOME pointing at a fresh temporary
// folder (tests/TestMain.cpp), so the settings file starts out missing.
namespace
{
    juce::File settingsFile() { return PropertyProxy::getSettingsFile(); }

    // The folder comes first because a fresh home folder does not have it yet. The assertions
    // return from this helper alone, which is why it returns void; the calling test carries on
    // after a failure.
    void writeSettingsFile (const juce::String& content)
    {
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (settingsFile().replaceWithText (content));
    }

    // The values on disk, or nothing when the file is not a settings document.
    std::optional<std::map<juce::String, juce::String>> valuesOnDisk()
    {
        // The result is null for a missing file, for broken XML and for a root element of another
        // name, so the three cases look alike to the caller.
        const auto xml = juce::parseXMLIfTagMatches (settingsFile(), "PROPERTIES");

        if (xml == nullptr)
            return std::nullopt;

        std::map<juce::String, juce::String> values;

        // Values stay as text, so a test can check the stored spelling. If a name occurs twice,
        // the later element wins.
        for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
            values[e->getStringAttribute ("name")] = e->getStringAttribute ("val");

        return values;
    }

    // Holds for a missing file and for one whose content is unusable. The literal numbers pin the
    // default constants, so changing a default fails here too.
    void expectDefaults (const PropertyProxy& settings)
    {
        using namespace SettingsKeys;
        EXPECT_EQ (settings.getIntValue (guiSize, defaultGuiSize), 100);
        EXPECT_EQ (settings.getIntValue (colorSet, defaultColorSet), 7);
        EXPECT_EQ (settings.getIntValue (knobSliderStyle, defaultKnobSliderStyle), 7);
        EXPECT_FALSE (settings.getBoolValue (knobVelocitySensitive, defaultKnobVelocitySensitive));

        // Without these keys the pages leave the drawing switches as they are.
        EXPECT_FALSE (settings.containsKey (drawShadows));
        EXPECT_FALSE (settings.containsKey (thinLineKnobs));
        EXPECT_TRUE (settings.getBoolValue (drawShadows, true));

        // A stored value equal to the default would pass the reads above; the missing keys show
        // that the numbers came from the fallbacks.
        for (const auto* key : { guiSize, colorSet, knobSliderStyle, knobVelocitySensitive })
            EXPECT_FALSE (settings.containsKey (key)) << key;
    }
}

TEST (PropertyProxy, SettingsFileFollowsTheHomeFolder)
{
    const auto home = juce::File (juce::String (std::getenv ("HOME")));
    EXPECT_EQ (settingsFile(), home.getChildFile (".config/Tymba/Tymba.settings"));
}

TEST (PropertyProxy, NoFileGivesTheDefaultsAndWritesNothing)
{
    ASSERT_FALSE (settingsFile().exists());

    {
        // The block ends the instance before the file check below, so a write made while closing
        // would be noticed as well.
        const PropertyProxy settings;
        expectDefaults (settings);
    }

    EXPECT_FALSE (settingsFile().exists());
}

TEST (PropertyProxy, InstancesShareOneFileAndTheLastClosesIt)
{
    // Smart pointers let the test destroy the two instances one at a time and look at the shared
    // file in between.
    auto first = std::make_unique<PropertyProxy>();
    auto second = std::make_unique<PropertyProxy>();
    EXPECT_EQ (PropertyProxy::getUserCount(), 2);

    first->setValue (SettingsKeys::colorSet, 3);
    EXPECT_EQ (second->getIntValue (SettingsKeys::colorSet, SettingsKeys::defaultColorSet), 3);

    // Written at once, without waiting for the deferred save.
    auto disk = valuesOnDisk();
    // Both instances are still open here, so this value cannot have been written by closing the
    // file.
    ASSERT_TRUE (disk.has_value());
    EXPECT_EQ ((*disk)["color_set"], "3");

    // Destroying the first instance must leave the file open, with its values, for the second.
    first.reset();
    EXPECT_TRUE (PropertyProxy::isFileOpen());
    EXPECT_EQ (second->getIntValue (SettingsKeys::colorSet, SettingsKeys::defaultColorSet), 3);

    second->setValue (SettingsKeys::drawShadows, false);
    second->setValue (SettingsKeys::guiSize, 150);
    second.reset();
    EXPECT_FALSE (PropertyProxy::isFileOpen());
    EXPECT_EQ (PropertyProxy::getUserCount(), 0);

    disk = valuesOnDisk();
    ASSERT_TRUE (disk.has_value());
    // A bool is stored as a digit, so false appears as 0.
    EXPECT_EQ ((*disk)["draw_shadows"], "0");

    // Reopened from disk.
    const PropertyProxy third;
    EXPECT_EQ (third.getIntValue (SettingsKeys::colorSet, SettingsKeys::defaultColorSet), 3);
    EXPECT_EQ (third.getIntValue (SettingsKeys::guiSize, SettingsKeys::defaultGuiSize), 150);
    EXPECT_TRUE (third.containsKey (SettingsKeys::drawShadows));
    // The fallback is true, so false can only have come from the file.
    EXPECT_FALSE (third.getBoolValue (SettingsKeys::drawShadows, true));
}

TEST (PropertyProxy, KeysAreCaseSensitive)
{
    PropertyProxy settings;
    settings.setValue (SettingsKeys::colorSet, 2);
    EXPECT_FALSE (settings.containsKey ("Color_Set"));
    // The fallback 5 differs from the stored 2, so a lookup that ignored case would be caught.
    EXPECT_EQ (settings.getIntValue ("COLOR_SET", 5), 5);
}

TEST (PropertyProxy, DamagedFileGivesDefaultsUntilTheNextWriteReplacesItWhole)
{
    struct Case
    {
        const char* what;
        const char* content;
    };

    // The first three cases fail as documents. The last is a well-formed document whose values
    // fail one by one: text instead of a number, 42 above the highest color_set of 8, -3 below the
    // lowest style of 4, a word and a 2 for switches, and a fraction.
    const Case cases[] = {
        { "not XML", "\x01\x02 this is not a settings file <<<" },
        { "cut-off XML", "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"color_set\" val=\"3\"" },
        { "another document", "<?xml version=\"1.0\"?><SOMETHING><VALUE name=\"color_set\" val=\"3\"/></SOMETHING>" },
        { "junk values",
          "<?xml version=\"1.0\"?><PROPERTIES>"
          "<VALUE name=\"gui_size\" val=\"huge\"/><VALUE name=\"color_set\" val=\"42\"/>"
          "<VALUE name=\"knobSliderStyle\" val=\"-3\"/><VALUE name=\"draw_shadows\" val=\"yes\"/>"
          "<VALUE name=\"thin_line_knobs\" val=\"2\"/><VALUE name=\"knobVelocitySensitive\" val=\"1.5\"/>"
          "</PROPERTIES>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The previous case ended with a valid file, which must not carry over into this one.
        settingsFile().deleteFile();
        writeSettingsFile (c.content);
        // Read back instead of using the literal, so both sides of the later comparison went
        // through the same text decoding.
        const auto original = settingsFile().loadFileAsString();

        {
            const PropertyProxy settings;
            expectDefaults (settings);
        }

        // Closing without a write keeps the user's bytes: in place, or set
        // aside whole where the framework's reader cannot be trusted with them.
        const auto aside = settingsFile().getSiblingFile (settingsFile().getFileName() + ".damaged");
        EXPECT_EQ (settingsFile().existsAsFile() ? settingsFile().loadFileAsString() : aside.loadFileAsString(), original);
        // A leftover from this case could otherwise stand in for the settings file in the
        // comparison of the next one.
        aside.deleteFile();

        {
            PropertyProxy settings;
            settings.setValue (SettingsKeys::knobSliderStyle, 5);
        }

        // The file must be a complete settings document again, whatever it held before the write.
        const auto disk = valuesOnDisk();
        ASSERT_TRUE (disk.has_value());
        EXPECT_EQ (disk->at ("knobSliderStyle"), "5");

        const PropertyProxy reopened;
        EXPECT_EQ (reopened.getIntValue (SettingsKeys::knobSliderStyle, SettingsKeys::defaultKnobSliderStyle), 5);
        // Two of the damaged files carry a color_set of 3. Reading 7 shows that the write replaced
        // the old content instead of merging with it.
        EXPECT_EQ (reopened.getIntValue (SettingsKeys::colorSet, SettingsKeys::defaultColorSet), 7);
    }
}

// Bytes that are not UTF-8 made the framework's XML reader run past its
// buffer, and a NUL byte inside an element made it loop for ever: such a file
// is moved aside whole, at opening and at a reload, and the defaults stand
// until a write.
class PropertyProxyNotText : public ::testing::TestWithParam<bool> {};

TEST_P (PropertyProxyNotText, FileIsSetAsideWholeAndNeverParsed)
{
    juce::MemoryOutputStream bytes;
    // The closing tag is broken off here and its end is added after the damage, so the bad bytes
    // sit inside the tag and not behind a finished document.
    bytes << "<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"color_set\" val=\"3\"/></PRO";

    if (GetParam())
    {
        for (int i = 0; i < 80; ++i)
            bytes.writeByte ((char) 0xff);
    }
    else
    {
        bytes << "?xml version=\"1\"?>";
        bytes.writeByte (7);
        // Zero bytes are written singly because streaming a string literal stops at its first
        // zero.
        bytes.writeByte (0);
        bytes.writeByte (0);
        bytes << "ROPERT";
    }

    bytes << "PERTIES>\n";
    // Kept as a block with its size, since the content may hold zeros that would cut a string
    // short.
    const auto damaged = bytes.getMemoryBlock();
    const auto aside = settingsFile().getSiblingFile (settingsFile().getFileName() + ".damaged");

    ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (settingsFile().replaceWithData (damaged.getData(), damaged.getSize()));

    {
        PropertyProxy settings;
        expectDefaults (settings);

        juce::MemoryBlock keptBytes;
        ASSERT_TRUE (aside.loadFileAsData (keptBytes));
        EXPECT_EQ (keptBytes, damaged) << "the user's bytes are kept";
        // The file is moved and not copied, so the settings path is free for the next write.
        EXPECT_FALSE (settingsFile().existsAsFile());

        // Another process leaves such a file while this one has the settings open.
        ASSERT_TRUE (settingsFile().replaceWithData (damaged.getData(), damaged.getSize()));
        // The file set aside at opening still exists, so the reload meets new damage while that
        // name is already taken.
        settings.reload();
        expectDefaults (settings);

        settings.setValue (SettingsKeys::knobSliderStyle, 5);
    }

    const auto disk = valuesOnDisk();
    ASSERT_TRUE (disk.has_value());
    EXPECT_EQ (disk->at ("knobSliderStyle"), "5");
}

// true: bytes that are not UTF-8; false: a NUL byte inside an element.
INSTANTIATE_TEST_SUITE_P (NotUtf8OrNul, PropertyProxyNotText, ::testing::Bool());

// The files the settings fuzzer found crashing or hanging the framework's
// reader read as the defaults and are kept whole beside the settings.
TEST (PropertyProxy, FilesThatBrokeTheReaderGiveTheDefaults)
{
    const auto folder = juce::File (TYMBA_SOURCE_DIR).getChildFile ("fuzz/settings-crashes");
    const auto found = folder.findChildFiles (juce::File::findFiles, false, "*.settings");
    // Without this check an empty or missing folder would let the loop pass without testing a
    // single file.
    ASSERT_FALSE (found.isEmpty());

    for (const auto& source : found)
    {
        SCOPED_TRACE (source.getFileName());
        const auto aside = settingsFile().getSiblingFile (settingsFile().getFileName() + ".damaged");
        // Removing the previous file first makes the last check of the loop prove that this source
        // was set aside.
        aside.deleteFile();
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        // A copy is planted because opening moves the settings file away, and the sample has to
        // stay in its folder.
        ASSERT_TRUE (source.copyFileTo (settingsFile()));

        const PropertyProxy settings;
        expectDefaults (settings);
        EXPECT_TRUE (aside.existsAsFile());
    }
}

TEST (PropertyProxy, KnownKeysReadOnlyWholeNumbersInRange)
{
    struct Case
    {
        const char* key;
        const char* stored;
        std::optional<int> value;   // nothing: reads as missing
    };

    using namespace SettingsKeys;
    // The pairs sit on both sides of each limit: 25 to 200 for the size, 0 to 8 for the colours,
    // nothing below 4 or from 8 up for the slider style, and 0 or 1 for switches. Spaces around a
    // number are accepted, while a fraction, an empty text and a number too large for an int read
    // as missing.
    const Case cases[] = {
        { guiSize, "25", 25 },          { guiSize, "200", 200 },          { guiSize, " 150 ", 150 },
        { guiSize, "24", {} },          { guiSize, "201", {} },           { guiSize, "150.5", {} },
        { guiSize, "", {} },            { guiSize, "99999999999", {} },   { colorSet, "0", 0 },
        { colorSet, "8", 8 },           { colorSet, "9", {} },            { colorSet, "-1", {} },
        { knobSliderStyle, "4", 4 },    { knobSliderStyle, "3", {} },     { knobSliderStyle, "8", {} },
        { knobVelocitySensitive, "1", 1 }, { knobVelocitySensitive, "2", {} }, { drawShadows, "0", 0 },
        { drawShadows, "true", {} },
    };

    // Lies outside the accepted range of the keys in the table, so a returned fallback cannot be
    // mistaken for a stored value.
    constexpr int fallback = -77;
    PropertyProxy settings;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.key) + " = '" + c.stored + "'");
        // Stored as text, so unusable values get in and the check falls on reading. Each case
        // overwrites what an earlier one left under the same key.
        settings.setValue (c.key, juce::String (c.stored));
        EXPECT_EQ (settings.getIntValue (c.key, fallback), c.value.value_or (fallback));
        EXPECT_EQ (settings.containsKey (c.key), c.value.has_value());
    }

    // Keys of no fixed meaning keep their text; getIntValue still wants a number.
    settings.setValue ("someOtherKey", "text");
    EXPECT_EQ (settings.getValue ("someOtherKey", "fallback"), "text");
    EXPECT_EQ (settings.getIntValue ("someOtherKey", 12), 12);
}

TEST (PropertyProxy, ThreadsWritingThroughTwoInstancesLoseNothing)
{
    PropertyProxy first, second;
    constexpr int writes = 50;

    // The threads use separate key prefixes, so neither overwrites the other's keys. A missing or
    // old value at the end would mean that one instance saved over the other's work.
    std::thread a ([&] { for (int i = 0; i < writes; ++i) first.setValue ("a" + juce::String (i % 5), i); });
    std::thread b ([&] { for (int i = 0; i < writes; ++i) second.setValue ("b" + juce::String (i % 5), i); });

    // The values read are ignored; the loop puts reads through one instance alongside the writes
    // of the other.
    for (int i = 0; i < writes; ++i)
        (void) first.getIntValue ("b0", 0);

    a.join();
    b.join();

    const auto disk = valuesOnDisk();
    ASSERT_TRUE (disk.has_value());

    for (int k = 0; k < 5; ++k)
    {
        // Key k is written when i % 5 equals k, the last time at i = 45 + k, so key 0 ends at 45
        // and key 4 at 49.
        const auto last = juce::String (writes - 5 + k);
        EXPECT_EQ (disk->at ("a" + juce::String (k)), last);
        EXPECT_EQ (disk->at ("b" + juce::String (k)), last);
        EXPECT_EQ (first.getValue ("b" + juce::String (k), {}), last);
    }
}
