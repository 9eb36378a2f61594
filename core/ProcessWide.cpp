#include "core/ProcessWide.h"

#include "core/Random15.h"

#include <atomic>
#include <mutex>

// Every process-wide object is defined in this one file so that they are
// constructed in this order and destroyed in the reverse one.

juce::CriticalSection eventLock;
juce::CriticalSection aggregatorRegistryLock;
juce::CriticalSection settingsLock;
juce::CriticalSection editorLock;
juce::CriticalSection pageLock;
juce::CriticalSection kickPageLock;
juce::CriticalSection kickBufferLock;
juce::CriticalSection fileLoadingLock;
juce::CriticalSection thumpLibraryLock;
juce::CriticalSection samplePlayerLock;
juce::CriticalSection splineCurveLock;
juce::CriticalSection morviVoiceLock;

Relaxed<double> currentSampleRate { 44100.0 };
Relaxed<float> currentSampleRateFloat { 44100.0f };
Relaxed<float> sampleRateRatio { 1.0f };
Relaxed<double> hostTempo { 120.0 };

int eventNestingDepth = 0;

Relaxed<bool> drawShadows { true };
Relaxed<bool> thinLineKnobs { true };

static constexpr float initialSampleRateFloat = 44100.0f;
const int voiceLimiterHold = (int) (initialSampleRateFloat / 40.0f);
const int kickLimiterHoldA = (int) (initialSampleRateFloat / 30.0f);
const int kickLimiterHoldB = (int) (initialSampleRateFloat / 20.0f);

double noteFrequencies[128] = {};

const std::vector<int> selectableInstrumentTypes { 0, 1, 2, 3, 4, 5, 6 };

juce::String lastSampleFolder;
juce::String rememberedThumpFolder;
juce::String lastExportFolder;

void setCurrentSampleRate (double newRate) noexcept
{
    const auto asFloat = (float) newRate;
    currentSampleRate = newRate;
    currentSampleRateFloat = asFloat;
    sampleRateRatio = asFloat / 44100.0f;
}

void buildNoteFrequencyTable() noexcept
{
    // Every instance asks for the table; it is filled once, since rewriting it
    // while another instance's audio thread reads it would be a data race even
    // with identical values.
    static std::once_flag built;
    std::call_once (built, []
    {
        double frequency = 8.175798915643709;

        for (auto& entry : noteFrequencies)
        {
            entry = frequency;
            frequency *= 1.0594630943592953;
        }
    });
}

int rand15() noexcept
{
    thread_local Random15 generator { 1 };
    return generator.next();
}
