#include "core/Parameters.h"

#include "core/SlotLayout.h"
#include "engine/VoiceHelpers.h"

#include <charconv>
#include <cmath>
#include <memory>

void setDefaultParameterValues (ParamValue* parameters)
{
    for (int i = 0; i < kNumParameters; ++i)
        parameters[i] = 0.5;

    for (int slot = 0; slot < kNumSlots; ++slot)
        parameters[slot * kParametersPerSlot + 39] = 0.01;

    parameters[1000] = 0.05;
    parameters[1001] = 0.0;
    parameters[1002] = 0.4;
    parameters[1003] = 0.02;
    parameters[1004] = 0.55;
    parameters[1005] = 0.25;

    parameters[1050] = 0.15;
    parameters[1051] = 0.0;
    parameters[1052] = 0.2;
    parameters[1053] = 0.02;
    parameters[1054] = 0.55;
    parameters[1055] = 0.25;

    parameters[1102] = 0.1;
    parameters[1103] = 0.02;
    parameters[1105] = 0.1;
    parameters[1106] = 0.1;

    parameters[750] = 0.2;
    parameters[751] = 0.4;
    parameters[752] = 0.0;
    parameters[753] = 0.45;
}

double defaultParameterValue (int index)
{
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

std::string voiceParameterName (int p, int type)
{
    struct Name { int p; const char* name; };

    static const Name kick[] = { { 0, "start pitch" }, { 1, "end pitch" }, { 2, "pitch speed" }, { 3, "time" },
                                 { 4, "dist" }, { 5, "noise vol" }, { 6, "noise length" }, { 7, "noise color" },
                                 { 8, "click" }, { 9, "thump vol" }, { 10, "thump length" }, { 11, "thump color" },
                                 { 13, "invert phase" }, { 14, "lock to note" }, { 15, "low eq" }, { 16, "mid eq" },
                                 { 17, "high eq" }, { 23, "velocity" }, { 26, "body type" } };
    static const Name hihat[] = { { 0, "open decay" }, { 1, "o. d. random" }, { 2, "closed decay" },
                                  { 3, "close d. random" }, { 4, "grain mix" }, { 5, "analog mix" },
                                  { 6, "noise mix" }, { 7, "analog complexity" }, { 8, "noise" },
                                  { 9, "noise color" } };
    static const Name tom[] = { { 1, "decay" }, { 2, "decay random" }, { 3, "FM" }, { 4, "FM random" },
                                { 5, "tune" }, { 6, "tune random" }, { 7, "dist" }, { 8, "dist type" },
                                { 9, "noise" }, { 10, "pitch" } };
    static const Name snare[] = { { 29, "clap tone" }, { 30, "rattle noise" }, { 31, "grain level" },
                                  { 32, "grain" }, { 33, "grain env" }, { 34, "body level" }, { 35, "low eq" },
                                  { 36, "mid eq" }, { 37, "high eq" }, { 40, "nr of claps" },
                                  { 41, "clap length" }, { 42, "clap l. random" }, { 43, "clap spacing" },
                                  { 44, "clap volume" }, { 45, "clap sp. random" } };
    static const Name cymbal[] = { { 0, "decay" }, { 1, "decay random" }, { 4, "grain mix" }, { 5, "analog mix" },
                                   { 6, "noise mix" }, { 7, "analog complexity" }, { 8, "noise" },
                                   { 9, "noise color" } };
    static const Name sample[] = { { 0, "low eq" }, { 1, "mid eq" }, { 2, "high eq" }, { 3, "dist" },
                                   { 4, "dist type" } };
    static const Name morv[] = { { 5, "length" }, { 6, "pitch" }, { 7, "lock to note" } };

    const auto find = [p] (const auto& table) -> std::string
    {
        for (const auto& entry : table)
            if (entry.p == p)
                return entry.name;
        return {};
    };

    switch (type)
    {
        case kKick:   return find (kick);
        case kHiHat:  return find (hihat);
        case kTom:    return find (tom);
        case kSnare:  { auto n = find (tom); return n.empty() ? find (snare) : n; }
        case kCymbal: return find (cymbal);
        case kSample: return find (sample);
        case kMorvi:  { auto n = find (sample); return n.empty() ? find (morv) : n; }
        default:      return {};
    }
}

std::string parameterNameFor (int index, const SlotLayout& layout)
{
    if (index < 0 || index >= kNumParameters)
        return {};

    const int block = index / kParametersPerSlot;
    const int p = index % kParametersPerSlot;

    if (block < kNumPlayableSlots)
    {
        const auto prefix = std::to_string (block + 1) + "." + instrumentTypeName (layout.types[block]);
        const auto own = voiceParameterName (p, layout.types[block]);

        if (! own.empty())
            return prefix + " " + own;

        switch (p)
        {
            case 39: return prefix + " stereo";
            case 46: return prefix + " pan";
            case 47: return prefix + " volume";
            case 49: return prefix + " group";
            default: return prefix + "_" + std::to_string (p);
        }
    }

    if (block == kReverbBlock || block == kEchoBlock)
        return "param" + std::to_string (block) + "_" + std::to_string (p);

    if (block == kGroup1Block)
        return "group 1 " + std::to_string (p);

    if (block == kGroup2Block)
        return "group 2 " + std::to_string (p);

    return "empty param";
}

bool isParameterAutomatableIndex (int index)
{
    if (index < 0 || index >= 3 * kParametersPerSlot)
        return true;

    const int p = index % kParametersPerSlot;
    return ! (p == 12 || p == 13 || p == 14 || p == 26);
}

std::string formatParameterText (double value)
{
    if (! std::isfinite (value))
        return std::isnan (value) ? "nan" : (value > 0 ? "inf" : "-inf");

    char text[512];
    const auto result = std::to_chars (text, text + sizeof (text), value, std::chars_format::fixed, 4);

    if (result.ec != std::errc())
        return {};

    return std::string (text, result.ptr);
}
