/*
 * Checks how the plug-in's state is written as an XML document and read back. The round trip tests
 * write one instance, load the text into another and compare both the state and a second writing.
 * The writer tests parse the text and look at names, order and values, while the reader tests feed
 * in handmade documents and look at the processor and at the FakeEngine's record. The last groups
 * cover input that has to be refused as a whole, loading before the first prepare, and loading
 * while another thread renders. Rules that depend on the file system use real files, folders and
 * pipes in a temporary folder.
 */
#include "tests/plugin/StateDocumentFixture.h"

//==============================================================================
TEST (StateRoundTrip, EverythingSurvivesGetSetGetOnANewInstance)
{
    TempFolder temp;
    const auto userThump = temp.file ("my thump.wav");
    const auto wav = wavBytes (3000);
    ASSERT_TRUE (userThump.replaceWithData (wav.getData(), wav.getSize()));

    // The engine builds its slot objects in prepare, so both orders of a host are covered: state
    // exchanged with and without them.
    for (const bool prepared : { false, true })
    {
        SCOPED_TRACE (prepared ? "prepared" : "unprepared");
        TestHost first;

        if (prepared)
            first.prepare (44100.0, 512);

        // Filled after prepare, so that the thumps of slots 1 and 9 are chosen on the players
        // prepare has built.
        fillRandomState (first.tymba(), 7, userThump);
        const auto written = first.getState();

        TestHost second;

        if (prepared)
            second.prepare (44100.0, 512);

        second.setState (written);
        expectSameState (first.tymba(), second.tymba());

        const auto again = second.getState();
        // Equal text also covers values that expectSameState does not look at.
        EXPECT_EQ (textOf (written), textOf (again));
    }
}

TEST (StateRoundTrip, EngineFieldsSurviveThroughTheEngineAccess)
{
    TempFolder temp;
    // A two-byte and a three-byte UTF-8 character and spaces in the file name show that the path
    // passes through the XML without a change of encoding.
    const auto thumpFile = temp.file (juce::CharPointer_UTF8 ("th\xc3\xbcmp \xe2\x82\xac.wav"));
    const auto sampleFile = temp.file ("loop.wav");
    const auto wav = wavBytes (2000);
    ASSERT_TRUE (thumpFile.replaceWithData (wav.getData(), wav.getSize()));
    ASSERT_TRUE (sampleFile.replaceWithData (wav.getData(), wav.getSize()));

    TestHost host;
    auto& processor = host.tymba();
    static constexpr int types[kNumPlayableSlots] = { 0, 1, 3, 4, 5, 6, 0, 2, 7, 5 };

    // Set without an event, since the fake engine has nothing to rebuild; its objects are put in
    // by hand below to match these types.
    for (int slot = 0; slot < kNumPlayableSlots; ++slot)
        processor.state().slotLayout.types[slot] = types[slot];

    FakeEngine engine;
    engine.thumps[0] = { "kick_7", {} };
    // The name has to be the file's name without extension, because the fake derives it that way
    // when the reader hands it the path.
    engine.thumps[6] = { thumpFile.getFileNameWithoutExtension().toStdString(), thumpFile.getFullPathName().toStdString() };
    engine.grains[1] = "hat5";
    engine.grains[2] = "snare4";
    engine.grains[3] = "cymbal1_stretched";
    engine.samples[4] = { wav, sampleFile.getFullPathName().toStdString() };
    // A player that knows a path but holds no data. The writer must fetch the bytes from the file
    // itself.
    engine.samples[9] = { {}, sampleFile.getFullPathName().toStdString() };

    StateCurveArea sampleCurve {}, ampCurve {}, pitchCurve {};
    sampleCurve[0] = 1.0;
    sampleCurve[1023] = 0.125;
    ampCurve[5] = 0.25;
    // 0.1 and 1/3 have no exact binary form, so any rounding in the curve's text shows in the bit
    // comparison below.
    pitchCurve[480] = 0.1;
    pitchCurve[31] = 1.0 / 3.0;
    engine.curves[{ 4, StateCurveKind::sampleAmplitude }] = sampleCurve;
    engine.curves[{ 5, StateCurveKind::morviAmplitude }] = ampCurve;
    engine.curves[{ 5, StateCurveKind::morviPitch }] = pitchCurve;

    for (int slot = 0; slot < kNumSlots; ++slot)
        engine.groups[slot] = slot % 3 == 0 ? 0 : 1;

    // The folder must exist, as the reader does not take over a remembered path that leads
    // nowhere. It is written at all because slot 6, the last kick, plays a file.
    processor.state().setLastOpenedThumpFileOrDir (temp.folder.getFullPathName().toStdString());

    const auto written = write (processor, engine);

    TestHost otherHost;
    auto& other = otherHost.tymba();
    FakeEngine restored;
    // The objects must be there before the read, or the fake drops grains and curves. They start
    // with other contents, so that a value the reader leaves alone cannot pass for a restored one.
    restored.thumps[0] = { "hihat_1", {} };
    restored.thumps[6] = { "hihat_1", {} };
    restored.grains = { { 1, "hat3" }, { 2, "snare1" }, { 3, "cymbal_11" } };
    restored.samples[4] = {};
    restored.samples[9] = {};

    for (const auto& curve : engine.curves)
        restored.curves[curve.first] = StateCurveArea {};

    ASSERT_TRUE (read (other, restored, written));
    EXPECT_EQ (restored.typeApplications, 1);
    EXPECT_EQ (other.state().getLastOpenedThumpFileOrDir(), processor.state().getLastOpenedThumpFileOrDir());
    // The sample's folder comes from the path stored next to the data.
    EXPECT_EQ (restored.sampleFolders[4], temp.folder.getFullPathName().toStdString());

    for (const auto& thump : engine.thumps)
    {
        EXPECT_EQ (restored.thumps[thump.first].name, thump.second.name);
        EXPECT_EQ (restored.thumps[thump.first].path, thump.second.path);
    }

    EXPECT_EQ (restored.grains, engine.grains);
    EXPECT_EQ (restored.samples[4].data, wav);
    EXPECT_EQ (restored.samples[4].path, engine.samples[4].path);
    EXPECT_EQ (restored.samples[9].data, wav) << "the file behind a path is embedded once it proves to be WAV";
    EXPECT_EQ (restored.groups, engine.groups);

    for (const auto& curve : engine.curves)
        for (int i = 0; i < kStateCurveSize; ++i)
            ASSERT_EQ (bitsOf (restored.curves[curve.first][(size_t) i]), bitsOf (curve.second[(size_t) i])) << i;

    // Holds although slot 9 started without data: the first writing embedded the file's bytes, and
    // the restored engine now holds those same bytes.
    EXPECT_EQ (write (other, restored), written);
}

//==============================================================================
TEST_F (StateWriter, WritesTheAttributesAndChildrenInTheirOrder)
{
    engine.fillForDefaultLayout();
    // No such file exists, yet the path is still to be written, since the writer stores a thump's
    // path without looking at the disk.
    engine.thumps[1].path = "/nowhere/user.wav";
    processor.state().setLastOpenedThumpFileOrDir ("/nowhere");
    processor.state().parameters[0] = 0.4;
    processor.state().sequencerSteps.entries[3].trigger = 1;
    processor.state().sequencerSteps.entries[3].open = 1;
    // The highest entry there is, to catch a loop that ends too early.
    processor.state().sequencerSteps.entries[1919].trigger = 1;
    processor.state().sequencerSteps.entries[20].open = 1; // an open flag without its trigger is not written

    const auto text = write (processor, engine);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with the declaration.
    EXPECT_EQ (text.rfind ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
    EXPECT_EQ (text.find ('\0'), std::string::npos);
    EXPECT_NE (text.find ("<sequencerData_trig_3>y</sequencerData_trig_3>"), std::string::npos);

    const auto root = parse (text);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "Tymba");

    std::vector<juce::String> expected { "data_version" };

    for (int i = 0; i < kNumParameters; ++i)
        expected.push_back ("param_" + juce::String (i));

    // What follows each slot's type attribute. Kicks have a name and a path, hi-hats, snare and
    // cymbal a name with their kind in it, and the toms in slots 5 to 7 nothing. The remembered
    // folder stands once, after the first kick, although its value depends on the last.
    const std::vector<juce::String> slots[kNumPlayableSlots] = {
        { "param_thump_name_0", "param_thump_path_0", "lastOpenedThumpFileOrDir" },
        { "param_thump_name_1", "param_thump_path_1" },
        { "param_thump_name_2", "param_thump_path_2" },
        { "param_thump_name_hihat_3" }, { "param_thump_name_hihat_4" }, {}, {}, {},
        { "param_thump_name_snare_8" }, { "param_thump_name_cymbal_9" },
    };

    for (int slot = 0; slot < kNumPlayableSlots; ++slot)
    {
        expected.push_back ("drum_slot_" + juce::String (slot) + "_type");
        expected.insert (expected.end(), slots[slot].begin(), slots[slot].end());
    }

    // Groups are written for all slots of the engine, beyond the playable ones that have a type.
    for (int slot = 0; slot < kNumSlots; ++slot)
        expected.push_back ("instrument_buffer_to_group_" + juce::String (slot));

    expected.push_back ("sequencerMode");
    expected.push_back ("sequencerShuffle");

    // Checked first, so that the loop below cannot run past the attributes and a surplus one at
    // the end is noticed.
    ASSERT_EQ (root->getNumAttributes(), (int) expected.size());

    for (int i = 0; i < (int) expected.size(); ++i)
        ASSERT_EQ (root->getAttributeName (i), expected[(size_t) i]) << i;

    EXPECT_EQ (root->getStringAttribute ("data_version"), "1");
    // More than the 17 significant digits that identify a double are written: the double nearest
    // to 0.4 is 0.4000000000000000222 at this length. A value that is exact in binary, such as
    // 0.5, stays short.
    EXPECT_EQ (root->getStringAttribute ("param_0"), "0.4000000000000000222");
    EXPECT_EQ (root->getStringAttribute ("param_1"), "0.5");
    EXPECT_EQ (root->getStringAttribute ("param_39"), "0.010000000000000000208");
    EXPECT_EQ (root->getStringAttribute ("drum_slot_3_type"), "1");
    EXPECT_EQ (root->getStringAttribute ("param_thump_name_0"), "kick_1");
    EXPECT_EQ (root->getStringAttribute ("param_thump_name_hihat_3"), "hat3");
    // The groups come from the fake's defaults, where the change from 0 to 1 lies between slots 2
    // and 3.
    EXPECT_EQ (root->getStringAttribute ("instrument_buffer_to_group_2"), "0");
    EXPECT_EQ (root->getStringAttribute ("instrument_buffer_to_group_3"), "1");
    EXPECT_EQ (root->getStringAttribute ("sequencerMode"), "0");
    EXPECT_EQ (root->getStringAttribute ("sequencerShuffle"), "0");
    // The last kick slot decides: slot 2 plays an embedded thump.
    EXPECT_EQ (root->getStringAttribute ("lastOpenedThumpFileOrDir"), "");

    ASSERT_EQ (root->getNumChildElements(), 1);
    const auto* steps = root->getChildElement (0);
    EXPECT_EQ (steps->getTagName(), "sequencerDataElement");

    // Order goes entry by entry, trigger before open, and not all triggers first. Three children
    // in all also shows that entry 20 was left out.
    const char* stepTags[] = { "sequencerData_trig_3", "sequencerData_open_3", "sequencerData_trig_1919" };
    ASSERT_EQ (steps->getNumChildElements(), 3);

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (steps->getChildElement (i)->getTagName(), stepTags[i]);
        EXPECT_EQ (steps->getChildElement (i)->getAllSubText(), "y");
    }
}

TEST (StateWriterCases, TheLastKickSlotDecidesTheRememberedThumpFolder)
{
    TestHost host;
    auto& processor = host.tymba();
    processor.state().setLastOpenedThumpFileOrDir ("/home/someone/thumps");

    // Slot 2 is the last kick of the default layout. With a file in slot 0 alone the attribute is
    // empty; with one in slot 2 the folder is written, whatever slot 0 plays. The folder itself
    // need not exist for the writer.
    const struct { const char* path0; const char* path2; const char* remembered; } cases[] = {
        { "/a.wav", "", "" },
        { "", "/b.wav", "/home/someone/thumps" },
        { "/a.wav", "/b.wav", "/home/someone/thumps" },
    };

    for (const auto& c : cases)
    {
        FakeEngine engine;
        engine.fillForDefaultLayout();
        engine.thumps[0].path = c.path0;
        engine.thumps[2].path = c.path2;

        const auto root = parse (write (processor, engine));
        EXPECT_EQ (root->getStringAttribute ("lastOpenedThumpFileOrDir"), c.remembered) << c.path0 << " " << c.path2;
    }
}

TEST_F (StateWriter, WritesNoEngineFieldsForSlotsWithoutEngineObjects)
{
    // This host was never prepared, so its engine has no slot objects. The types come from the
    // processor's state and are written all the same, while names and the remembered folder, which
    // depend on the players, are absent rather than empty.
    const auto root = parse (textOf (host.getState()));
    ASSERT_NE (root, nullptr);

    for (int slot = 0; slot < kNumPlayableSlots; ++slot)
        EXPECT_TRUE (root->hasAttribute ("drum_slot_" + juce::String (slot) + "_type"));

    for (const char* name : { "param_thump_name_0", "lastOpenedThumpFileOrDir", "param_thump_name_hihat_3",
                              "param_thump_name_snare_8", "param_thump_name_cymbal_9" })
        EXPECT_FALSE (root->hasAttribute (name)) << name;
}


TEST (StateWriterCases, EmbedsOnlySampleDataThatIsPlayableWav)
{
    TempFolder temp;
    const auto shortWav = wavBytes (1000);
    // One frame over the limit, so a comparison that is off by one would embed it.
    const auto longWav = wavBytes (kStateSampleFrameLimit + 1);
    const auto secret = std::string ("password=hunter2\n");

    temp.file ("short.wav").replaceWithData (shortWav.getData(), shortWav.getSize());
    temp.file ("long.wav").replaceWithData (longWav.getData(), longWav.getSize());
    temp.file ("secret.txt").replaceWithText (secret);
    temp.file ("padded.wav").replaceWithData (shortWav.getData(), shortWav.getSize());
    // Appends 3 << 20 = 3145728 zero bytes after a valid WAV. The audio alone would be embedded,
    // so it is the size of the file that has to rule it out.
    temp.file ("padded.wav").appendData (juce::MemoryBlock (3 << 20, true).getData(), 3 << 20);
    temp.file ("folder.wav").createDirectory();
    const auto fifo = temp.file ("fifo.wav").getFullPathName().toStdString();
    // Opening a pipe for reading blocks until someone writes to it, and nobody does here. Were the
    // writer to open it, this test would hang rather than fail.
    ASSERT_EQ (::mkfifo (fifo.c_str(), 0600), 0);

    const auto path = [&] (const char* name) { return temp.file (name).getFullPathName().toStdString(); };

    // In the rows with data the bytes decide and the path does not matter, as the second row shows
    // with a path to a text file. In the rows without data the file behind the path is considered,
    // and it must be an absolute path to a regular file holding a WAV that is short enough.
    const struct { const char* label; juce::MemoryBlock data; std::string path; bool embedded; } cases[] = {
        { "WAV data", shortWav, "", true },
        { "WAV data with a path", shortWav, path ("secret.txt"), true },
        { "data that is no WAV", blockOf (secret), "", false },
        { "WAV data too long to play", longWav, "", false },
        { "a WAV file", {}, path ("short.wav"), true },
        { "a WAV file too long to play", {}, path ("long.wav"), false },
        { "a WAV file with megabytes after its audio", {}, path ("padded.wav"), false },
        { "a file that is no WAV", {}, path ("secret.txt"), false },
        { "a folder", {}, path ("folder.wav"), false },
        { "a pipe", {}, fifo, false },
        { "a relative path", {}, "short.wav", false },
        { "a home-relative path", {}, "~/short.wav", false },
        { "a Windows path", {}, "C:\\Samples\\short.wav", false },
        { "a missing file", {}, path ("missing.wav"), false },
    };

    TestHost host;
    auto& processor = host.tymba();
    // The writer asks for a sample only in slots of this type, so the type has to agree with the
    // player given to the fake below.
    processor.state().slotLayout.types[4] = kSample;

    for (const auto& c : cases)
    {
        FakeEngine engine;
        engine.samples[4] = { c.data, c.path };

        const auto root = parse (write (processor, engine));
        ASSERT_NE (root, nullptr);
        EXPECT_EQ (root->hasAttribute ("param_thump_data_sample_4"), c.embedded) << c.label;
        // The path is kept in every row, also where the data is refused, so the user's choice of
        // file is not lost with it.
        EXPECT_EQ (root->getStringAttribute ("param_thump_path_sample_4").toStdString(), c.path) << c.label;

        if (c.embedded)
        {
            juce::MemoryOutputStream decoded;
            ASSERT_TRUE (juce::Base64::convertFromBase64 (decoded, root->getStringAttribute ("param_thump_data_sample_4")));
            // Every row that embeds uses the short WAV, either as data or as a file, so one
            // comparison serves both sources.
            EXPECT_EQ (decoded.getMemoryBlock(), shortWav) << c.label;
        }
    }
}

//==============================================================================
TEST_F (StateReader, MissingValuesTakeTheirDefaults)
{
    // Starts from values away from the defaults, so that a field the reader skips is caught.
    fillRandomState (processor, 3);

    ASSERT_TRUE (read (processor, engine, "<Tymba/>"));

    // A missing parameter becomes 0.0 and not the value of a fresh instance, which for parameter 1
    // is 0.5. The bit comparison rules out -0.0 as well.
    for (int i = 0; i < kNumParameters; ++i)
        ASSERT_EQ (bitsOf (processor.state().parameters[i]), bitsOf (0.0)) << i;

    for (int slot = 0; slot < kNumPlayableSlots; ++slot)
        EXPECT_EQ (processor.state().slotLayout.types[slot], kKick);

    // Slot 10 lies behind the playable slots. It has no type in the document and keeps its own.
    EXPECT_EQ (processor.state().slotLayout.types[10], kTom);
    // With kicks in all playable slots each takes one note, so slot 9 sits at offset 9.
    EXPECT_EQ (processor.state().slotLayout.noteOffsets[9], 9);
    EXPECT_FALSE (processor.state().sequencerMode.load());
    EXPECT_EQ (processor.state().sequencerShuffle.load(), 0.0f);

    for (int slot = 0; slot < kNumSlots; ++slot)
        EXPECT_EQ (engine.groups[slot], 0);

    // Without step data of either form the steps stay.
    TestHost fresh;
    // The same seed reproduces the triggers the processor had before the read, which gives the
    // loop something to compare with.
    fillRandomState (fresh.tymba(), 3);

    for (int n = 0; n < kNumStepEntries; ++n)
        ASSERT_EQ (processor.state().sequencerSteps.entries[n].trigger.load(), fresh.tymba().state().sequencerSteps.entries[n].trigger.load());
}

TEST (StateReaderCases, ReadsValuesByTheirRulesAndIgnoresTypesOutsideTheRange)
{
    // Each row gives one attribute and everything expected after the read. Numbers are taken from
    // the start of the text, so " 0.5xyz" is 0.5 and "abc" is 0. Finite values are clamped to 0 to
    // 1, so 1e300 becomes 1, but nan, infinities and 1e400, which overflows to one, become 0. A
    // group is cut to a whole number first, so 0.5 is group 0, while 7 and -4 both end as group 1.
    const struct { const char* attribute; const char* text; double parameter0; int type0; float shuffle; bool mode; int group0; } cases[] = {
        { "param_0", "0.25", 0.25, 0, 0.0f, false, 0 },
        { "param_0", " 0.5xyz", 0.5, 0, 0.0f, false, 0 },
        { "param_0", "abc", 0.0, 0, 0.0f, false, 0 },
        { "param_0", "nan", 0.0, 0, 0.0f, false, 0 },
        { "param_0", "-inf", 0.0, 0, 0.0f, false, 0 },
        { "param_0", "1e400", 0.0, 0, 0.0f, false, 0 },
        { "param_0", "", 0.0, 0, 0.0f, false, 0 },
        { "param_0", "1e300", 1.0, 0, 0.0f, false, 0 },
        { "param_0", "2147483648", 1.0, 0, 0.0f, false, 0 },
        { "param_0", "1.0000001", 1.0, 0, 0.0f, false, 0 },
        { "param_0", "-3", 0.0, 0, 0.0f, false, 0 },
        { "param_0", "-1e308", 0.0, 0, 0.0f, false, 0 },
        { "param_0", "1e-320", 1e-320, 0, 0.0f, false, 0 },
        { "drum_slot_0_type", "3", 0.0, 3, 0.0f, false, 0 },
        { "drum_slot_0_type", " 7 ", 0.0, 7, 0.0f, false, 0 },
        { "drum_slot_0_type", "abc", 0.0, 0, 0.0f, false, 0 },
        { "drum_slot_0_type", "8", 0.0, 2, 0.0f, false, 0 },
        { "drum_slot_0_type", "-1", 0.0, 2, 0.0f, false, 0 },
        { "drum_slot_0_type", "99999999999", 0.0, 2, 0.0f, false, 0 },
        { "sequencerShuffle", "0.5", 0.0, 0, 0.5f, false, 0 },
        { "sequencerShuffle", "5", 0.0, 0, 1.0f, false, 0 },
        { "sequencerShuffle", "-2", 0.0, 0, 0.0f, false, 0 },
        { "sequencerShuffle", "1e300", 0.0, 0, 1.0f, false, 0 },
        { "sequencerShuffle", "nan", 0.0, 0, 0.0f, false, 0 },
        { "sequencerMode", "1", 0.0, 0, 0.0f, true, 0 },
        { "sequencerMode", "yes", 0.0, 0, 0.0f, true, 0 },
        { "sequencerMode", "0", 0.0, 0, 0.0f, false, 0 },
        { "instrument_buffer_to_group_0", "1", 0.0, 0, 0.0f, false, 1 },
        { "instrument_buffer_to_group_0", "7", 0.0, 0, 0.0f, false, 1 },
        { "instrument_buffer_to_group_0", "-4", 0.0, 0, 0.0f, false, 1 },
        { "instrument_buffer_to_group_0", "2147483648", 0.0, 0, 0.0f, false, 1 },
        { "instrument_buffer_to_group_0", "0.5", 0.0, 0, 0.0f, false, 0 },
        { "instrument_buffer_to_group_0", "nan", 0.0, 0, 0.0f, false, 0 },
    };

    for (const auto& c : cases)
    {
        TestHost host;
        auto& processor = host.tymba();
        // Starting as a tom, type 2, tells two outcomes apart: "8" and "-1" are out of range and
        // leave the 2 in place, whereas "abc" and a missing attribute read as 0 and make a kick.
        processor.state().slotLayout.types[0] = kTom;
        FakeEngine engine;

        ASSERT_TRUE (read (processor, engine, document (std::string (c.attribute) + "=\"" + c.text + "\"")));
        EXPECT_EQ (processor.state().parameters[0].load(), c.parameter0) << c.attribute << "=" << c.text;
        EXPECT_EQ (processor.state().slotLayout.types[0], c.type0) << c.attribute << "=" << c.text;
        EXPECT_EQ (processor.state().sequencerShuffle.load(), c.shuffle) << c.attribute << "=" << c.text;
        EXPECT_EQ (processor.state().sequencerMode.load(), c.mode) << c.attribute << "=" << c.text;
        EXPECT_EQ (engine.groups[0], c.group0) << c.attribute << "=" << c.text;
    }
}

TEST_F (StateReader, NoteOffsetsFollowTheDocumentsTypes)
{
    std::string types;

    for (int slot = 0; slot < kNumPlayableSlots; ++slot)
        types += "drum_slot_" + std::to_string (slot) + "_type=\"" + (slot < 2 ? "1" : "0") + "\" ";

    ASSERT_TRUE (read (processor, engine, document (types)));

    // A hi-hat takes two notes and a kick one. Slots 0 and 1 are hi-hats, so slot 1 starts at 2
    // and slot 2 at 4; from there it goes up by one per slot, to 11 for slot 9.
    const int expected[kNumPlayableSlots] = { 0, 2, 4, 5, 6, 7, 8, 9, 10, 11 };

    for (int slot = 0; slot < kNumPlayableSlots; ++slot)
        EXPECT_EQ (processor.state().slotLayout.noteOffsets[slot], expected[slot]);
}

TEST_F (StateReader, ReadsStepChildrenAndSkipsBadIndices)
{
    // Not named in the document below and absent from the expected entries: reading the step
    // element clears what was there before.
    processor.state().sequencerSteps.entries[100].trigger = 1;

    // The presence of a child sets its flag and its text is ignored, so the "n" of entry 1919
    // still triggers. The good indices end at 1919; larger, negative, empty or partly numeric ones
    // are skipped without refusing the document.
    const auto children = std::string ("<sequencerDataElement>")
                            + "<sequencerData_trig_3>y</sequencerData_trig_3>"
                            + "<sequencerData_open_3>y</sequencerData_open_3>"
                            + "<sequencerData_open_7/>"
                            + "<sequencerData_trig_1919>n</sequencerData_trig_1919>"
                            + "<sequencerData_trig_1920>y</sequencerData_trig_1920>"
                            + "<sequencerData_trig_4000>y</sequencerData_trig_4000>"
                            + "<sequencerData_trig_12x>y</sequencerData_trig_12x>"
                            + "<sequencerData_trig_>y</sequencerData_trig_>"
                            + "<sequencerData_trig_-1>y</sequencerData_trig_-1>"
                            + "<sequencerData_other_9/>"
                            + "stray text"
                            + "</sequencerDataElement>";

    // The older attribute form is ignored while the element is there.
    ASSERT_TRUE (read (processor, engine, document ("sequencerData_trig_1=\"1\" sequencerData_trig_2=\"1\"", children)));

    // Collecting each entry that is not zero means a bad index that lands anywhere in the table
    // fails the comparison too.
    std::map<int, std::pair<int, int>> set;

    for (int n = 0; n < kNumStepEntries; ++n)
    {
        const auto& entry = processor.state().sequencerSteps.entries[n];

        if (entry.trigger.load() != 0 || entry.open.load() != 0)
            set[n] = { entry.trigger.load(), entry.open.load() };
    }

    // Entry 7 has an open flag and no trigger. The reader keeps such a pair, although the writer
    // would not write its open flag.
    const std::map<int, std::pair<int, int>> expected { { 3, { 1, 1 } }, { 7, { 0, 1 } }, { 1919, { 1, 0 } } };
    EXPECT_EQ (set, expected);
}

TEST (StateReaderCases, ReadsTheOlderAttributeFormOfTheSteps)
{
    // The attribute for entry 1 marks this form: without it, as in the third row, nothing is read.
    // Where an entry has a trigger attribute, both its flags are set from the document, so
    // sequencerData_trig_9="0" also clears the open flag that entry 9 started with. Unlike the
    // child elements, the value counts here: "false" and "0" are off, "true", "1" and "y" are on.
    const struct { const char* label; const char* attributes; std::map<int, std::pair<int, int>> expected; } cases[] = {
        { "entries 1 and 5, entry 5 true", "sequencerData_trig_1=\"false\" sequencerData_trig_5=\"true\"",
          { { 5, { 1, 0 } }, { 9, { 1, 1 } } } },
        { "open flags come with their trigger", "sequencerData_trig_1=\"1\" sequencerData_open_1=\"1\" sequencerData_trig_9=\"0\"",
          { { 1, { 1, 1 } } } },
        { "no attribute for entry 1: not this form", "sequencerData_trig_5=\"1\"",
          { { 9, { 1, 1 } } } },
        { "bad indices are never looked at", "sequencerData_trig_1=\"y\" sequencerData_trig_1920=\"1\" sequencerData_trig_x=\"1\"",
          { { 1, { 1, 0 } }, { 9, { 1, 1 } } } },
    };

    for (const auto& c : cases)
    {
        TestHost host;
        auto& processor = host.tymba();
        processor.state().sequencerSteps.entries[9].trigger = 1; // entries without an attribute keep their bytes
        processor.state().sequencerSteps.entries[9].open = 1;
        FakeEngine engine;

        ASSERT_TRUE (read (processor, engine, document (c.attributes)));

        std::map<int, std::pair<int, int>> set;

        for (int n = 0; n < kNumStepEntries; ++n)
        {
            const auto& entry = processor.state().sequencerSteps.entries[n];

            if (entry.trigger.load() != 0 || entry.open.load() != 0)
                set[n] = { entry.trigger.load(), entry.open.load() };
        }

        EXPECT_EQ (set, c.expected) << c.label;
    }
}


TEST (StateReaderCases, OpensOnlyAbsoluteRegularFilesNamedInTheDocument)
{
    TempFolder temp;
    const auto wav = wavBytes (500);
    temp.file ("t.wav").replaceWithData (wav.getData(), wav.getSize());
    temp.file ("dir.wav").createDirectory();
    const auto fifo = temp.file ("fifo.wav").getFullPathName().toStdString();
    // As with the writer, a pipe that gets opened would block the test.
    ASSERT_EQ (::mkfifo (fifo.c_str(), 0600), 0);

    const auto file = temp.file ("t.wav").getFullPathName().toStdString();

    const struct { const char* label; std::string path; bool loaded; } cases[] = {
        { "an absolute regular file", file, true },
        { "a relative path", "t.wav", false },
        { "a home-relative path", "~/t.wav", false },
        { "a Windows path", "C:\\Thumps\\t.wav", false },
        { "a folder", temp.file ("dir.wav").getFullPathName().toStdString(), false },
        { "a pipe", fifo, false },
        { "a missing file", temp.file ("gone.wav").getFullPathName().toStdString(), false },
    };

    for (const auto& c : cases)
    {
        TestHost host;
        auto& processor = host.tymba();
        processor.state().slotLayout.types[5] = kSample;
        FakeEngine engine;
        engine.fillForDefaultLayout();
        // Gives slot 5 a sample player that holds nothing, so any request to it comes from the
        // document.
        engine.samples[5] = {};

        // An ampersand in the temporary folder's path would otherwise make the attribute malformed
        // and the whole document would be refused.
        const auto escaped = juce::String (c.path).replace ("&", "&amp;").toStdString();
        // The same path is given as thump, as sample and as remembered folder, so each row checks
        // three places that take a path from a document.
        const auto attributes = "drum_slot_0_type=\"0\" param_thump_name_0=\"t\" param_thump_path_0=\"" + escaped + "\" "
                                "drum_slot_5_type=\"5\" param_thump_path_sample_5=\"" + escaped + "\" "
                                "lastOpenedThumpFileOrDir=\"" + escaped + "\"";
        ASSERT_TRUE (read (processor, engine, document (attributes)));

        const bool thumpFromFile = std::find (engine.calls.begin(), engine.calls.end(), "thumpFile 0 " + c.path) != engine.calls.end();
        const bool thumpByName = std::find (engine.calls.begin(), engine.calls.end(), "thumpName 0 t") != engine.calls.end();
        const bool sampleFromFile = std::find (engine.calls.begin(), engine.calls.end(), "sampleFile 5 " + c.path) != engine.calls.end();

        EXPECT_EQ (thumpFromFile, c.loaded) << c.label;
        EXPECT_EQ (thumpByName, ! c.loaded) << c.label << ": the name is the fallback";
        // A sample has no name to fall back on; with a path that is refused the player is not
        // called.
        EXPECT_EQ (sampleFromFile, c.loaded) << c.label;
        // The remembered path may be a folder as well as a file, so the folder row is accepted
        // here while it loads nothing.
        EXPECT_EQ (processor.state().getLastOpenedThumpFileOrDir() == c.path, c.loaded || c.label == std::string ("a folder")) << c.label;
    }
}

TEST_F (StateReader, RestoresAUserThumpWhenTheLastKickSlotPlaysAnEmbeddedOne)
{
    TempFolder temp;
    const auto wav = wavBytes (500);
    const auto file = temp.file ("mine.wav");
    file.replaceWithData (wav.getData(), wav.getSize());

    processor.state().setLastOpenedThumpFileOrDir (temp.folder.getFullPathName().toStdString());
    engine.fillForDefaultLayout();
    // Slot 0 plays the user's file and slot 2, the last kick, stays on kick_3. The remembered
    // folder is therefore written empty, and slot 0 can be restored only if its own path is
    // enough.
    engine.thumps[0] = { "mine", file.getFullPathName().toStdString() };

    const auto text = write (processor, engine);
    // Makes sure the case in question really occurs before the reader is tried on it.
    ASSERT_EQ (parse (text)->getStringAttribute ("lastOpenedThumpFileOrDir"), "");

    FakeEngine restored;
    restored.fillForDefaultLayout();
    ASSERT_TRUE (read (processor, restored, text));
    EXPECT_EQ (restored.thumps[0].path, engine.thumps[0].path);
    EXPECT_EQ (restored.thumps[2].name, "kick_3");
}

TEST_F (StateReader, SelectsGrainsOnlyByNamesTheDocumentGives)
{
    engine.fillForDefaultLayout();

    // Slot 4 has no name attribute and slot 8 an empty one, and neither may lead to a call. The
    // empty name must not be passed on as if it were a choice.
    ASSERT_TRUE (read (processor, engine, document ("drum_slot_3_type=\"1\" param_thump_name_hihat_3=\"hat6\" drum_slot_4_type=\"1\" "
                                                    "drum_slot_8_type=\"3\" param_thump_name_snare_8=\"\" "
                                                    "drum_slot_9_type=\"4\" param_thump_name_cymbal_9=\"cymbal8\"")));

    const std::vector<std::string> grainCalls (engine.calls.begin(), engine.calls.end());
    // Compares the whole log, so it also shows that the kicks in slots 0 to 2, which have no name
    // here, got no thump call.
    EXPECT_EQ (grainCalls, (std::vector<std::string> { "grain 3 hat6", "grain 9 cymbal8" }));
}

TEST (StateReaderCases, GivesDecodedSampleDataToTheSamplePlayer)
{
    TempFolder temp;
    const auto wav = wavBytes (300);
    const auto file = temp.file ("s.wav");
    file.replaceWithData (wav.getData(), wav.getSize());
    const auto path = file.getFullPathName().toStdString();
    const auto base64 = juce::Base64::toBase64 (wav.getData(), wav.getSize()).toStdString();

    // Decoded data goes to the player even when the file behind its path is gone, but the sample
    // folder is set just when that file exists. Text that fails to decode ends the matter: there
    // is no second try with the path, though it names a good file. A path alone loads the file and
    // leaves the folder unset.
    const struct { const char* label; std::string attributes; std::vector<std::string> calls; std::string folder; } cases[] = {
        { "data and path", "param_thump_data_sample_5=\"" + base64 + "\" param_thump_path_sample_5=\"" + path + "\"",
          { "sampleData 5 " + std::to_string (wav.getSize()) + " " + path }, temp.folder.getFullPathName().toStdString() },
        { "data of a missing file", "param_thump_data_sample_5=\"" + base64 + "\" param_thump_path_sample_5=\"/gone/s.wav\"",
          { "sampleData 5 " + std::to_string (wav.getSize()) + " /gone/s.wav" }, "" },
        { "text that is no Base64", "param_thump_data_sample_5=\"#not base64#\" param_thump_path_sample_5=\"" + path + "\"",
          {}, "" },
        { "a path only", "param_thump_path_sample_5=\"" + path + "\"", { "sampleFile 5 " + path }, "" },
        { "nothing", "", {}, "" },
    };

    for (const auto& c : cases)
    {
        TestHost host;
        auto& processor = host.tymba();
        FakeEngine engine;
        engine.samples[5] = {};

        ASSERT_TRUE (read (processor, engine, document ("drum_slot_5_type=\"5\" " + c.attributes)));
        EXPECT_EQ (engine.calls, c.calls) << c.label;
        EXPECT_EQ (engine.sampleFolders[5], c.folder) << c.label;

        // The prefix test picks the rows where data was handed over; the log holds their byte
        // count, and this checks the bytes themselves.
        if (! c.calls.empty() && c.calls[0].rfind ("sampleData", 0) == 0)
        {
            EXPECT_EQ (engine.samples[5].data, wav) << c.label;
        }
    }
}

TEST_F (StateReader, PublishesStateLoadedPerKickSlotAndOnceMoreAtTheEnd)
{
    engine.fillForDefaultLayout();
    // Besides the layout this turns the sequencer mode on, which the written text then carries.
    fillRandomState (processor, 5);

    const auto text = write (processor, engine);
    // Turned off again, so that the mode serves as a marker: it is on during an event only once
    // the reader has applied the sequencer settings.
    processor.state().sequencerMode = false;
    processor.state().sequencerSteps.clear();

    // Only the last event comes after the sequencer settings are applied.
    int afterTheSettings = 0;
    // The handler has to be set before the read, since it looks at the processor's state at the
    // moment each event arrives.
    EventRecorder events (processor.getEventAggregator(), { kEventStateLoaded, kEventRefreshGui });
    events.handler = [&] (int id, int)
    {
        if (id == kEventStateLoaded && processor.state().sequencerMode.load())
            ++afterTheSettings;
    };

    ASSERT_TRUE (read (processor, engine, text));

    // Slots 1 and 9 of the random layout are kicks.
    EXPECT_EQ (events.valuesOf (kEventStateLoaded).size(), 3u);
    EXPECT_EQ (events.valuesOf (kEventRefreshGui).size(), 2u);
    EXPECT_EQ (afterTheSettings, 1);
}

//==============================================================================
TEST_F (StateReader, BadChunksChangeNothingAndPublishNothing)
{
    fillRandomState (processor, 11);
    engine.fillForDefaultLayout();
    // The reference for all that follows: after each refused chunk, writing the processor must
    // give this text again.
    const auto valid = write (processor, engine);

    std::string deep;

    // A hundred thousand open tags; a parser that calls itself per level would need as many stack
    // frames.
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";

    std::string manyAttributes = "<Tymba";

    // One attribute over the limit in an otherwise well-formed document, so the count alone has to
    // refuse it.
    for (int i = 0; i < kMaxStateAttributes + 1; ++i)
        manyAttributes += " a" + std::to_string (i) + "=\"1\"";

    manyAttributes += "/>";

    // Some rows are cut from a real document, whose declaration is 38 bytes long, so 40 bytes end
    // just behind it. Others set param_0 to 0.3, which would show if the reader applied values
    // before it had checked the whole text. The last row gives its length of 30 explicitly: 21
    // bytes of opening tag, the zero byte and 8 of closing tag. Without it the string would end at
    // the zero.
    const struct { const char* label; std::string text; } cases[] = {
        { "text that is not XML", "hello, this is no state" },
        { "a lone bracket", "<" },
        { "white space", "  \r\n " },
        { "cut after the declaration", valid.substr (0, 40) },
        { "cut inside the parameters", valid.substr (0, valid.size() / 3) },
        { "cut inside the steps", valid.substr (0, valid.size() - 200) },
        { "cut before the closing tag", valid.substr (0, valid.rfind ("</Tymba>")) },
        { "another root", "<?xml version=\"1.0\"?><Other data_version=\"1\" param_0=\"0.3\"/>" },
        { "the root's name in another case", "<tymba param_0=\"0.3\"/>" },
        { "a document type", "<!DOCTYPE Tymba [<!ENTITY e \"&e;&e;\">]><Tymba param_0=\"&e;\"/>" },
        { "deep nesting", "<Tymba>" + deep },
        { "too many attributes", manyAttributes },
        { "an unquoted attribute", "<Tymba param_0=0.3/>" },
        { "an unknown entity", "<Tymba param_0=\"&zero;\"/>" },
        { "a character reference too long for the parser", "<Tymba param_0=\"&#9999999999999;\"/>" },
        { "mismatched tags", "<Tymba><sequencerDataElement></Tymba></sequencerDataElement>" },
        { "a zero byte before the root closes", std::string ("<Tymba param_0=\"0.3\">\0</Tymba>", 30) },
    };

    const auto expectUnchanged = [&] (const char* label, const void* data, int size)
    {
        const EventRecorder events (processor.getEventAggregator(), { kEventStateLoaded, kEventRefreshGui });
        // Needs the same contents as the engine that wrote the reference, or the texts would
        // differ for a reason unrelated to the chunk. A new one per call keeps its log and
        // counters at zero.
        FakeEngine untouched;
        untouched.fillForDefaultLayout();

        EXPECT_FALSE (readStateDocument (processor, untouched, data, size)) << label;
        EXPECT_EQ (write (processor, untouched), valid) << label;
        EXPECT_TRUE (untouched.calls.empty()) << label;
        EXPECT_EQ (untouched.typeApplications, 0) << label;
        EXPECT_TRUE (events.events.empty()) << label;
    };

    for (const auto& c : cases)
        expectUnchanged (c.label, c.text.data(), (int) c.text.size());

    // Here the size claims 100 bytes, so the pointer has to be checked apart from it.
    expectUnchanged ("null data", nullptr, 100);
    expectUnchanged ("size 0", valid.data(), 0);
    expectUnchanged ("a negative size", valid.data(), -5);

    // The host's own entry point takes the same chunks.
    for (const auto& c : cases)
    {
        // This call reports no result, so an unchanged document is the only sign that the chunk
        // was refused.
        host.setState (c.text.data(), (int) c.text.size());
        EXPECT_EQ (write (processor, engine), valid) << c.label;
    }

    host.setState (nullptr, 0);
    EXPECT_EQ (write (processor, engine), valid);
}

TEST_F (StateReader, BrokenUtf8InAPathIsReplacedNotRefused)
{
    engine.fillForDefaultLayout();

    // The literal is split after \xff because c and d are hex digits and would be read as part of
    // the escape. That byte never occurs in UTF-8. The two references in the other name stand for
    // a number above the last Unicode code point and for a lone surrogate, neither of which is a
    // character.
    const auto text = document ("param_0=\"0.75\" param_thump_name_0=\"ab\xff" "cd\" param_thump_name_1=\"&#99999999;&#xD800;\"");
    ASSERT_TRUE (read (processor, engine, text));
    // A damaged name does not keep the rest of the document from being applied.
    EXPECT_EQ (processor.state().parameters[0].load(), 0.75);
    EXPECT_EQ (engine.thumps[0].name, "ab\xef\xbf\xbd" "cd");
    // Each bad reference becomes one U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ (engine.thumps[1].name, "\xef\xbf\xbd\xef\xbf\xbd");
}

//==============================================================================
TEST (StateLoadBeforePrepare, LoadedValuesStandAfterTheFirstPrepare)
{
    TempFolder temp;
    const auto userThump = temp.file ("thump.wav");
    const auto wav = wavBytes (3000);
    ASSERT_TRUE (userThump.replaceWithData (wav.getData(), wav.getSize()));

    TestHost source;
    // Prepared before it is filled, so the written state names real thumps, among them the user's
    // file in slot 9.
    source.prepare (44100.0, 512);
    fillRandomState (source.tymba(), 19, userThump);
    const auto written = source.getState();

    TestHost host;
    // The state arrives before the engine has its slot objects. The prepare that follows builds
    // them and must not put default thumps, types or groups over the loaded ones.
    host.setState (written);
    host.prepare (44100.0, 512);

    expectSameState (source.tymba(), host.tymba());
    EXPECT_EQ (textOf (host.getState()), textOf (written));

    // A second prepare, at another rate, builds nothing either.
    host.prepare (48000.0, 256);
    expectSameState (source.tymba(), host.tymba());
}

TEST_F (StateWriter, AFreshPreparedInstanceWritesItsEngineFields)
{
    // Without this call the engine has no players and the names checked below would be missing.
    host.prepare (44100.0, 512);
    const auto root = parse (textOf (host.getState()));
    ASSERT_NE (root, nullptr);

    EXPECT_EQ (root->getStringAttribute ("data_version"), "1");
    EXPECT_EQ (root->getStringAttribute ("param_2047"), "0.5");

    // The default layout: three kicks, two hi-hats, three toms, a snare and a cymbal.
    const char* types[kNumPlayableSlots] = { "0", "0", "0", "1", "1", "2", "2", "2", "3", "4" };
    auto synthesizer = host.tymba().getSynthesizer();

    for (int slot = 0; slot < kNumPlayableSlots; ++slot)
        EXPECT_EQ (root->getStringAttribute ("drum_slot_" + juce::String (slot) + "_type"), types[slot]);

    for (int slot = 0; slot < 3; ++slot)
    {
        // The expected name is asked of the player, so this test does not depend on which thump a
        // fresh slot starts with, only on its having one with an empty path.
        const auto thump = synthesizer->getDrumSlot (slot).getThumpPlayer()->getThumpData();
        EXPECT_FALSE (thump.name.empty());
        EXPECT_EQ (root->getStringAttribute ("param_thump_name_" + juce::String (slot)).toStdString(), thump.name);
        EXPECT_EQ (root->getStringAttribute ("param_thump_path_" + juce::String (slot)), "");
    }

    for (int slot = 0; slot < kNumSlots; ++slot)
        EXPECT_EQ (root->getStringAttribute ("instrument_buffer_to_group_" + juce::String (slot)), slot < 3 ? "0" : "1");

    EXPECT_EQ (root->getStringAttribute ("sequencerMode"), "0");
    EXPECT_EQ (root->getStringAttribute ("sequencerShuffle"), "0");
    ASSERT_NE (root->getChildByName ("sequencerDataElement"), nullptr);
    // The element is written even when no step is set. The reader leaves old steps in place if it
    // finds no step data, so an empty pattern has to be present as an empty element.
    EXPECT_EQ (root->getChildByName ("sequencerDataElement")->getNumChildElements(), 0);
}

TEST (StateConcurrency, GetAndSetWhileTheAudioThreadRenders)
{
    TestHost source;
    source.prepare (44100.0, 256);
    fillRandomState (source.tymba(), 23);
    // The random state turns the sequencer on. With it off here and in the fresh instance below,
    // neither state starts it during the run.
    source.tymba().state().sequencerMode = false;
    const auto loaded = source.getState();

    TestHost host;
    host.prepare (44100.0, 256);
    const auto initial = host.getState();

    std::atomic<bool> stop { false };
    std::thread audio ([&]
    {
        // Renders until told to stop, with one note per block running through 0 to 11, so that
        // slots are sounding while their types and thumps are exchanged.
        for (int block = 0; ! stop.load(); ++block)
            host.process (256, { { 0, TestHost::noteOn (block % 12, 0.8f) } });
    });

    // Alternates between two states with different layouts, so each round makes the engine rebuild
    // slots. Checks in this loop must be EXPECT: an ASSERT would return while the thread is still
    // joinable, and destroying such a thread ends the program.
    for (int round = 0; round < 6; ++round)
    {
        host.setState (round % 2 == 0 ? loaded : initial);
        EXPECT_FALSE (host.getState().isEmpty());
    }

    stop = true;
    // The thread uses the host and the stop flag by reference, so it has to end before either is
    // destroyed.
    audio.join();

    // The last round, 5, loaded the initial state, so this is a real change. With no other thread
    // running, the text must match exactly, which shows that the rounds before left nothing
    // behind.
    host.setState (loaded);
    EXPECT_EQ (textOf (host.getState()), textOf (loaded));
}
