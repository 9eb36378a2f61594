#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

// A fixture with an empty folder of its own, removed with everything in it
// after the test.
struct TemporaryFolderTest : ::testing::Test
{
    juce::TemporaryFile folderName;
    juce::File folder;

    void SetUp() override
    {
        folder = folderName.getFile();
        folder.createDirectory();
    }

    void TearDown() override { folder.deleteRecursively(); }
};
