#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

// The keys of the settings file and the values a reader takes when a key is
// missing or its stored value is unusable. The drawing switches have no
// default of their own: without the key, the process-wide flag stays as it is.
namespace SettingsKeys
{
    inline constexpr const char* guiSize = "gui_size";
    inline constexpr const char* colorSet = "color_set";
    inline constexpr const char* drawShadows = "draw_shadows";
    inline constexpr const char* thinLineKnobs = "thin_line_knobs";
    inline constexpr const char* knobSliderStyle = "knobSliderStyle";
    inline constexpr const char* knobVelocitySensitive = "knobVelocitySensitive";

    inline constexpr int defaultGuiSize = 100;
    inline constexpr int defaultColorSet = 7;
    inline constexpr int defaultKnobSliderStyle = 7;
    inline constexpr bool defaultKnobVelocitySensitive = false;
}

// This instance's front of the one settings file that every instance of the
// process shares; the first proxy opens it and the last one closes it. The
// message thread constructs and destroys proxies (with their processors) and
// receives the change callback; any thread may read and write through them.
// Every member takes settingsLock for its whole run, then the file's own lock.
//
// A stored value of one of the known keys that is not a whole number in the
// key's range (a damaged or hand-edited file) reads as missing: the caller's
// default, and containsKey is false for it.
class PropertyProxy : public juce::ChangeBroadcaster,
                      public juce::ChangeListener
{
public:
    PropertyProxy();
    ~PropertyProxy() override;

    // Stores the value and writes the file at once.
    void setValue (const juce::String& key, const juce::var& value);

    juce::String getValue (const juce::String& key, const juce::String& defaultValue) const;
    int getIntValue (const juce::String& key, int defaultValue) const;
    bool getBoolValue (const juce::String& key, bool defaultValue) const;
    bool containsKey (const juce::String& key) const;

    bool save();
    bool saveIfNeeded();
    bool reload();

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // ~/.config/Tymba/Tymba.settings (JUCE's user application-data folder).
    static juce::File getSettingsFile();
    static juce::PropertiesFile::Options settingsFileOptions();

    // For tests: the number of live proxies, and whether the shared file is open.
    static int getUserCount();
    static bool isFileOpen();

private:
    juce::PropertiesFile* file = nullptr;

    JUCE_DECLARE_NON_COPYABLE (PropertyProxy)
};
