#pragma once

#include "core/Parameters.h"
#include "core/Relaxed.h"
#include "engine/BusCompressor.h"
#include "engine/Distortion.h"
#include "engine/PeakLimiter.h"
#include "engine/ThreeBandEq.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

// The processing of one of the synthesiser's three buses: group 1 (bus 0,
// parameter block 20), group 2 (bus 1, block 21) or the main bus (bus 2,
// block 22). A group runs drive, distortion, output gain and limiter; the main
// bus runs drive, three-band EQ, distortion, compressor, output gain and
// limiter. The reverb and echo sends of a block are only read here for the
// mixer (getReverbSend, getEchoSend); the synthesiser applies them.
//
// Threads: updateFromParameters on any thread (it only flags a re-read);
// processGroup, processMain and applyPendingParameters on the audio thread;
// construction and prepare while the bus does not render.
//
// Use from the block render, per span [start, start + count) of a block:
//     group1Bus.processGroup (group1Buffer, start, count);   // stereo group buffer
//     group2Bus.processGroup (group2Buffer, start, count);
//     ... add groups and sends to output channels 0 and 1 ...
//     mainBus.processMain (output, start, count);            // channels 0 and 1 only
// and from parametersChanged (-1, 20, 21 or 22): bus.updateFromParameters().
// Neither process call allocates or locks; a span outside the buffer, or a
// count of 0, is ignored.
struct GroupBus
{
    enum BusIndex
    {
        kGroup1Bus = 0,
        kGroup2Bus = 1,
        kMainBus = 2
    };

    // Offsets within the bus's block (core/ParameterLayout.h).
    enum Parameter
    {
        kReverbSend = kBusReverbSend,
        kEchoSend = kBusEchoSend,
        kDist = kBusDist,
        kDistType = kBusDistType,
        kDrive = kBusDrive,
        kLimiter = kBusLimiter,
        kCompressor = kBusCompressor,
        kGroupEqLow = kBusEqLow,
        kGroupEqMid = kBusEqMid,
        kGroupEqHigh = kBusEqHigh
    };

    // parameters is the processor's array of 2048 values, kept (not owned);
    // busIndex 0, 1 or 2 picks block 20, 21 or 22. Reads the parameters at once.
    GroupBus (ParamValue* parameters, int busIndex) noexcept;

    // Limiter hold (10 ms) and release (8 Hz), the EQs and the compressors
    // for a rate, both distortions to full coefficients, then a parameter
    // re-read. The constructor calls it with the process-wide rate of that
    // moment; the holds, releases and EQ bands then keep that rate.
    void prepare (double sampleRate, int maximumBlockSize) noexcept;

    // Any thread: a later rate, which the distortions (at their next
    // parameter re-read) and the compressors follow from the next span on.
    void setSampleRate (double sampleRate) noexcept;

    // The bus's parameters changed: the next process call re-reads them.
    void updateFromParameters() noexcept;

    // Takes over a pending parameter re-read; the process calls do this first.
    void applyPendingParameters() noexcept;

    // A group's stereo buffer, in place, channels 0 and 1.
    //
    // inputIsSilent says that the span holds nothing but zeros. A bus whose
    // units would stay as they are on silence (no tail left) then skips them:
    // the span stays silent and the bus's state is what processing would
    // have left. Returns whether it skipped.
    bool processGroup (juce::AudioBuffer<float>& buffer, int start, int count, bool inputIsSilent = false) noexcept;

    // The main mix, in place on output channels 0 and 1 (the other channels
    // carry nothing yet at this point of the block render); inputIsSilent and
    // the result as for processGroup.
    bool processMain (juce::AudioBuffer<float>& output, int start, int count, bool inputIsSilent = false) noexcept;

    // Send levels of this bus (parameters 0 and 1), as the parameter array has them now.
    double getReverbSend() const noexcept { return busParameters[kReverbSend]; }
    double getEchoSend() const noexcept { return busParameters[kEchoSend]; }

    PeakLimiter limiters[2];
    Distortion distortions[2];
    ThreeBandEq eqs[2];
    float eqLow = 0.5f;
    float eqMid = 0.5f;
    float eqHigh = 0.5f;
    float compressorAmount = 0.0f;
    ParamValue* busParameters = nullptr;
    float inputGain = 1.0f;
    float ceilingCurrent = 1.0f;
    float ceilingTarget = 1.0f;
    float outputGain = 1.0f;
    BusCompressor compressors[2];
    Relaxed<float> sampleRate { 44100.0f };
    std::atomic<bool> sampleRatePending { false };

    std::atomic<bool> parametersPending { false };

private:
    void readParameters() noexcept;
    bool limiterStageRuns() const noexcept;
    bool groupRestsOnSilence (int channels) const noexcept;
    bool mainRestsOnSilence (int channels) const noexcept;
    static bool isValidSpan (const juce::AudioBuffer<float>& buffer, int start, int count) noexcept;
};
