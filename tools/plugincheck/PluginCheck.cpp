// Loads a built VST3 or LV2 bundle through JUCE's own plug-in hosting, as a
// real host would, and checks what the host sees: identity, buses, parameters,
// programs and a rendered block. Exits non-zero on the first mismatch.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <cstdio>

namespace
{
int failures = 0;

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

    // VST3 hosts also see the wrapper's own parameters (MIDI controllers,
    // bypass); ours come first.
    const auto& parameters = instance->getParameters();
    int own = 0;

    for (auto* parameter : parameters)
    {
        const auto name = parameter->getName (100);
        if (! name.startsWith ("MIDI CC") && name != "Bypass" && name != "Program")
            ++own;
    }

    checkEqual (own, 2048, "parameters");

    juce::StringArray names;
    for (auto* parameter : parameters)
        names.add (parameter->getName (100));

    for (const auto* expected : { "1.kick start pitch", "4.hihat open decay", "group 1 3", "param15_1", "empty param" })
        check (names.contains (expected), juce::String ("a parameter named ") + expected);

    // LV2 hosts order the parameters by their own rules and format values themselves.
    if (formatName == "VST3" && parameters.size() >= 2048)
    {
        checkEqual (parameters[0]->getName (100), juce::String ("1.kick start pitch"), "parameter 0");
        checkEqual (parameters[150]->getName (100), juce::String ("4.hihat open decay"), "parameter 150");
        checkEqual (parameters[1003]->getName (100), juce::String ("group 1 3"), "parameter 1003");
        checkEqual (parameters[2047]->getName (100), juce::String ("empty param"), "parameter 2047");
        checkEqual (parameters[2047]->getCurrentValueAsText(), juce::String ("0.5000"), "text of parameter 2047");
        check (std::abs (parameters[1000]->getDefaultValue() - 0.05f) < 1.0e-6f, "default of parameter 1000");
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

    juce::MemoryBlock state;
    instance->getStateInformation (state);
    instance->setStateInformation (state.getData(), (int) state.getSize());
    instance->releaseResources();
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
