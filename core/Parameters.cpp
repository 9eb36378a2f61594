/*
 * Fills the parameter array with its starting values, looks up single defaults and formats values
 * as text. The lookup reads a table built by the same fill, so both give the same defaults.
 */
#include "core/Parameters.h"

#include "core/SlotLayout.h"

#include <charconv>
#include <cmath>
#include <memory>

void setDefaultParameterValues (ParamValue* parameters)
{
    // Must run first: parameters not set below, such as the echo block and the main bus sends and
    // drive, keep this 0.5.
    for (int i = 0; i < kNumParameters; ++i)
        parameters[i] = 0.5;

    for (int slot = 0; slot < kNumSlots; ++slot)
        parameters[blockStart (slot) + kSlotStereoParameter] = 0.01;

    const auto setBus = [parameters] (int block, double reverbSend, double echoSend, double dist, double distType,
                                      double drive, double limiter)
    {
        auto* bus = parameters + blockStart (block);
        bus[kBusReverbSend] = reverbSend;
        bus[kBusEchoSend] = echoSend;
        bus[kBusDist] = dist;
        bus[kBusDistType] = distType;
        bus[kBusDrive] = drive;
        bus[kBusLimiter] = limiter;
    };

    setBus (kGroup1Block, 0.05, 0.0, 0.4, 0.02, 0.55, 0.25);
    setBus (kGroup2Block, 0.15, 0.0, 0.2, 0.02, 0.55, 0.25);

    auto* mainBus = parameters + blockStart (kMainBusBlock);
    mainBus[kBusDist] = 0.1;
    mainBus[kBusDistType] = 0.02;
    mainBus[kBusLimiter] = 0.1;
    mainBus[kBusCompressor] = 0.1;

    auto* reverb = parameters + blockStart (kReverbBlock);
    reverb[kReverbSize] = 0.2;
    reverb[kReverbColour] = 0.4;
    reverb[kReverbGate] = 0.0;
    reverb[kReverbDucking] = 0.45;
}

double defaultParameterValue (int index)
{
    // Built once, on the first call; initialising a function's static is thread-safe, and later
    // calls only read it.
    static const auto table = []
    {
        struct Table { ParamValue values[kNumParameters]; };
        auto t = std::make_unique<Table>();
        setDefaultParameterValues (t->values);
        return t;
    }();

    if (index < 0 || index >= kNumParameters)
        return 0.0;

    return table->values[index];
}

std::string formatParameterText (double value)
{
    if (! std::isfinite (value))
        return std::isnan (value) ? "nan" : (value > 0 ? "inf" : "-inf");

    // The largest finite double has 309 integer digits; with a sign, the point and four decimals
    // that is 315 characters, so it fits. to_chars ignores the locale, so the decimal separator is
    // always a point.
    char text[512];
    const auto result = std::to_chars (text, text + sizeof (text), value, std::chars_format::fixed, 4);

    if (result.ec != std::errc())
        return {};

    return std::string (text, result.ptr);
}
