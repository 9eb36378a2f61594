/*
 * Gives the state document tests an engine they can inspect, shorthands for writing and reading a
 * document, and a way to compare two plug-in instances. A test fills a FakeEngine, passes it with
 * a processor to write(), and hands the resulting text to read() with a second engine, whose maps
 * and call log then show what the reader did. fillRandomState and expectSameState do without the
 * fake and work on the real synthesizer of a processor. The fixture class at the end ties one
 * host, its processor and one fake engine together for tests that need a single instance.
 */
#pragma once

#include "plugin/PluginProcessor.h"
#include "plugin/StateDocument.h"
#include "core/StateText.h"
#include "engine/KalvoSynthesizer.h"
#include "engine/ThumpPlayer.h"
#include "testhost/EventRecorder.h"
#include "testhost/TestHost.h"
#include "tests/engine/WavFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <thread>

namespace statetest
{
    // Comparing bit patterns is stricter than comparing doubles: 0.0 and -0.0 count as different,
    // and a NaN equals itself when its bits match.
    inline std::uint64_t bitsOf (double value)
    {
        std::uint64_t bits;
        std::memcpy (&bits, &value, sizeof (bits));
        return bits;
    }

    inline std::string textOf (const juce::MemoryBlock& block)
    {
        return block.toString().toStdString();
    }

    inline juce::MemoryBlock blockOf (const std::string& text)
    {
        return juce::MemoryBlock (text.data(), text.size());
    }

    // Stands for the engine with every object a slot can have, and records
    // what the document asks of it.
    struct FakeEngine : StateEngine
    {
        // An empty path means an embedded thump chosen by name; a filled one means a file of the
        // user's.
        struct Thump { std::string name, path; };
        struct Sample { juce::MemoryBlock data; std::string path; };

        // A key in thumps, grains, samples or curves stands for the slot having that object.
        // Indexing a map with [] adds the key, so a test gives a slot its player by assigning to
        // it, and the getters must check for the key before they index.
        std::map<int, Thump> thumps;
        std::map<int, std::string> grains;
        std::map<int, Sample> samples;
        std::map<std::pair<int, StateCurveKind>, StateCurveArea> curves;
        std::map<int, int> groups;

        // One line per request, in order, such as "thumpName 0 kick_5" or "sampleData 5 344
        // /a.wav", where the number after the slot is the byte count. Tests compare these strings
        // exactly, so a change of wording here breaks them.
        std::vector<std::string> calls;
        std::map<int, std::string> sampleFolders;
        int typeApplications = 0;

        void applySlotTypes() override { ++typeApplications; }

        bool hasThumpPlayer (int slot) override { return thumps.count (slot) > 0; }

        bool getThump (int slot, std::string& name, std::string& path) override
        {
            if (! hasThumpPlayer (slot))
                return false;

            name = thumps[slot].name;
            path = thumps[slot].path;
            return true;
        }

        void setThumpByName (int slot, const std::string& name) override
        {
            calls.push_back ("thumpName " + std::to_string (slot) + " " + name);
            thumps[slot] = { name, {} };
        }

        void setThumpFromFile (int slot, const std::string& path) override
        {
            calls.push_back ("thumpFile " + std::to_string (slot) + " " + path);
            // The file is not opened. The name comes from the path alone, so "/x/my thump.wav"
            // gives "my thump".
            thumps[slot] = { juce::File (path).getFileNameWithoutExtension().toStdString(), path };
        }

        bool getGrainName (int slot, std::string& name) override
        {
            if (grains.count (slot) == 0)
                return false;

            name = grains[slot];
            return true;
        }

        void setGrainByName (int slot, const std::string& name) override
        {
            // The request is logged before the check below, so a call for a slot without a grain
            // player still shows in the log although it changes nothing.
            calls.push_back ("grain " + std::to_string (slot) + " " + name);

            if (grains.count (slot) > 0)
                grains[slot] = name;
        }

        bool hasSamplePlayer (int slot) override { return samples.count (slot) > 0; }

        bool getSample (int slot, juce::MemoryBlock& data, std::string& path) override
        {
            if (! hasSamplePlayer (slot))
                return false;

            data.replaceAll (samples[slot].data.getData(), samples[slot].data.getSize());
            path = samples[slot].path;
            return true;
        }

        void setSample (int slot, const juce::MemoryBlock& data, const std::string& path) override
        {
            calls.push_back ("sampleData " + std::to_string (slot) + " " + std::to_string (data.getSize()) + " " + path);
            samples[slot] = { data, path };
        }

        void loadSampleFile (int slot, const std::string& path) override
        {
            calls.push_back ("sampleFile " + std::to_string (slot) + " " + path);
            // The data stays empty, as nothing is read from disk here; a later write has just the
            // path to go by.
            samples[slot] = { {}, path };
        }

        void setSampleFolderIfEmpty (int slot, const std::string& folder) override
        {
            // The first folder given wins. Looking it up adds an empty entry, which reads the same
            // as no folder.
            if (sampleFolders[slot].empty())
                sampleFolders[slot] = folder;
        }

        bool getCurve (int slot, StateCurveKind kind, StateCurveArea& area) override
        {
            const auto it = curves.find ({ slot, kind });

            if (it == curves.end())
                return false;

            area = it->second;
            return true;
        }

        void setCurve (int slot, StateCurveKind kind, const StateCurveArea& area) override
        {
            const auto it = curves.find ({ slot, kind });

            // A curve for a slot and kind without an entry is dropped, so a test must put a curve
            // in place before it can see one restored.
            if (it != curves.end())
                it->second = area;
        }

        bool getGroup (int slot, int& group) override
        {
            // Every slot has a group, so this cannot fail. Until one is set, slots 0 to 2 report
            // group 0 and the rest group 1.
            group = groups.count (slot) > 0 ? groups[slot] : (slot < 3 ? 0 : 1);
            return true;
        }

        void setGroup (int slot, int group) override { groups[slot] = group; }

        // Every object of the default layout's slots.
        void fillForDefaultLayout()
        {
            // Gives kick_1, kick_2 and kick_3 to slots 0, 1 and 2. Slots 5 to 7 get no entry
            // below, since the toms there have nothing to store.
            for (int slot : { 0, 1, 2 })
                thumps[slot] = { "kick_" + std::to_string (slot + 1), {} };

            grains[3] = "hat3";
            grains[4] = "hat3";
            grains[8] = "snare1";
            grains[9] = "cymbal2";
        }
    };

    inline std::string write (QuonTymbaAudioProcessor& processor, StateEngine& engine)
    {
        juce::MemoryBlock block;
        writeStateDocument (processor, engine, block);
        return textOf (block);
    }

    inline bool read (QuonTymbaAudioProcessor& processor, StateEngine& engine, const std::string& text)
    {
        return readStateDocument (processor, engine, text.data(), (int) text.size());
    }

    inline std::unique_ptr<juce::XmlElement> parse (const std::string& text)
    {
        // Null when the text is not well-formed XML, so callers can assert on the result.
        return juce::XmlDocument::parse (juce::String::fromUTF8 (text.data(), (int) text.size()));
    }

    // A document of the plug-in with extra root attributes and children.
    inline std::string document (const std::string& attributes, const std::string& children = {})
    {
        // Both arguments go in as they are; a caller has to escape characters such as an ampersand
        // itself.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tymba data_version=\"1\" " + attributes + ">"
                + children + "</Tymba>";
    }

    struct TempFolder
    {
        // createTempFile just picks an unused name; the constructor makes the folder. The
        // destructor removes it with everything inside, so paths into it hold only while this
        // object lives.
        juce::File folder = juce::File::createTempFile ("tymba-state");

        TempFolder() { folder.createDirectory(); }
        ~TempFolder() { folder.deleteRecursively(); }

        juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
    };

    // Eight bits keep the longest of these files under a megabyte.
    inline juce::MemoryBlock wavBytes (int frames)
    {
        return makeWav (makeRamp (frames), 44100.0, 8);
    }

    // Slots 1 and 9 of the layout below are kicks: one plays an embedded
    // thump, the other a user's file when one is given.
    inline void fillRandomState (QuonTymbaAudioProcessor& processor, unsigned seed, const juce::File& userThump = {})
    {
        // The same seed gives the same state on two instances, which lets a test rebuild the state
        // it started from and compare.
        std::mt19937_64 random (seed);
        std::uniform_real_distribution<double> unit (0.0, 1.0);
        static constexpr int types[kNumPlayableSlots] = { 1, 0, 3, 5, 6, 7, 4, 2, 1, 0 };

        // As the mixer's type chooser does: the engine rebuilds the slot.
        for (int slot = 0; slot < kNumPlayableSlots; ++slot)
        {
            // The type must be stored before the event goes out, and both must come before the
            // thumps are chosen below, because a slot has a thump player only as a kick.
            processor.state().slotLayout.types[slot] = types[slot];
            processor.getEventAggregator()->publishGuarded (kEventSlotTypeChanged, slot, false);
        }

        for (int i = 0; i < kNumParameters; ++i)
            processor.state().parameters[i] = unit (random);

        // Values no float holds, and the ends of the range with the doubles
        // nearest to them.
        processor.state().parameters[0] = 0.1;
        processor.state().parameters[1] = 1.0 / 3.0;
        // The smallest positive double, a subnormal that turns to zero if it passes through a
        // float or is flushed.
        processor.state().parameters[2] = 5e-324;
        processor.state().parameters[3] = 1.0;
        processor.state().parameters[4] = std::numeric_limits<double>::min();
        processor.state().parameters[5] = 0.0;
        processor.state().parameters[2047] = std::nextafter (1.0, 0.0);

        processor.state().sequencerMode = true;
        processor.state().sequencerShuffle = 0.37f;

        if (auto synthesizer = processor.getSynthesizer())
        {
            // Group 0 goes to slots 0, 3, 6 and so on: slot 3 gives 21 % 3 = 0, slot 4 gives 28 %
            // 3 = 1. This differs from the default split after slot 2, so a group that was not
            // restored shows.
            for (int slot = 0; slot < kNumSlots; ++slot)
                (*synthesizer->getInstrumentBuffers())[(size_t) slot].group = (slot * 7) % 3 == 0 ? 0 : 1;

            if (auto player = synthesizer->getDrumSlot (1).getThumpPlayer())
                player->setThumpByName ("kick_5");

            // The player can be missing when the engine has not built its slots yet. A default
            // File does not exist on disk, so without a user file the slot keeps its thump.
            if (auto player = synthesizer->getDrumSlot (9).getThumpPlayer(); player != nullptr && userThump.existsAsFile())
                player->setThumpFromFile (userThump.getFullPathName().toStdString());
        }

        for (auto& entry : processor.state().sequencerSteps.entries)
        {
            // One number decides both flags. A quarter of the entries trigger and half of those
            // are open: bits 8 give trigger 1 and open 0, bits 4 give 1 and 1, bits 5 give 0 and
            // 0. An open flag without a trigger is avoided because the writer leaves it out, and a
            // round trip would then lose it.
            const auto bits = random();
            entry.trigger = (bits & 3) == 0 ? 1 : 0;
            entry.open = entry.trigger.load() != 0 && (bits & 4) != 0 ? 1 : 0;
        }
    }

    // A failed ASSERT leaves this function but not the calling test. The long loops use it to stop
    // at the first difference instead of printing thousands.
    inline void expectSameState (QuonTymbaAudioProcessor& a, QuonTymbaAudioProcessor& b)
    {
        for (int slot = 0; slot < kNumSlots; ++slot)
        {
            EXPECT_EQ (a.state().slotLayout.types[slot], b.state().slotLayout.types[slot]) << "slot " << slot;
            EXPECT_EQ (a.state().slotLayout.noteOffsets[slot], b.state().slotLayout.noteOffsets[slot]) << "slot " << slot;
        }

        for (int i = 0; i < kNumParameters; ++i)
            ASSERT_EQ (bitsOf (a.state().parameters[i]), bitsOf (b.state().parameters[i])) << "parameter " << i;

        EXPECT_EQ (a.state().sequencerMode.load(), b.state().sequencerMode.load());
        EXPECT_EQ (a.state().sequencerShuffle.load(), b.state().sequencerShuffle.load());

        for (int n = 0; n < kNumStepEntries; ++n)
        {
            ASSERT_EQ (a.state().sequencerSteps.entries[n].trigger.load(), b.state().sequencerSteps.entries[n].trigger.load()) << "entry " << n;
            ASSERT_EQ (a.state().sequencerSteps.entries[n].open.load(), b.state().sequencerSteps.entries[n].open.load()) << "entry " << n;
        }

        const auto synthA = a.getSynthesizer(), synthB = b.getSynthesizer();
        ASSERT_TRUE (synthA != nullptr && synthB != nullptr);

        for (int slot = 0; slot < kNumSlots; ++slot)
        {
            EXPECT_EQ ((*synthA->getInstrumentBuffers())[(size_t) slot].group.load(),
                       (*synthB->getInstrumentBuffers())[(size_t) slot].group.load()) << "slot " << slot;

            const auto playerA = synthA->getDrumSlot (slot).getThumpPlayer();
            const auto playerB = synthB->getDrumSlot (slot).getThumpPlayer();
            // Two slots that both lack a thump player count as equal; one with and one without do
            // not.
            ASSERT_EQ (playerA != nullptr, playerB != nullptr) << "slot " << slot;

            if (playerA != nullptr)
            {
                EXPECT_EQ (playerA->getThumpData().getName(), playerB->getThumpData().getName()) << "slot " << slot;
                EXPECT_EQ (playerA->getThumpData().path, playerB->getThumpData().path) << "slot " << slot;
            }
        }
    }

    // The prologue of most writer and reader tests: an instance of the
    // plug-in and an engine stand-in to write it with or read into.
    class StateDocumentFixture : public ::testing::Test
    {
    protected:
        // The host must be declared before the processor reference, because members are
        // initialised in the order of their declaration and the reference is taken from the host.
        TestHost host;
        QuonTymbaAudioProcessor& processor = host.tymba();
        FakeEngine engine;
    };
}

using namespace statetest;

// Empty classes, so that writer and reader tests get suites of their own. GoogleTest does not let
// TEST and TEST_F share a suite name, hence the separate Cases suites for tests that build their
// own hosts.
class StateWriter : public StateDocumentFixture {};
class StateReader : public StateDocumentFixture {};
