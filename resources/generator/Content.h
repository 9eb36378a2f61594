#pragma once

#include "FileWriters.h"

#include <functional>
#include <string>
#include <vector>

namespace gen
{

struct SampleRecipe
{
    std::string fileName;   // the embedded name is this with the dot made an underscore
    int bitsPerSample;
    std::function<Sound()> make;
};

// Every factory WAV, in the order of the embedded name table.
std::vector<SampleRecipe> factorySamples();

// The short text note that sits among the samples.
std::string factoryNote();

struct ImageRecipe
{
    std::string fileName;
    std::function<Image()> make;
};

// The editor's images: wide gradient, knob texture, page texture, noise tile.
std::vector<ImageRecipe> editorImages();

} // namespace gen
