#pragma once

#include "core/Random15.h"
#include "core/Relaxed.h"
#include "core/SlotLayout.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>

// The step sequencer's clock: in sequencer mode a MIDI note-on starts pattern
// note mod 12, controllers 120 and 123 stop it, and the block is rendered in
// spans that end at those events and at step boundaries, each step triggering
// its slots with their extra and skip chances, open hi-hat steps and shuffle.
//
// Threads: renderBlock (and the Target calls it makes) on the audio thread;
// requestPattern and requestActivePattern on the message thread, which only
// leave a request that the next block takes over; the pages read the three
// position members on the message thread.
class StepPlayer
{
public:
    // What the step player drives (the synthesiser), called on the audio thread.
    struct Target
    {
        virtual ~Target() = default;

        // Plays slot 0-9 as a step does, closed or open.
        virtual void playStep (int slot, bool open) = 0;

        // Renders the slots for one span of the block.
        virtual void renderSpan (int start, int count) = 0;

        // Controller 120 or 123 on this MIDI channel stopped the sequencer.
        virtual void sequencerStopped (int channel) = 0;
    };

    // What the processor keeps beside the patterns, as one block sees it.
    struct Settings
    {
        const SequencerSteps* steps = nullptr;
        const Relaxed<float>* extraChance = nullptr;  // slots 0-9
        const Relaxed<float>* skipChance = nullptr;   // slots 0-9
        Relaxed<bool>* autoplay = nullptr;           // a stop switches it off
        int loopMode = 0;                            // 0 one shot, 1 loop
        float shuffle = 0.0f;
        bool hostPlaying = false;
        double sampleRate = 44100.0;
        double tempo = 120.0;                        // already within the usable range
    };

    StepPlayer() noexcept;

    // The sequencer branch of the block render: the whole block, in spans.
    void renderBlock (const juce::MidiBuffer& midi, int numSamples, const Settings& settings, Target& target) noexcept;

    // Starts pattern n mod 12 at the next block, as a note-on would.
    void requestPattern (int n) noexcept { pendingPattern = n; }

    // Switches the pattern being played at the next block without restarting
    // the position, when it is playing with autoplay on.
    void requestActivePattern (int n) noexcept { pendingActivePattern = n; }

    void seedRandom (std::uint32_t seed) noexcept { random.seed (seed); }

    // A sixteenth note at this rate and tempo, in samples.
    static double samplesPerStep (double sampleRate, double tempo) noexcept;

    // How much later the odd steps come: never so much that one lasts less
    // than a sample.
    static int shuffleOffsetFor (float shuffle, double samplesPerStep) noexcept;

    // The step playing now plus the part of its interval gone by, 0 up to 16.
    Relaxed<double> stepPosition { 0.0 };
    Relaxed<bool> sequencerPlaying { false };
    Relaxed<int> activePattern { 0 };

private:
    void takeOverRequests (const Settings& settings, Target& target) noexcept;
    void followTempo() noexcept;
    void renderSpan (int start, int count, bool pendingNoteOn, const Settings& settings, Target& target) noexcept;
    void handleControl (const juce::MidiMessage& message, const Settings& settings, Target& target) noexcept;
    void start (int pattern) noexcept;
    void triggerDueStep (bool pendingNoteOn, const Settings& settings, Target& target) noexcept;
    bool chance (float probability) noexcept;
    double intervalOf (int step) const noexcept;
    void updatePosition() noexcept;

    Random15 random;
    double stepLength = 5512.5;   // samples per step in this block
    int shuffleOffset = 0;        // samples the odd steps come late in this block
    bool shuffleActive = false;
    double samplesToNextStep = 0.0;
    double currentInterval = 0.0; // the length of the step playing now
    int playedStep = 0;           // the step playing now
    int nextStep = 0;             // the step the countdown leads to; 16 is the pattern end

    std::atomic<int> pendingPattern { -1 };
    std::atomic<int> pendingActivePattern { -1 };
};
