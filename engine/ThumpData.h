#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <string>

// Names one sample source: WAV bytes in memory (an embedded resource, or a
// copy of a user file) or the path of a WAV file. Embedded bytes live as long
// as the program; bytes copied with copyTo are held in shared ownership, so
// that every copy of a record keeps them alive and the last one frees them.
// A record is a value: each thread works on its own copy.
class ThumpData
{
public:
    ThumpData() = default;
    ThumpData (const void* data, int size, std::string name, std::string path);
    ThumpData (const ThumpData& other);
    ThumpData& operator= (const ThumpData& other);
    ~ThumpData() = default;

    // A deep copy: the target gets a block of its own with these bytes.
    void copyTo (ThumpData& target) const;

    bool operator== (const ThumpData& other) const;
    bool operator!= (const ThumpData& other) const { return ! operator== (other); }

    bool isValid() const;

    // Fills an empty name from the path's file name without extension.
    std::string getName();
    std::string getDisplayName() const;
    std::string toString() const;

    // The file name of a path without its extension; either separator counts,
    // so that paths written on another system still give their name.
    static std::string fileNameWithoutExtension (const std::string& path);

    std::string name;
    const void* data = nullptr;
    int size = 0;
    std::string path;
    bool ownsData = false;  // data points into a block that this record shares
    bool copied = false;    // made by the copy constructor

private:
    std::shared_ptr<const juce::MemoryBlock> ownedBlock;
};
