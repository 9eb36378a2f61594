// Loads a built VST3 or LV2 bundle through JUCE's own plug-in hosting, as a
// real host would, and checks what the host sees: identity, buses, parameters
// with their order, defaults and values, programs and a rendered block, then
// puts it through the host-torture checks. Exits non-zero when anything did
// not match.

#include "BundleTorture.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include "testhost/MessagePump.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
int failures = 0;
constexpr int kOwnParameters = 2048;

void check (bool ok, const juce::String& what)
{
    std::printf ("%s %s\n", ok ? "ok  " : "FAIL", what.toRawUTF8());
    if (! ok)
        ++failures;
}

template <typename A, typename B>
void checkEqual (const A& actual, const B& expected, const juce::String& what)
{
    check (actual == expected, what + ": got '" + juce::String (actual) + "', want '" + juce::String (expected) + "'");
}


bool isWrappersOwn (const juce::AudioProcessorParameter& parameter)
{
    const auto name = parameter.getName (100);
    return name.startsWith ("MIDI CC") || name == "Bypass" || name == "Program";
}

std::vector<juce::AudioProcessorParameter*> ownParametersOf (juce::AudioPluginInstance& instance)
{
    std::vector<juce::AudioProcessorParameter*> own;

    for (auto* parameter : instance.getParameters())
        if (! isWrappersOwn (*parameter))
            own.push_back (parameter);

    return own;
}

// JUCE's VST3 host keeps the plug-in's own chunk, followed by the wrapper's
// private data, in the base64 text of the state's "IComponent" element.
juce::MemoryBlock componentStateOf (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock component;

    if (auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* element = head->getChildByName ("IComponent"))
            component.fromBase64Encoding (element->getAllSubText());

    return component;
}

juce::MemoryBlock withComponentState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& component)
{
    juce::MemoryBlock result;

    if (auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* element = head->getChildByName ("IComponent"))
        {
            element->deleteAllTextElements();
            element->addTextElement (component.toBase64Encoding());
            juce::AudioProcessor::copyXmlToBinary (*head, result);
        }

    return result;
}

// The document inside a component state: the text from its declaration to
// the root's end tag, and the bytes after it.
struct Document
{
    juce::String text;
    juce::MemoryBlock tail;
};

Document documentIn (const juce::MemoryBlock& component)
{
    const auto bytes = std::string (static_cast<const char*> (component.getData()), component.getSize());
    const auto end = bytes.find ("</Tymba>");

    if (end == std::string::npos)
        return {};

    const auto length = end + std::strlen ("</Tymba>");
    Document document;
    document.text = juce::String::fromUTF8 (bytes.data(), (int) length);
    document.tail.append (bytes.data() + length, bytes.size() - length);
    return document;
}

// The parameter values the engine holds, as its state document carries them.
std::vector<double> engineValues (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);
    std::vector<double> values;

    if (auto root = juce::XmlDocument::parse (documentIn (componentStateOf (hostState)).text))
        for (int i = 0; i < kOwnParameters; ++i)
            values.push_back (root->getDoubleAttribute ("param_" + juce::String (i), -1.0));

    return values;
}

// Pumps the message loop until every parameter the host reads equals the
// engine's value (bounded), and reports the mismatches that remain.
void checkHostSeesTheEngine (juce::AudioPluginInstance& instance, const juce::String& when)
{
    int stale = -1, firstStale = -1;

    const auto compare = [&]
    {
        const auto engine = engineValues (instance);
        const auto parameters = ownParametersOf (instance);
        stale = 0;
        firstStale = -1;

        if ((int) engine.size() != kOwnParameters || (int) parameters.size() != kOwnParameters)
            return false;

        for (int i = 0; i < kOwnParameters; ++i)
        {
            if (parameters[i]->getValue() != (float) engine[(size_t) i])
            {
                if (firstStale < 0)
                    firstStale = i;

                ++stale;
            }
        }

        return stale == 0;
    };

    pumpMessagesUntil (compare, 5000);
    check (stale == 0, "after " + when + " the host reads what the engine plays (" + juce::String (stale)
                           + " stale, first " + juce::String (firstStale) + ")");
}

int run (const juce::String& formatName, const juce::String& location)
{
    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();

    juce::AudioPluginFormat* format = nullptr;
    for (auto* f : formats.getFormats())
        if (f->getName() == formatName)
            format = f;

    check (format != nullptr, "the host knows the format " + formatName);
    if (format == nullptr)
        return 1;

    juce::OwnedArray<juce::PluginDescription> found;
    auto identifier = location;

    if (formatName == "LV2")
    {
        // LV2 hosts find plug-ins by URI on their search path, not by file.
        format->searchPathsForPlugins (juce::FileSearchPath (juce::File (location).getParentDirectory().getFullPathName()), false, false);
        identifier = "https://quonaudio.invalid/lv2/quontymba2";
    }

    format->findAllTypesForFile (found, identifier);
    check (found.size() == 1, "one plug-in in " + location + " (found " + juce::String (found.size()) + ")");
    if (found.isEmpty())
        return 1;

    const auto& description = *found[0];
    checkEqual (description.name, juce::String ("QuonTymba2"), "name");
    checkEqual (description.manufacturerName, juce::String ("QuonAudio"), "vendor");
    check (description.isInstrument, "an instrument");
    // LV2 descriptions carry no version string.
    if (formatName == "VST3")
        checkEqual (description.version, juce::String ("2.3.0"), "version");

    juce::String error;
    auto instance = formats.createPluginInstance (description, 44100.0, 512, error);
    check (instance != nullptr, "instance created " + error);
    if (instance == nullptr)
        return 1;

    check (instance->acceptsMidi(), "MIDI in");
    check (! instance->producesMidi(), "no MIDI out");
    checkEqual (instance->getTotalNumInputChannels(), 0, "input channels");
    checkEqual (instance->getBusCount (false), 16, "output buses");
    checkEqual (instance->getTotalNumOutputChannels(), 32, "output channels with every bus on");

    const juce::StringArray busNames { "Main stereo bus", "group 1", "group 2", "drum 1", "drum 2", "drum 3",
                                       "drum 4", "drum 5", "drum 6", "drum 7", "drum 8", "drum 9", "drum 10",
                                       "disabled1", "disabled2", "disabled3" };
    // LV2 describes ports, not named buses, so JUCE's LV2 host invents its own bus names.
    if (formatName == "VST3")
        for (int bus = 0; bus < juce::jmin (16, instance->getBusCount (false)); ++bus)
            checkEqual (instance->getBus (false, bus)->getName(), busNames[bus], "bus " + juce::String (bus));

    // Hosts also see the wrappers' own parameters (MIDI controllers and
    // bypass for VST3, bypass for LV2); ours keep their order among them.
    const auto parameters = ownParametersOf (*instance);
    checkEqual ((int) parameters.size(), kOwnParameters, "parameters");

    juce::StringArray names;
    for (auto* parameter : parameters)
        names.add (parameter->getName (100));

    for (const auto* expected : { "1.kick start pitch", "4.hihat open decay", "group 1 3", "param15_1", "empty param" })
        check (names.contains (expected), juce::String ("a parameter named ") + expected);

    // Both formats list the parameters in index order: LV2 hosts order them
    // by their ids, which sort in index order.
    if ((int) parameters.size() == kOwnParameters)
    {
        checkEqual (parameters[0]->getName (100), juce::String ("1.kick start pitch"), "parameter 0");
        checkEqual (parameters[1]->getName (100), juce::String ("1.kick end pitch"), "parameter 1");
        checkEqual (parameters[10]->getName (100), juce::String ("1.kick thump length"), "parameter 10");
        checkEqual (parameters[150]->getName (100), juce::String ("4.hihat open decay"), "parameter 150");
        checkEqual (parameters[1003]->getName (100), juce::String ("group 1 3"), "parameter 1003");
        checkEqual (parameters[2047]->getName (100), juce::String ("empty param"), "parameter 2047");

        // A host's reset goes to the default kit's sound: the kicks' own
        // values in their slots, the construction values elsewhere.
        const auto hasDefault = [&] (int index, float expected)
        {
            const auto actual = parameters[index]->getDefaultValue();
            check (std::abs (actual - expected) < 1.0e-6f, "default of parameter " + juce::String (index) + ": got "
                                                              + juce::String (actual) + ", want " + juce::String (expected));
        };

        hasDefault (0, 0.35f);
        hasDefault (1, 0.2f);
        hasDefault (2 * 50 + 2, 0.3f);
        hasDefault (39, 0.01f);
        hasDefault (1000, 0.05f);
        hasDefault (2047, 0.5f);
    }

    if (formatName == "LV2" && (int) parameters.size() == kOwnParameters)
    {
        const auto* first = dynamic_cast<const juce::HostedAudioProcessorParameter*> (parameters[0]);
        const auto* last = dynamic_cast<const juce::HostedAudioProcessorParameter*> (parameters[kOwnParameters - 1]);
        check (first != nullptr && first->getParameterID().endsWith ("p0000"), "LV2 id of parameter 0 ends in p0000");
        check (last != nullptr && last->getParameterID().endsWith ("p2047"), "LV2 id of parameter 2047 ends in p2047");
    }

    // LV2 hosts format values themselves.
    if (formatName == "VST3" && (int) parameters.size() == kOwnParameters)
    {
        checkEqual (parameters[2047]->getCurrentValueAsText(), juce::String ("0.5000"), "text of parameter 2047");
        check (! parameters[12]->isAutomatable() && parameters[11]->isAutomatable(), "automatable flags");
    }

    // One program; VST3 does not list a program list of one.
    check (instance->getNumPrograms() <= 1, "at most one program");

    instance->prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> buffer (instance->getTotalNumOutputChannels(), 512);
    juce::MidiBuffer midi;
    // Note 24 is the first note of slot 0, a kick in the default layout.
    midi.addEvent (juce::MidiMessage::noteOn (1, 24, 1.0f), 10);
    bool finite = true, withinFullScale = true;
    float mainPeak = 0.0f;

    for (int block = 0; block < 20; ++block)
    {
        buffer.clear();
        instance->processBlock (buffer, midi);
        midi.clear();

        for (int c = 0; c < buffer.getNumChannels(); ++c)
        {
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const float sample = buffer.getSample (c, i);
                finite = finite && std::isfinite (sample);

                // Only the main pair goes through the output limiter.
                if (c < 2)
                {
                    withinFullScale = withinFullScale && std::abs (sample) <= 1.0f;
                    mainPeak = juce::jmax (mainPeak, std::abs (sample));
                }
            }
        }
    }

    check (finite, "rendered blocks are finite on every channel");
    check (withinFullScale, "the main pair stays within full scale");
    check (mainPeak > 0.01f, "a note is heard on the main pair (peak " + juce::String (mainPeak) + ")");

    // The engine writes values behind the host's back when it builds the
    // slots and when a state arrives; the host must learn each of them.
    if (formatName == "VST3")
    {
        checkHostSeesTheEngine (*instance, "the first prepare");

        juce::MemoryBlock hostState;
        instance->getStateInformation (hostState);
        auto document = documentIn (componentStateOf (hostState));
        auto root = juce::XmlDocument::parse (document.text);
        check (root != nullptr, "the component state holds the document");

        if (root != nullptr)
        {
            // Slot 3 becomes a kick and a few values change.
            root->setAttribute ("drum_slot_3_type", 0);
            root->setAttribute ("param_0", 0.125);
            root->setAttribute ("param_777", 0.625);
            root->setAttribute ("param_1000", 0.75);

            const auto text = root->toString();
            juce::MemoryBlock component (text.toRawUTF8(), text.getNumBytesAsUTF8());
            component.append (document.tail.getData(), document.tail.getSize());
            const auto changed = withComponentState (hostState, component);
            instance->setStateInformation (changed.getData(), (int) changed.getSize());

            const auto engine = engineValues (*instance);
            check (engine.size() == (size_t) kOwnParameters && engine[777] == 0.625, "the changed state is loaded");
            checkHostSeesTheEngine (*instance, "a state load");
        }
    }

    juce::MemoryBlock state;
    instance->getStateInformation (state);
    instance->setStateInformation (state.getData(), (int) state.getSize());
    instance->releaseResources();

    tortureBundle (*instance,
                   [&] { juce::String ignored; return formats.createPluginInstance (description, 44100.0, 512, ignored); },
                   check);
    instance.reset();

    std::printf ("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s VST3|LV2 <bundle>\n", argv[0]);
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    return run (argv[1], juce::File (juce::String (argv[2])).getFullPathName());
}
