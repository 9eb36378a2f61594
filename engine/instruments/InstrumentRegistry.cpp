/*
 * Maps type numbers to the single description of each instrument, and derives from those the
 * slots' first notes, the default parameter values and the parameter names. The lookups go through
 * findInstrument, which returns null for an unknown type, and the callers that take a type from a
 * layout handle that case. Descriptions and default values are built once on first use and then
 * only read.
 */
#include "engine/instruments/InstrumentRegistry.h"

#include "engine/instruments/CymbalInstrument.h"
#include "engine/instruments/EmptyInstrument.h"
#include "engine/instruments/HiHatInstrument.h"
#include "engine/instruments/KickInstrument.h"
#include "engine/instruments/MorviInstrument.h"
#include "engine/instruments/SampleInstrument.h"
#include "engine/instruments/SnareInstrument.h"
#include "engine/instruments/TomInstrument.h"

#include <array>
#include <memory>

namespace
{
    // Blocks 0 to 2 take their automatable flags from the kick's description, whatever type the
    // slots hold.
    constexpr int kSlotsWithKickFlags = 3;

    template <typename Instrument>
    const InstrumentDescription* instance()
    {
        // One static per template argument: its construction is thread-safe, and the pointer stays
        // valid until the process shuts down.
        static const Instrument instrument;
        return &instrument;
    }
}

// The position in the array is the type number, so an entry out of order would give slots the
// wrong instrument.
const InstrumentDescription* findInstrument (int type) noexcept
{
    // One line per instrument type, in the order of InstrumentType. Built on
    // first use, so that it also serves other files' static initialisers.
    static const std::array<const InstrumentDescription*, 8> registry {
        instance<KickInstrument>(),
        instance<HiHatInstrument>(),
        instance<TomInstrument>(),
        instance<SnareInstrument>(),
        instance<CymbalInstrument>(),
        instance<SampleInstrument>(),
        instance<MorviInstrument>(),
        instance<EmptyInstrument>(),
    };

    // The test comes before the cast, which would turn a negative type into a huge index.
    if (type < 0 || type >= (int) registry.size())
        return nullptr;

    return registry[(size_t) type];
}

std::string instrumentTypeName (int type)
{
    const auto* instrument = findInstrument (type);
    return instrument != nullptr ? instrument->typeName() : "unknown";
}

void updateNoteOffsets (SlotLayout& layout)
{
    int next = 0;

    for (int i = 0; i < kNumPlayableSlots; ++i)
    {
        // A slot's offset is the sum of the note counts before it: a hi-hat at offset 4 takes 4
        // and 5, and the next slot starts at 6. An unknown type still takes one note.
        layout.noteOffsets[i] = next;
        const auto* instrument = findInstrument (layout.types[i]);
        next += instrument != nullptr ? instrument->noteCount() : 1;
    }
}

double defaultKitParameterValue (int index)
{
    // Built once, as the first preparation writes the values: the
    // construction values, then each slot's instrument of the default layout.
    static const auto kit = []
    {
        auto values = std::make_unique<std::array<ParamValue, kNumParameters>>();
        // These values go in first because writeDefaults touches only entries that carry a
        // default; run afterwards, this call could overwrite the instruments' values.
        setDefaultParameterValues (values->data());
        const SlotLayout defaults;

        for (int slot = 0; slot < kNumSlots; ++slot)
            if (const auto* instrument = findInstrument (defaults.types[slot]))
                instrument->writeDefaults (values->data(), slot);

        return values;
    }();

    if (index < 0 || index >= kNumParameters)
        return 0.0;

    return (*kit)[(size_t) index].load();
}

std::string parameterNameFor (int index, const SlotLayout& layout)
{
    if (index < 0 || index >= kNumParameters)
        return {};

    // With blocks of 50, index 107 is block 2, offset 7. Names count slots from 1, so it starts
    // with "3.".
    const int block = index / kParametersPerSlot;
    const int p = index % kParametersPerSlot;

    if (block < kNumPlayableSlots)
    {
        const int type = layout.types[block];
        const auto prefix = std::to_string (block + 1) + "." + instrumentTypeName (type);

        if (const auto* instrument = findInstrument (type))
        {
            // The instrument's own name wins over the general slot names below, which serve
            // offsets it leaves unnamed and types that are not found.
            const auto own = instrument->parameterName (p);

            if (! own.empty())
                return prefix + " " + own;
        }

        switch (p)
        {
            case kSlotStereoParameter: return prefix + " stereo";
            case kSlotPanParameter:    return prefix + " pan";
            case kSlotVolumeParameter: return prefix + " volume";
            case kSlotGroupParameter:  return prefix + " group";
            // The last resort joins with an underscore and the bare offset, such as "3.hihat_7".
            default:                   return prefix + "_" + std::to_string (p);
        }
    }

    // These names carry the block number counted from 0, unlike the slot prefixes above.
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
    // Indices outside the kick-flag blocks, negative ones included, count as automatable without a
    // lookup.
    if (index < 0 || index >= blockStart (kSlotsWithKickFlags))
        return true;

    // The result is used without a null test, so kKick has to remain a valid position in the
    // registry.
    return findInstrument (kKick)->isAutomatable (index % kParametersPerSlot);
}
