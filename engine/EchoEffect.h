#pragma once

#include "engine/SendRest.h"

#include <vector>

// The echo send: a stereo feedback delay whose time follows the tempo, with
// the two channels spread apart and the repeats darkened by the colour. It
// plays only the repeats, never the dry input, and keeps sounding after its
// input stops for as long as its tail lasts.
//
// Threads: prepare on the host's thread while nothing renders; everything
// else on the thread that renders (the audio thread, under the synthesiser
// lock). Only prepare allocates.
//
// Once both lines hold nothing above the silence level and the input is
// silent, a block costs only a look at the input.
struct EchoEffect
{
    static constexpr int kLineLength = 352800;

    // What counts as silence in the input and in the lines.
    static constexpr double kSilenceLevel = SendRest::kSilenceLevel;

    // Allocates both lines once, takes the rate and clears every state.
    void prepare (double sampleRate, int maximumBlockSize);

    // A new rate for the delay times, the tail count and the scans; allocates
    // nothing. The delays follow at the next setParameters.
    void setSampleRate (double sampleRate) noexcept { rate = (float) sampleRate; }

    // Clears the lines, the colour filters and the counters.
    void reset() noexcept;

    // stereo and colour 0 to 1; beatsPerSecond above 0 (the caller bounds the
    // tempo); level the output gain; feedback below 1; time 0 to 1 spans two
    // beats. A level below 0.01 clears the lines.
    void setParameters (double stereo, double colour, double beatsPerSecond,
                        double level, double feedback, double time) noexcept;

    // In place. Silence before prepare.
    void process (float* left, float* right, int count) noexcept;

    bool isResting() const noexcept { return rest.resting; }

    SendRest rest;

    int tailCounter = 0;
    int writePosition = 0;
    double level = 0.5;
    double feedback = 0.5;
    double colourSmoothed = 0.5;
    double colourTarget = 0.5;
    double spread = 0.0;
    double delayLeft = 0.0;
    double delayRight = 0.0;
    int delayLeftSamples = 1;
    int delayRightSamples = 1;
    std::vector<double> lineLeft;
    std::vector<double> lineRight;
    double dampLeft = 0.0;
    double dampRight = 0.0;

private:
    // One channel over the block; returns the largest magnitude read from or
    // written into its line.
    double processChannel (float* samples, int count, std::vector<double>& line, double& damp, int delay) noexcept;
    void countTail (int count, double largest) noexcept;
    void restFor (int count) noexcept;
    void clearLines() noexcept;

    float rate = 44100.0f;
    int tailRemainder = 0;    // samples not yet taken off the tail count
    bool linesClear = true;
};
