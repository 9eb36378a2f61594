#pragma once

#include "core/Relaxed.h"

#include <juce_core/juce_core.h>

#include <vector>

// Values and locks shared by every plug-in instance in the host process.
// They are built when the library loads; nothing here opens a file, starts a
// thread or calls the host. Last writer wins for the rate and the tempo.

// The current sample rate, its float copy and its ratio to 44100 are always
// stored together through setCurrentSampleRate; a reader may briefly see the
// double and the float from different writes.
extern Relaxed<double> currentSampleRate;
extern Relaxed<float> currentSampleRateFloat;
extern Relaxed<float> sampleRateRatio;
void setCurrentSampleRate (double newRate) noexcept;

extern Relaxed<double> hostTempo;

// Only read and changed under eventLock.
extern int eventNestingDepth;

extern Relaxed<bool> drawShadows;
extern Relaxed<bool> thinLineKnobs;

// Derived once from the initial 44100 Hz and never recomputed: the voices'
// limiter holds keep their length in samples whatever the host rate.
extern const int voiceLimiterHold;  // 1102
extern const int kickLimiterHoldA;  // 1470
extern const int kickLimiterHoldB;  // 2205

// The longest block that is rendered; every mix buffer of the engine has this length.
constexpr int kMaxBlockSize = 8096;

extern double noteFrequencies[128];
void buildNoteFrequencyTable() noexcept;

extern const std::vector<int> selectableInstrumentTypes;

// Folders the file choosers remember for the life of the process (message thread).
extern juce::String lastSampleFolder;
extern juce::String rememberedThumpFolder;
extern juce::String lastExportFolder;

extern juce::CriticalSection eventLock;
extern juce::CriticalSection aggregatorRegistryLock;
extern juce::CriticalSection settingsLock;
extern juce::CriticalSection editorLock;
extern juce::CriticalSection pageLock;
extern juce::CriticalSection kickPageLock;
extern juce::CriticalSection kickBufferLock;
extern juce::CriticalSection fileLoadingLock;
extern juce::CriticalSection thumpLibraryLock;
extern juce::CriticalSection samplePlayerLock;
extern juce::CriticalSection splineCurveLock;
extern juce::CriticalSection morviVoiceLock;
