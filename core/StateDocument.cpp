/*
 * Turns the plug-in's state into an XML document with a "Tymba" root and applies such a document
 * back to the processor and the engine. The writer collects all root attributes first, then makes
 * the root in one go and hangs the curves and the steps under it as children. The reader refuses
 * unsuitable text before it changes anything, then indexes attributes and children by name. It
 * restores slot types first, since they decide which content is read for each slot, then
 * parameters, slot content, groups and the sequencer. Writer and reader must agree on every name,
 * as nothing else links them.
 */
#include "core/StateDocument.h"

#include "core/EventBus.h"
#include "core/OutsidePaths.h"
#include "core/PluginProcessor.h"
#include "core/StateText.h"

#include <juce_audio_formats/juce_audio_formats.h>


#include <unordered_map>
#include <vector>

namespace
{
    // indexedName ("drum_slot_", 3, "_type") gives "drum_slot_3_type". The slot number is
    // zero-based and not padded.
    std::string indexedName (const char* prefix, int slot, const char* suffix = "")
    {
        return prefix + std::to_string (slot) + suffix;
    }

    // The writer and the reader both take the name from here, so the two cannot drift apart. Other
    // types give an empty name, and callers ask only for these three.
    std::string grainAttribute (int type, int slot)
    {
        switch (type)
        {
            case kHiHat:  return indexedName ("param_thump_name_hihat_", slot);
            case kSnare:  return indexedName ("param_thump_name_snare_", slot);
            case kCymbal: return indexedName ("param_thump_name_cymbal_", slot);
            default:      return {};
        }
    }

    // The root's attributes in the order in which they are first set. The
    // framework's setAttribute looks for an existing name along the whole
    // list, which for two thousand attributes costs more than all the rest of
    // the writer; the element is made in one pass by the framework's parser
    // instead, from text in its writer's escaping.
    class RootAttributes
    {
    public:
        void set (const std::string& name, const juce::String& value)
        {
            // For a known name emplace changes nothing and returns the old position, so a second
            // set replaces the value in place and the attribute keeps its first place in the
            // order.
            const auto [it, added] = positions.emplace (name, entries.size());

            if (added)
                entries.emplace_back (name, value);
            else
                entries[it->second].second = value;
        }

        void set (const std::string& name, int value) { set (name, juce::String (value)); }

        std::unique_ptr<juce::XmlElement> createElement (const char* tag) const
        {
            juce::MemoryOutputStream text;
            text << "<" << tag;

            for (const auto& [name, value] : entries)
            {
                // Only the value is escaped. Names go in as they are, so they must be plain XML
                // names, as the fixed prefixes and numbers used here are.
                text << " " << name.c_str() << "=\"";
                appendEscapedStateText (text, value);
                text << "\"";
            }

            text << "/>";

            // The parsed element is taken only if it carries every entry. A failed parse or a
            // differing count falls through to the slower build below, so no attribute is dropped
            // silently.
            if (auto element = juce::XmlDocument::parse (text.toUTF8()))
                if (element->getNumAttributes() == (int) entries.size())
                    return element;

            auto element = std::make_unique<juce::XmlElement> (tag);

            for (const auto& [name, value] : entries)
                element->setAttribute (juce::Identifier (name.c_str()), value);

            return element;
        }

    private:
        // Entries are never removed or reordered, which keeps the indices held in positions valid.
        std::vector<std::pair<std::string, juce::String>> entries;
        std::unordered_map<std::string, size_t> positions;
    };

    // The root's attributes by name, from the text check's single pass. The
    // first of two equal names wins, as in the framework's own lookup.
    class AttributeIndex
    {
    public:
        explicit AttributeIndex (StateAttributes attributes)
        {
            values.reserve (attributes.size());

            // emplace ignores a name that is already there, which is what makes the first of two
            // equal names win. Assigning through operator[] would turn that round.
            for (auto& [name, value] : attributes)
                values.emplace (std::move (name), std::move (value));
        }

        // Null means the attribute is missing, while an empty string means it is there without
        // text. The pointer belongs to the index and lasts as long as it does.
        const std::string* find (const std::string& name) const
        {
            const auto it = values.find (name);
            return it != values.end() ? &it->second : nullptr;
        }

        bool has (const std::string& name) const { return find (name) != nullptr; }

        // Missing and empty look the same here; a caller that must tell them apart uses find.
        std::string text (const std::string& name) const
        {
            const auto* value = find (name);
            return value != nullptr ? *value : std::string();
        }

        // The fallback covers a missing attribute only. One that is present goes through
        // parseStateInteger whatever its text.
        int integer (const std::string& name, int missing) const
        {
            const auto* value = find (name);
            return value != nullptr ? parseStateInteger (*value) : missing;
        }

    private:
        std::unordered_map<std::string, std::string> values;
    };

    // The root's children by exact tag name (the framework's lookup ignores
    // case), first one first.
    class ChildIndex
    {
    public:
        explicit ChildIndex (const juce::XmlElement& element)
        {
            // The map borrows pointers into the element, so the parsed root has to outlive this
            // index. As in AttributeIndex, emplace keeps the first of equal names.
            for (const auto* child : element.getChildIterator())
                if (! child->isTextElement())
                    children.emplace (child->getTagName().toStdString(), child);
        }

        const juce::XmlElement* find (const std::string& name) const
        {
            const auto it = children.find (name);
            return it != children.end() ? it->second : nullptr;
        }

    private:
        std::unordered_map<std::string, const juce::XmlElement*> children;
    };

    // Writes up to two attributes for a sample slot: the audio as Base64 and the path it came
    // from. They are independent, so a sample that cannot be embedded still leaves its path in the
    // document.
    void writeSampleAttributes (RootAttributes& root, StateEngine& engine, int slot)
    {
        juce::MemoryBlock data;
        std::string path;

        if (! engine.getSample (slot, data, path))
            return;

        // Only WAV data that the sample player can play is embedded, and a file is
        // read only when it is such data: a document must never carry the bytes
        // of whatever file a path points at.
        juce::MemoryBlock embedded;

        // Data held in memory takes precedence. The file is consulted only when there is none, not
        // when the data in memory turns out to be unsuitable.
        if (data.getSize() > 0)
        {
            if (isEmbeddableWav (data.getData(), data.getSize()))
                embedded = std::move (data);
        }
        else if (! path.empty())
        {
            // The result can be ignored because embedded is filled only on success; otherwise it
            // stays empty and only the path is written.
            readEmbeddableWavFile (path, embedded);
        }

        if (embedded.getSize() > 0)
            root.set (indexedName ("param_thump_data_sample_", slot),
                      juce::Base64::toBase64 (embedded.getData(), embedded.getSize()));

        if (! path.empty())
            root.set (indexedName ("param_thump_path_sample_", slot), juce::String (path));
    }

    // A curve element waits for the root, which is made after all attributes.
    struct PendingCurve
    {
        StateCurveArea area;
        int slot;
        // Kept as a bare pointer until the root exists, so callers must pass a string literal or
        // something else that lives as long.
        const char* baseName;
    };

    void collectCurve (std::vector<PendingCurve>& curves, StateEngine& engine, int slot, StateCurveKind kind, const char* baseName)
    {
        PendingCurve curve { {}, slot, baseName };

        // The engine's false means the slot has no such curve to give, and then no element is
        // written for it.
        if (engine.getCurve (slot, kind, curve.area))
            curves.push_back (curve);
    }

    // The base name ends in an underscore here but not in the writer, where writeCurveElement adds
    // it: both arrive at "ampSplineEnvelopeElement_4" for slot 4. Without the element the engine's
    // curve is left alone.
    void readCurve (const ChildIndex& children, StateEngine& engine, int slot, StateCurveKind kind, const char* baseName)
    {
        if (const auto* element = children.find (indexedName (baseName, slot)))
        {
            StateCurveArea area {};
            readCurveElement (*element, area);
            engine.setCurve (slot, kind, area);
        }
    }

    void readKick (QuonTymbaAudioProcessor& processor, StateEngine& engine, const AttributeIndex& attributes, int slot)
    {
        const auto name = attributes.text (indexedName ("param_thump_name_", slot));
        const auto path = attributes.text (indexedName ("param_thump_path_", slot));
        const auto remembered = attributes.text ("lastOpenedThumpFileOrDir");

        // An empty or unsuitable path leaves the remembered one as it is, so a document from
        // another machine does not wipe it.
        if (! remembered.empty() && isOutsideFileOrFolder (remembered))
            processor.lastOpenedThumpFileOrDir = remembered;

        // Only a user file thump has a path. Its name is the file's name and is
        // not in the library, so the file itself restores it; an embedded
        // thump is found by name.
        if (engine.hasThumpPlayer (slot))
        {
            // A path that fails the check falls back to the name, and with neither the slot keeps
            // the thump it has.
            if (! path.empty() && isOutsideRegularFile (path))
                engine.setThumpFromFile (slot, path);
            else if (! name.empty())
                engine.setThumpByName (slot, name);
        }

        processor.parametersChanged (-1);

        if (auto aggregator = processor.getEventAggregator())
        {
            aggregator->publishGuarded (kEventRefreshGui, 1, false);
            aggregator->publishGuarded (kEventStateLoaded, 0, false);
        }
    }

    void readSample (const ChildIndex& children, StateEngine& engine, const AttributeIndex& attributes, int slot)
    {
        if (! engine.hasSamplePlayer (slot))
            return;

        const auto* dataText = attributes.find (indexedName ("param_thump_data_sample_", slot));
        const auto path = attributes.text (indexedName ("param_thump_path_sample_", slot));

        // Embedded audio wins over the path, so a project still plays where the original file does
        // not exist.
        if (dataText != nullptr && ! dataText->empty())
        {
            juce::MemoryOutputStream decoded (256);

            if (juce::Base64::convertFromBase64 (decoded, dataText->c_str()))
            {
                // The path goes along with the audio even if no such file exists here. Only the
                // folder below depends on the file being present.
                engine.setSample (slot, decoded.getMemoryBlock(), path);

                if (isOutsideRegularFile (path))
                    engine.setSampleFolderIfEmpty (slot, juce::File (path).getParentDirectory().getFullPathName().toStdString());
            }
        }
        else if (! path.empty())
        {
            if (isOutsideRegularFile (path))
                engine.loadSampleFile (slot, path);
        }

        // Read after the sample and independently of it, so the curve is restored even when no
        // audio was.
        readCurve (children, engine, slot, StateCurveKind::sampleAmplitude, "sampleSplineEnvelopeElement_");
    }

    // Restores the steps from the child element if there is one, otherwise from root attributes.
    // With neither form in the document the current steps stay.
    void readSteps (QuonTymbaAudioProcessor& processor, const ChildIndex& children, const AttributeIndex& attributes)
    {
        auto& steps = processor.sequencerSteps;

        if (const auto* stepData = children.find ("sequencerDataElement"))
        {
            // The document lists only steps that are on, so everything else has to be cleared
            // first or old steps would show through.
            steps.clear();

            for (const auto* child : stepData->getChildIterator())
            {
                const auto& tag = child->getTagName();
                // The number is the flat entry index: "sequencerData_trig_163" is pattern 1, step
                // 0, slot 3, as 1 * 160 + 0 * 10 + 3. It indexes the array directly, hence the
                // limit of 1919.
                const int n = parseStateIndexSuffix (viewOfStateText (tag), kNumStepEntries - 1);

                if (n < 0)
                    continue;

                if (tag.contains ("trig"))
                    steps.entries[n].trigger = 1;
                else if (tag.contains ("open"))
                    steps.entries[n].open = 1;
            }

            return;
        }

        // The older form kept every step as attributes of the root.
        if (! attributes.has ("sequencerData_trig_1"))
            return;

        for (int n = 0; n < kNumStepEntries; ++n)
        {
            const auto* trigger = attributes.find (indexedName ("sequencerData_trig_", n));

            if (trigger == nullptr)
                continue;

            const auto* open = attributes.find (indexedName ("sequencerData_open_", n));
            steps.entries[n].trigger = parseStateBool (*trigger) ? 1 : 0;
            steps.entries[n].open = open != nullptr && parseStateBool (*open) ? 1 : 0;
        }
    }
}

// Adds one curve as a child of parent. Zero points are left out because the reader starts from
// zeros; a curve of zeros still gets its empty element, so it reads back as zeros and not as
// missing.
void writeCurveElement (const StateCurveArea& area, int slot, const std::string& baseName, juce::XmlElement* parent)
{
    auto* element = new juce::XmlElement (juce::String (baseName) + "_" + juce::String (slot));

    for (int i = 0; i < kStateCurveSize; ++i)
    {
        if (area[(size_t) i] == 0.0)
            continue;

        auto* point = element->createNewChildElement ("splineData_" + juce::String (i));
        point->setAttribute ("value", juce::String (formatStateReal (area[(size_t) i])));
    }

    // The parent takes ownership of the element, which is why it is made with a bare new and never
    // deleted here.
    parent->addChildElement (element);
}

void readCurveElement (const juce::XmlElement& element, StateCurveArea& area)
{
    // Points absent from the document are zeros by agreement with the writer, so whatever the
    // caller's area held must go first.
    area.fill (0.0);

    for (const auto* child : element.getChildIterator())
    {
        const int index = parseStateIndexSuffix (viewOfStateText (child->getTagName()), kStateCurveSize - 1);

        if (index >= 0)
            area[(size_t) index] = parseStateReal (viewOfStateText (child->getStringAttribute ("value")));
    }
}

void writeStateDocument (QuonTymbaAudioProcessor& processor, StateEngine& engine, juce::MemoryBlock& destData)
{
    RootAttributes root;
    std::vector<PendingCurve> curves;
    auto& layout = processor.slotLayout;

    layout.updateNoteOffsets();

    root.set ("data_version", 1);

    // Each value is read whole, but the set is no snapshot: automation may change a later
    // parameter while earlier ones are being written.
    for (int i = 0; i < kNumParameters; ++i)
        root.set ("param_" + std::to_string (i), juce::String (formatStateReal (processor.parameters[i].load())));

    for (int slot = 0; slot < kNumPlayableSlots; ++slot)
    {
        const int type = layout.types[slot];
        root.set (indexedName ("drum_slot_", slot, "_type"), type);

        // Only what belongs to the slot's current type is written, and the reader picks its
        // attributes by the same type.
        switch (type)
        {
            case kKick:
            {
                std::string name, path;

                if (engine.getThump (slot, name, path))
                {
                    root.set (indexedName ("param_thump_name_", slot), juce::String (name));
                    root.set (indexedName ("param_thump_path_", slot), juce::String (path));

                    const auto& remembered = processor.lastOpenedThumpFileOrDir;
                    root.set ("lastOpenedThumpFileOrDir",
                              juce::String (! path.empty() && ! remembered.empty() ? remembered : std::string()));
                }
                break;
            }

            case kHiHat:
            case kSnare:
            case kCymbal:
            {
                std::string name;

                // With no name to store the attribute is left out, and the reader then keeps the
                // grain its slot has.
                if (engine.getGrainName (slot, name))
                    root.set (grainAttribute (type, slot), juce::String (name));
                break;
            }

            case kSample:
                writeSampleAttributes (root, engine, slot);
                collectCurve (curves, engine, slot, StateCurveKind::sampleAmplitude, "sampleSplineEnvelopeElement");
                break;

            case kMorvi:
                collectCurve (curves, engine, slot, StateCurveKind::morviAmplitude, "ampSplineEnvelopeElement");
                collectCurve (curves, engine, slot, StateCurveKind::morviPitch, "pitchSplineEnvelopeElement");
                break;

            default:
                break;
        }
    }

    // Groups cover all 12 slots, not just the 10 playable ones. A slot without a group to report
    // gets no attribute and reads back as group 0.
    for (int slot = 0; slot < kNumSlots; ++slot)
    {
        int group = 0;

        if (engine.getGroup (slot, group))
            root.set (indexedName ("instrument_buffer_to_group_", slot), group);
    }

    root.set ("sequencerMode", processor.sequencerMode.load() ? 1 : 0);
    root.set ("sequencerShuffle", juce::String (formatStateReal ((double) processor.sequencerShuffle.load())));

    // All attributes must be set by now, since the element is a finished copy and later calls to
    // root.set would not reach it.
    auto element = root.createElement ("Tymba");

    for (const auto& curve : curves)
        writeCurveElement (curve.area, curve.slot, curve.baseName, element.get());

    auto* stepData = element->createNewChildElement ("sequencerDataElement");

    for (int n = 0; n < kNumStepEntries; ++n)
    {
        const auto& entry = processor.sequencerSteps.entries[n];

        // A step that is off is not stored, and neither is its open flag. The reader goes by the
        // tag alone; the "y" inside is not looked at.
        if (entry.trigger.load() == 0)
            continue;

        stepData->createNewChildElement ("sequencerData_trig_" + juce::String (n))->addTextElement ("y");

        if (entry.open.load() != 0)
            stepData->createNewChildElement ("sequencerData_open_" + juce::String (n))->addTextElement ("y");
    }

    const auto text = element->toString();
    // The byte count leaves out the terminating zero, so the block holds the text alone and a
    // reader must go by its size.
    destData.replaceAll (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// Returns false for data it refuses, and up to that point neither the processor nor the engine has
// been touched. Once the slot types are being restored there is no way back: bad single values are
// skipped or replaced and the rest is applied.
bool readStateDocument (QuonTymbaAudioProcessor& processor, StateEngine& engine, const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return false;

    const auto text = decodeStateText (data, (size_t) sizeInBytes);
    StateAttributes rootAttributes;

    // This check has to come before the parse below, because the framework's XML reader must not
    // see damaged text. It also collects the root's attributes on the way.
    if (! isAcceptableStateText (text, &rootAttributes))
        return false;

    const auto root = juce::XmlDocument::parse (text);

    // A document of another program is not applied: its missing values would
    // reset every parameter to 0.
    if (root == nullptr || root->getTagName() != "Tymba")
        return false;

    const AttributeIndex attributes (std::move (rootAttributes));
    const ChildIndex children (*root);
    auto& layout = processor.slotLayout;
    bool typesChanged = false;

    for (int slot = 0; slot < kNumPlayableSlots; ++slot)
    {
        // A missing type counts as a kick, while a number outside 0 to 7 leaves the slot's type as
        // it is.
        const int type = attributes.integer (indexedName ("drum_slot_", slot, "_type"), kKick);

        if (type < kKick || type > kDummy || type == layout.types[slot])
            continue;

        layout.types[slot] = type;
        typesChanged = true;
    }

    layout.updateNoteOffsets();
    // The types reach the engine before the parameters do: a voice overwrites its own parameter
    // block when it is built, which would undo values restored earlier.
    engine.applySlotTypes();

    for (int i = 0; i < kNumParameters; ++i)
    {
        // Stored values take the normal write path. A missing one becomes 0, not the parameter's
        // default, and is stored straight into the array.
        if (const auto* value = attributes.find ("param_" + std::to_string (i)))
            processor.setParameterValue (i, parseStateReal (*value));
        else
            processor.parameters[i] = 0.0;
    }

    for (int slot = 0; slot < kNumPlayableSlots; ++slot)
    {
        // Taken from the layout and not from the document, so a slot whose stored type was refused
        // looks for the content of the type it kept.
        const int type = layout.types[slot];

        switch (type)
        {
            case kKick:
                readKick (processor, engine, attributes, slot);
                break;

            case kHiHat:
            case kSnare:
            case kCymbal:
            {
                // A missing name keeps the slot's grain: the buffer's lookup
                // would take an empty name as a match for its first thump.
                const auto name = attributes.text (grainAttribute (type, slot));

                if (! name.empty())
                    engine.setGrainByName (slot, name);
                break;
            }

            case kSample:
                readSample (children, engine, attributes, slot);
                break;

            case kMorvi:
                readCurve (children, engine, slot, StateCurveKind::morviAmplitude, "ampSplineEnvelopeElement_");
                readCurve (children, engine, slot, StateCurveKind::morviPitch, "pitchSplineEnvelopeElement_");
                break;

            default:
                break;
        }
    }

    for (int slot = 0; slot < kNumSlots; ++slot)
        engine.setGroup (slot, attributes.integer (indexedName ("instrument_buffer_to_group_", slot), 0));

    processor.sequencerMode = parseStateBool (attributes.text ("sequencerMode"));

    // The shuffle knob's range; the step player raises the amount to a power
    // and turns it into a sample count, which a stray value would overflow.
    processor.sequencerShuffle = (float) juce::jlimit (0.0, 1.0, parseStateReal (attributes.text ("sequencerShuffle")));

    readSteps (processor, children, attributes);

    // Parameter information is announced as changed only when a slot really got another type,
    // which spares the host a needless refresh.
    if (typesChanged)
        processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withParameterInfoChanged (true));

    // Kick slots have published this event already, but before the groups and steps were in. This
    // one follows the complete state and is sent even when no slot is a kick.
    if (auto aggregator = processor.getEventAggregator())
        aggregator->publishGuarded (kEventStateLoaded, 0, false);

    return true;
}

namespace
{
    std::unique_ptr<juce::AudioFormatReader> openWav (std::unique_ptr<juce::InputStream> stream)
    {
        juce::WavAudioFormat wav;
        // The reader takes over the stream, and the true makes the format delete it if the data is
        // no WAV, so release() leaks nothing either way.
        return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (stream.release(), true));
    }

    bool isPlayableLength (const juce::AudioFormatReader& reader)
    {
        // An empty file has nothing to play, and the upper limit bounds how much audio one slot
        // may put into a document.
        return reader.numChannels > 0 && reader.lengthInSamples > 0
                && reader.lengthInSamples <= kStateSampleFrameLimit;
    }
}

bool isEmbeddableWav (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return false;

    // The stream reads the caller's bytes without copying them, which is fine as the reader is
    // gone before this returns.
    const auto reader = openWav (std::make_unique<juce::MemoryInputStream> (data, size, false));
    return reader != nullptr && isPlayableLength (*reader);
}

// Loads a WAV file whole, but only after its header shows that it is playable and its size fits
// the audio it claims. On false, data is unchanged.
bool readEmbeddableWavFile (const std::string& path, juce::MemoryBlock& data)
{
    if (! isOutsideRegularFile (path))
        return false;

    const juce::File file (path);
    juce::int64 expectedBytes = 0;

    {
        // Only the header is needed at this stage, so an unsuitable file is turned down before its
        // bytes are loaded. The scope closes the stream before the file is opened again.
        auto stream = std::make_unique<juce::FileInputStream> (file);

        if (! stream->openedOk())
            return false;

        const auto reader = openWav (std::move (stream));

        if (reader == nullptr || ! isPlayableLength (*reader))
            return false;

        // Bits are rounded up to whole bytes, at least one. A second of 24-bit stereo at 44100 Hz
        // gives 44100 * 2 * 3 = 264600 bytes, so with the allowance the file may have 1313176. The
        // product is 64-bit so that long files do not overflow it.
        expectedBytes = reader->lengthInSamples * (juce::int64) reader->numChannels
                            * (juce::int64) juce::jmax (1, (int) (reader->bitsPerSample + 7) / 8);
    }

    // Room for the header and the usual metadata chunks, and no more.
    constexpr juce::int64 headerAllowance = 1 << 20;

    if (file.getSize() > expectedBytes + headerAllowance)
        return false;

    juce::MemoryBlock bytes;

    // The loaded bytes are checked again because the file may have changed since its header was
    // read, and these are the bytes that get embedded.
    if (! file.loadFileAsData (bytes) || ! isEmbeddableWav (bytes.getData(), bytes.getSize()))
        return false;

    data = std::move (bytes);
    return true;
}
