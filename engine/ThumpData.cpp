/*
 * Holds the copying, comparing and naming rules of a sample record. Plain copies share the byte
 * block of their source, while copyTo allocates a new one. Names are derived from the path when
 * none was given.
 */
#include "engine/ThumpData.h"

ThumpData::ThumpData (const void* dataToUse, int sizeInBytes, std::string nameToUse, std::string pathToUse)
    : name (std::move (nameToUse)),
      data (dataToUse),
      size (sizeInBytes),
      path (std::move (pathToUse))
{
    // Called for its side effect: a record built from the path "/a/kick.wav" alone gets the name
    // "kick" here.
    getName();
}

ThumpData::ThumpData (const ThumpData& other)
    : name (other.name),
      data (other.data),
      size (other.size),
      path (other.path),
      ownsData (other.ownsData),
      copied (true),
      ownedBlock (other.ownedBlock)
{
}

ThumpData& ThumpData::operator= (const ThumpData& other)
{
    name = other.name;
    data = other.data;
    size = other.size;
    path = other.path;
    ownsData = other.ownsData;
    // Assignment takes over the flag of the source, whereas copy construction sets it to true.
    copied = other.copied;
    ownedBlock = other.ownedBlock;
    return *this;
}

void ThumpData::copyTo (ThumpData& target) const
{
    // Copying onto itself would clear data below before its bytes were read.
    if (&target == this)
        return;

    target.name = name;
    target.size = size;
    target.path = path;
    target.copied = false;
    target.ownedBlock.reset();
    target.ownsData = false;
    target.data = nullptr;

    if (data != nullptr && size > 0)
    {
        auto block = std::make_shared<const juce::MemoryBlock> (data, (size_t) size);
        // The pointer is taken before the move empties block; the bytes themselves stay where they
        // are.
        target.data = block->getData();
        target.ownedBlock = std::move (block);
        target.ownsData = true;
    }
}

bool ThumpData::operator== (const ThumpData& other) const
{
    // The name decides first: equal names make equal records, whatever their bytes or paths.
    if (name == other.name)
        return true;

    if (data != nullptr && other.data != nullptr && size != 0 && other.size != 0 && data == other.data)
        return true;

    if (path.empty())
        return false;

    return ! other.path.empty() && path == other.path;
}

bool ThumpData::isValid() const
{
    // A named record with a size is judged by its pointer alone; the path counts for the others.
    if (! name.empty() && size > 0)
        return data != nullptr;

    return ! path.empty();
}

std::string ThumpData::fileNameWithoutExtension (const std::string& filePath)
{
    const auto separator = filePath.find_last_of ("/\\");
    auto fileName = separator == std::string::npos ? filePath : filePath.substr (separator + 1);
    const auto dot = fileName.find_last_of ('.');

    // A leading dot is no extension: ".wav" stays whole, while "kick.v2.wav" becomes "kick.v2".
    if (dot != std::string::npos && dot > 0)
        fileName.resize (dot);

    return fileName;
}

std::string ThumpData::getName()
{
    if (name.empty() && ! path.empty())
        name = fileNameWithoutExtension (path);

    return name;
}

std::string ThumpData::getDisplayName() const
{
    // Works the name out afresh without storing it, so the record can stay const.
    if (name.empty())
        return fileNameWithoutExtension (path);

    return name;
}

std::string ThumpData::toString() const
{
    if (! isValid())
        return "bad ThumpData";

    std::string text = "name " + name + " - path " + path;

    if (data != nullptr)
    {
        char pointer[32] = {};
        std::snprintf (pointer, sizeof (pointer), "%p", data);
        text += " size " + std::to_string (size) + " data " + pointer;
    }

    return text;
}
