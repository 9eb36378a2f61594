#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

class QuonTymbaAudioProcessor;

// Drives one plug-in instance the way a host does: created through the
// plug-in's factory, given a bus layout, prepared, fed blocks with MIDI at
// sample offsets and a transport, asked for and given its state, and asked to
// open and close its editor. Everything runs on the calling thread, which
// stands for both the host's message thread and its audio thread.
class TestHost
{
public:
    struct Transport
    {
        bool hasPosition = true;
        juce::Optional<double> bpm = 120.0;
        bool isPlaying = false;
        double ppqPosition = 0.0;
        juce::int64 timeInSamples = 0;
        bool advance = true; // move the position on after each block
    };

    struct Midi
    {
        int offset;
        juce::MidiMessage message;
    };

    TestHost();
    ~TestHost();

    juce::AudioProcessor& processor() { return *plugin; }
    QuonTymbaAudioProcessor& tymba();

    // Only the main stereo pair, or every output bus.
    bool useMainBusOnly();
    bool useAllBuses();
    bool setLayout (const juce::AudioProcessor::BusesLayout& layout);
    int getNumOutputChannels() const;

    void prepare (double sampleRate, int blockSize);
    void release();

    // Renders one block; MIDI offsets are relative to the block start.
    juce::AudioBuffer<float>& process (int numSamples, const std::vector<Midi>& midi = {});

    // Renders numSamples in blocks of the prepared size and returns the
    // concatenated output; MIDI offsets are relative to the start of the run.
    juce::AudioBuffer<float> render (int numSamples, const std::vector<Midi>& midi = {});

    // Counts the heap allocations made inside processBlock (and nowhere else)
    // while on; the audio path must make none.
    void countAudioThreadAllocations (bool shouldCount);
    long audioThreadAllocations() const { return processBlockAllocations; }

    // While allocations are counted, so are the blocking mutex acquisitions
    // inside processBlock and those of them that had to wait for another
    // thread (see lockWaitCounter; nothing is counted under the sanitizers).
    long audioThreadBlockingLocks() const { return processBlockBlockingLocks; }
    long audioThreadLockWaits() const { return processBlockLockWaits; }

    void setTransport (const Transport& newTransport);
    void removePlayHead();
    Transport& transport() { return playHeadState; }

    juce::MemoryBlock getState();
    void setState (const juce::MemoryBlock& state);
    void setState (const void* data, int size);

    juce::AudioProcessorEditor* openEditor();
    void closeEditor();
    juce::AudioProcessorEditor* editor() { return openedEditor.get(); }

    // Whether any host in this process has prepared an instance, which changes
    // the process-wide sample rate for every later test in the same process.
    static bool anyPreparedInThisProcess();

    // Runs the message loop of the calling (message) thread until the predicate
    // holds or the time is up; returns the predicate's last answer.
    static bool pumpMessagesUntil (const std::function<bool()>& done, int timeoutMs);

    static juce::MidiMessage noteOn (int note, float velocity = 1.0f, int channel = 1);
    static juce::MidiMessage noteOff (int note, int channel = 1);

private:
    class PlayHead;

    std::unique_ptr<juce::AudioProcessor> plugin;
    std::unique_ptr<PlayHead> playHead;
    Transport playHeadState;
    std::unique_ptr<juce::AudioProcessorEditor> openedEditor;
    juce::AudioBuffer<float> block;
    juce::MidiBuffer midiBuffer;
    bool countingAllocations = false;
    long processBlockAllocations = 0;
    long processBlockBlockingLocks = 0;
    long processBlockLockWaits = 0;
    double rate = 44100.0;
    int blockSize = 512;
};
