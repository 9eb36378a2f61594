#include "core/PropertyProxy.h"

#include "core/ProcessWide.h"
#include "core/StateText.h"

#include <cstring>
#include <optional>
#include <unistd.h>

namespace
{
    // Guarded by settingsLock.
    juce::PropertiesFile* sharedSettingsFile = nullptr;
    int settingsUserCount = 0;

    // Serialises reading and writing the file between processes. JUCE keeps
    // the lock file in /var/tmp, shared by every user of the machine; a lock
    // file left there by another user could not be opened, and every read and
    // write of the settings would then fail. Each user gets a lock of their own.
    juce::InterProcessLock& propertyFileLock()
    {
        static juce::InterProcessLock lock ("propertyFileLock-" + juce::String ((juce::int64) getuid()));
        return lock;
    }

    // The framework's XML reader runs past its buffer on bytes that are not
    // UTF-8 and loops for ever on some damaged documents (a NUL byte or a
    // broken declaration inside an element), so only a file that is
    // well-formed text of the kind the settings store writes reaches it. Any
    // other is moved aside whole, beside the settings as "<name>.damaged",
    // and the defaults stand until the next write puts a whole file in its
    // place.
    void setAsideIfNotText (const juce::File& settings)
    {
        juce::MemoryBlock bytes;

        if (! settings.existsAsFile() || ! settings.loadFileAsData (bytes))
            return;

        const auto* text = static_cast<const char*> (bytes.getData());

        if (std::memchr (text, 0, bytes.getSize()) == nullptr
            && juce::CharPointer_UTF8::isValidString (text, (int) bytes.getSize())
            && isAcceptableStateText (juce::String::fromUTF8 (text, (int) bytes.getSize())))
            return;

        const auto aside = settings.getSiblingFile (settings.getFileName() + ".damaged");
        aside.deleteFile();

        if (! settings.moveFileTo (aside))
            settings.deleteFile();
    }

    struct KeyRange
    {
        const char* key;
        int minimum, maximum;
    };

    // What the menus can store. A value outside these came from elsewhere and
    // would index past the colour schemes or scale the editor to nothing.
    constexpr KeyRange knownKeys[] = {
        { SettingsKeys::guiSize, 25, 200 },
        { SettingsKeys::colorSet, 0, 8 },
        { SettingsKeys::drawShadows, 0, 1 },
        { SettingsKeys::thinLineKnobs, 0, 1 },
        { SettingsKeys::knobSliderStyle, 4, 7 },
        { SettingsKeys::knobVelocitySensitive, 0, 1 },
    };

    const KeyRange* findKnownKey (const juce::String& key)
    {
        for (const auto& known : knownKeys)
            if (key == known.key)
                return &known;

        return nullptr;
    }

    // A whole decimal number, optionally signed and padded with white space;
    // anything else (empty, fractions, words, overlong digit runs) is not.
    std::optional<int> parseWholeNumber (const juce::String& text)
    {
        const auto trimmed = text.trim();
        auto digits = trimmed.startsWithChar ('-') || trimmed.startsWithChar ('+') ? trimmed.substring (1) : trimmed;

        if (digits.isEmpty() || digits.length() > 9 || ! digits.containsOnly ("0123456789"))
            return std::nullopt;

        const auto value = digits.getIntValue();
        return trimmed.startsWithChar ('-') ? -value : value;
    }

    // The stored text of a key, or nothing when it is missing or, for a known
    // key, not a whole number in its range.
    std::optional<juce::String> usableValue (const juce::PropertiesFile& file, const juce::String& key)
    {
        const juce::ScopedLock fileLock (file.getLock());

        if (! file.containsKey (key))
            return std::nullopt;

        const auto text = file.getValue (key);

        if (const auto* known = findKnownKey (key))
        {
            const auto number = parseWholeNumber (text);

            if (! number.has_value() || *number < known->minimum || *number > known->maximum)
                return std::nullopt;
        }

        return text;
    }
}

PropertyProxy::PropertyProxy()
{
    const juce::ScopedLock sl (settingsLock);

    if (sharedSettingsFile == nullptr)
    {
        setAsideIfNotText (getSettingsFile());
        sharedSettingsFile = new juce::PropertiesFile (getSettingsFile(), settingsFileOptions());
    }

    file = sharedSettingsFile;
    ++settingsUserCount;
    file->addChangeListener (this);
}

PropertyProxy::~PropertyProxy()
{
    const juce::ScopedLock sl (settingsLock);

    file->removeChangeListener (this);
    file = nullptr;

    if (--settingsUserCount == 0)
    {
        // Deleting the file object writes any change not yet on disk.
        delete sharedSettingsFile;
        sharedSettingsFile = nullptr;
    }
}

juce::File PropertyProxy::getSettingsFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
               .getChildFile ("Tymba")
               .getChildFile ("Tymba.settings");
}

juce::PropertiesFile::Options PropertyProxy::settingsFileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Tymba";
    options.filenameSuffix = ".settings";
    options.folderName = "Tymba";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = &propertyFileLock();
    return options;
}

void PropertyProxy::setValue (const juce::String& key, const juce::var& value)
{
    const juce::ScopedLock sl (settingsLock);

    if (file == nullptr)
        return;

    file->setValue (key, value);

    const juce::ScopedLock fileLock (file->getLock());

    if (file->needsToBeSaved())
        file->save();
}

juce::String PropertyProxy::getValue (const juce::String& key, const juce::String& defaultValue) const
{
    const juce::ScopedLock sl (settingsLock);

    if (file == nullptr)
        return {};

    return usableValue (*file, key).value_or (defaultValue);
}

int PropertyProxy::getIntValue (const juce::String& key, int defaultValue) const
{
    const juce::ScopedLock sl (settingsLock);

    if (file == nullptr)
        return 0;

    if (const auto text = usableValue (*file, key))
        return parseWholeNumber (*text).value_or (defaultValue);

    return defaultValue;
}

bool PropertyProxy::getBoolValue (const juce::String& key, bool defaultValue) const
{
    const juce::ScopedLock sl (settingsLock);

    if (file == nullptr)
        return false;

    return getIntValue (key, defaultValue ? 1 : 0) != 0;
}

bool PropertyProxy::containsKey (const juce::String& key) const
{
    const juce::ScopedLock sl (settingsLock);
    return file != nullptr && usableValue (*file, key).has_value();
}

bool PropertyProxy::save()
{
    const juce::ScopedLock sl (settingsLock);
    return file != nullptr && file->save();
}

bool PropertyProxy::saveIfNeeded()
{
    const juce::ScopedLock sl (settingsLock);
    return file != nullptr && file->saveIfNeeded();
}

bool PropertyProxy::reload()
{
    const juce::ScopedLock sl (settingsLock);

    if (file == nullptr)
        return false;

    setAsideIfNotText (file->getFile());
    return file->reload();
}

void PropertyProxy::changeListenerCallback (juce::ChangeBroadcaster*)
{
    sendChangeMessage();
}

int PropertyProxy::getUserCount()
{
    const juce::ScopedLock sl (settingsLock);
    return settingsUserCount;
}

bool PropertyProxy::isFileOpen()
{
    const juce::ScopedLock sl (settingsLock);
    return sharedSettingsFile != nullptr;
}
