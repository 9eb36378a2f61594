/*
 * Turns the processor's state into XML text under a "Tymba" root and applies such text back.
 * Parameters, slot types, instrument fields, groups and sequencer settings are attributes of the
 * root; curves and steps are child elements. The writer gathers the attributes first, makes the
 * root from them in one go and only then hangs the children on it. The reader checks the text,
 * indexes attributes and children by name, and sets the slot types before the parameters and
 * instrument fields, since the type decides which instrument reads a slot. Both sides work on the
 * SharedState and the StateEngine, and instruments reach the document through DocumentWriter and
 * DocumentReader.
 */
#include "plugin/StateDocument.h"

#include "core/EventBus.h"
#include "core/StateText.h"
#include "engine/instruments/InstrumentRegistry.h"
#include "plugin/PluginProcessor.h"

#include <unordered_map>
#include <vector>

namespace
{
    // The root's attributes in the order in which they are first set. The
    // framework's setAttribute looks for an existing name along the whole
    // list, which for two thousand attributes costs more than all the rest of
    // the writer; the element is made in one pass by the framework's parser
    // instead, from text in its writer's escaping.
    class RootAttributes
    {
    public:
        // A name set twice keeps its first place and takes the later value: a=1, b=2, a=3 comes
        // out as a=3, b=2. The map holds indices into the list, which stay right because entries
        // are only appended.
        void set (const std::string& name, const juce::String& value)
        {
            const auto [it, added] = positions.emplace (name, entries.size());

            if (added)
                entries.emplace_back (name, value);
            else
                entries[it->second].second = value;
        }

        void set (const std::string& name, int value) { set (name, juce::String (value)); }

        // The tag and the names go into the text as they are and only the values are escaped, so
        // names must already be valid XML names.
        std::unique_ptr<juce::XmlElement> createElement (const char* tag) const
        {
            juce::MemoryOutputStream text;
            text << "<" << tag;

            for (const auto& [name, value] : entries)
            {
                text << " " << name.c_str() << "=\"";
                appendEscapedStateText (text, value);
                text << "\"";
            }

            text << "/>";

            // The attribute count is compared as well as the parse result, so an element that lost
            // an attribute on the way is not returned.
            if (auto element = juce::XmlDocument::parse (text.toUTF8()))
                if (element->getNumAttributes() == (int) entries.size())
                    return element;

            // The slow way, one setAttribute for each entry, still gives a complete element when
            // the parsed one was refused.
            auto element = std::make_unique<juce::XmlElement> (tag);

            for (const auto& [name, value] : entries)
                element->setAttribute (juce::Identifier (name.c_str()), value);

            return element;
        }

    private:
        std::vector<std::pair<std::string, juce::String>> entries;
        std::unordered_map<std::string, size_t> positions;
    };

    // The root's attributes by name, from the text check's single pass. The
    // first of two equal names wins, as in the framework's own lookup.
    class AttributeIndex
    {
    public:
        // Takes the list by value, so a caller that moves it in pays for no string copies; emplace
        // leaves an existing name alone, which is what makes the first one win.
        explicit AttributeIndex (StateAttributes attributes)
        {
            values.reserve (attributes.size());

            for (auto& [name, value] : attributes)
                values.emplace (std::move (name), std::move (value));
        }

        // The pointer leads into the map, which does not change after construction, so it holds as
        // long as the index does. Null means that the attribute is absent, not that it is empty.
        const std::string* find (const std::string& name) const
        {
            const auto it = values.find (name);
            return it != values.end() ? &it->second : nullptr;
        }

        bool has (const std::string& name) const { return find (name) != nullptr; }

        // An absent attribute and an empty one both give an empty string; use has or find where
        // the difference matters.
        std::string text (const std::string& name) const
        {
            const auto* value = find (name);
            return value != nullptr ? *value : std::string();
        }

        // The fallback is for an absent attribute only. One that is present goes through
        // parseStateInteger, whatever its text.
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
        // Keeps bare pointers to the children, so the element must outlive the index. Text nodes
        // are left out because they have no tag to be found by.
        explicit ChildIndex (const juce::XmlElement& element)
        {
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

    // The document's side of an instrument's fields while it is written.
    class DocumentWriter : public StateFieldWriter
    {
    public:
        DocumentWriter (SharedState& stateToWrite, StateEngine& engineToAsk, RootAttributes& rootToFill)
            : shared (stateToWrite), engineObjects (engineToAsk), root (rootToFill)
        {
        }

        StateEngine& engine() override { return engineObjects; }
        SharedState& state() override { return shared; }
        void setAttribute (const std::string& name, const juce::String& value) override { root.set (name, value); }

        // A curve element waits for the root, which is made after all attributes.
        void addCurve (const StateCurveArea& area, int slot, const char* baseName) override
        {
            // The base name is stored as a pointer, not copied, so its characters must stay valid
            // until writeCurves has run.
            curves.push_back ({ area, slot, baseName });
        }

        // To be called once, after the last instrument has written its fields: curves added later
        // would not reach the element, and a second call would write the curves again.
        void writeCurves (juce::XmlElement& element) const
        {
            for (const auto& curve : curves)
                writeCurveElement (curve.area, curve.slot, curve.baseName, &element);
        }

    private:
        struct PendingCurve
        {
            StateCurveArea area;
            int slot;
            const char* baseName;
        };

        SharedState& shared;
        StateEngine& engineObjects;
        RootAttributes& root;
        std::vector<PendingCurve> curves;
    };

    // The document's side of an instrument's fields while it is read.
    class DocumentReader : public StateFieldReader
    {
    public:
        DocumentReader (QuonTymbaAudioProcessor& processorToSet, StateEngine& engineToSet,
                        const AttributeIndex& rootAttributes, const ChildIndex& rootChildren)
            : processor (processorToSet), engineObjects (engineToSet), attributes (rootAttributes), children (rootChildren)
        {
        }

        StateEngine& engine() override { return engineObjects; }
        SharedState& state() override { return processor.state(); }
        const std::string* findAttribute (const std::string& name) const override { return attributes.find (name); }
        const juce::XmlElement* findChild (const std::string& tag) const override { return children.find (tag); }

        // The parameters are marked for re-reading before the events go out, so a listener acts
        // after the engine has been told. Without an aggregator the events are skipped, but the
        // engine is still told.
        void slotFieldsApplied() override
        {
            processor.parametersChanged (-1);

            if (auto aggregator = processor.getEventAggregator())
            {
                aggregator->publishGuarded (kEventRefreshGui, 1, false);
                aggregator->publishGuarded (kEventStateLoaded, 0, false);
            }
        }

    private:
        QuonTymbaAudioProcessor& processor;
        StateEngine& engineObjects;
        const AttributeIndex& attributes;
        const ChildIndex& children;
    };

    // Accepts two forms of the pattern and uses just one: if the child element exists, the root's
    // attributes are not looked at. With neither form present the steps stay as they were.
    void readSteps (QuonTymbaAudioProcessor& processor, const ChildIndex& children, const AttributeIndex& attributes)
    {
        auto& steps = processor.state().sequencerSteps;

        if (const auto* stepData = children.find ("sequencerDataElement"))
        {
            // The element names only the steps that are set, so the old pattern has to go first or
            // its steps would mix with the new ones.
            steps.clear();

            for (const auto* child : stepData->getChildIterator())
            {
                const auto& tag = child->getTagName();
                // The step number is the end of the tag: sequencerData_trig_5 gives 5 and sets
                // entries[5].trigger. The upper limit keeps the number inside the array, and a
                // negative result marks a tag without a usable index.
                const int n = parseStateIndexSuffix (viewOfStateText (tag), kNumStepEntries - 1);

                if (n < 0)
                    continue;

                // The tag alone switches the flag on; the text inside the element is not read.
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

        // Here both on and off are stored, so no clearing is needed: a step with a trigger
        // attribute is overwritten, and one without keeps its value.
        for (int n = 0; n < kNumStepEntries; ++n)
        {
            const auto* trigger = attributes.find (stateFieldName ("sequencerData_trig_", n));

            if (trigger == nullptr)
                continue;

            // Looked up only for a step that has a trigger attribute; a missing open attribute
            // counts as not open.
            const auto* open = attributes.find (stateFieldName ("sequencerData_open_", n));
            steps.entries[n].trigger = parseStateBool (*trigger) ? 1 : 0;
            steps.entries[n].open = open != nullptr && parseStateBool (*open) ? 1 : 0;
        }
    }
}

void writeStateDocument (QuonTymbaAudioProcessor& processor, StateEngine& engine, juce::MemoryBlock& destData)
{
    auto& shared = processor.state();
    auto& layout = shared.slotLayout;
    RootAttributes root;
    DocumentWriter fields (shared, engine, root);

    updateNoteOffsets (layout);

    root.set ("data_version", 1);

    for (int i = 0; i < kNumParameters; ++i)
        root.set ("param_" + std::to_string (i), juce::String (formatStateReal (shared.parameters[i].load())));

    for (int slot = 0; slot < kNumPlayableSlots; ++slot)
    {
        const int type = layout.types[slot];
        // The type is written even if no instrument is registered for it; such a slot merely adds
        // no fields of its own.
        root.set (stateFieldName ("drum_slot_", slot, "_type"), type);

        if (const auto* instrument = findInstrument (type))
            instrument->writeState (fields, slot);
    }

    for (int slot = 0; slot < kNumSlots; ++slot)
    {
        int group = 0;

        // A slot for which the engine reports no group gets no attribute, and the reader takes the
        // missing one as 0. This loop covers kNumSlots, not just the playable slots.
        if (engine.getGroup (slot, group))
            root.set (stateFieldName ("instrument_buffer_to_group_", slot), group);
    }

    root.set ("sequencerMode", shared.sequencerMode.load() ? 1 : 0);
    root.set ("sequencerShuffle", juce::String (formatStateReal ((double) shared.sequencerShuffle.load())));

    // The attributes must be complete here, because later calls to root.set would not change the
    // element already made.
    auto element = root.createElement ("Tymba");
    fields.writeCurves (*element);

    // Made even when no step is set: an empty element tells the reader to clear the pattern, while
    // a missing one would send it to the older attributes.
    auto* stepData = element->createNewChildElement ("sequencerDataElement");

    for (int n = 0; n < kNumStepEntries; ++n)
    {
        const auto& entry = shared.sequencerSteps.entries[n];

        // A step without a trigger is left out whole, so an open flag on its own is not saved.
        // With triggers on 3 and 7, and 7 open, the children are trig_3, trig_7 and open_7 after
        // their common prefix.
        if (entry.trigger.load() == 0)
            continue;

        stepData->createNewChildElement ("sequencerData_trig_" + juce::String (n))->addTextElement ("y");

        if (entry.open.load() != 0)
            stepData->createNewChildElement ("sequencerData_open_" + juce::String (n))->addTextElement ("y");
    }

    // The byte count excludes the terminating zero, so the chunk holds the text alone and its end
    // is known only from its size.
    const auto text = element->toString();
    destData.replaceAll (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

bool readStateDocument (QuonTymbaAudioProcessor& processor, StateEngine& engine, const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return false;

    const auto text = decodeStateText (data, (size_t) sizeInBytes);
    StateAttributes rootAttributes;

    // The check comes before the framework's parser sees the text and collects the root's
    // attributes in the same pass. Nothing in the processor may be touched until this and the tag
    // test below have passed, as a refused chunk must leave the state unchanged.
    if (! isAcceptableStateText (text, &rootAttributes))
        return false;

    const auto root = juce::XmlDocument::parse (text);

    // A document of another program is not applied: its missing values would
    // reset every parameter to 0.
    if (root == nullptr || root->getTagName() != "Tymba")
        return false;

    // The attributes come from the text check and the children from the parsed tree, so root has
    // to stay alive until the function ends.
    const AttributeIndex attributes (std::move (rootAttributes));
    const ChildIndex children (*root);
    auto& shared = processor.state();
    auto& layout = shared.slotLayout;
    bool typesChanged = false;

    for (int slot = 0; slot < kNumPlayableSlots; ++slot)
    {
        // A missing type reads as kKick, whereas a type with no registered instrument leaves the
        // slot with the one it has.
        const int type = attributes.integer (stateFieldName ("drum_slot_", slot, "_type"), kKick);

        if (findInstrument (type) == nullptr || type == layout.types[slot])
            continue;

        layout.types[slot] = type;
        typesChanged = true;
    }

    // Both work on the finished set of types, hence after the loop, and before the parameters and
    // instrument fields that are meant for those types.
    updateNoteOffsets (layout);
    engine.applySlotTypes();

    // Parameters are normalised: a value outside [0, 1] takes the nearer end
    // before anything reads it, and one that is not a finite number reads as
    // 0, as a missing one does.
    for (int i = 0; i < kNumParameters; ++i)
    {
        // For example, 1.7 is stored as 1 and -0.2 as 0.
        if (const auto* value = attributes.find ("param_" + std::to_string (i)))
            processor.setParameterValue (i, juce::jlimit (0.0, 1.0, parseStateReal (*value)));
        else
            shared.parameters[i] = 0.0;
    }

    DocumentReader fields (processor, engine, attributes, children);

    // The instrument is looked up from the layout, not from the document, so a slot whose stored
    // type was refused is read by the instrument it kept.
    for (int slot = 0; slot < kNumPlayableSlots; ++slot)
        if (const auto* instrument = findInstrument (layout.types[slot]))
            instrument->readState (fields, slot);

    // 0 feeds group 1 and anything else group 2; stored as one of the two.
    for (int slot = 0; slot < kNumSlots; ++slot)
        engine.setGroup (slot, attributes.integer (stateFieldName ("instrument_buffer_to_group_", slot), 0) != 0 ? 1 : 0);

    shared.sequencerMode = parseStateBool (attributes.text ("sequencerMode"));

    // The shuffle knob's range; the step player raises the amount to a power
    // and turns it into a sample count, which a stray value would overflow.
    shared.sequencerShuffle = (float) juce::jlimit (0.0, 1.0, parseStateReal (attributes.text ("sequencerShuffle")));

    readSteps (processor, children, attributes);

    // The host is asked to fetch the parameter information again only if a slot really changed its
    // type; a load that changes just values does not cause it.
    if (typesChanged)
        processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withParameterInfoChanged (true));

    // Published last, when slots, parameters, groups and steps are all in place, so that listeners
    // do not read a half-loaded state.
    if (auto aggregator = processor.getEventAggregator())
        aggregator->publishGuarded (kEventStateLoaded, 0, false);

    return true;
}

