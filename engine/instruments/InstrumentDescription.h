#pragma once

#include "core/EventBus.h"
#include "core/Parameters.h"
#include "engine/BaseVoice.h"
#include "engine/StateEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <string>
#include <vector>

class DrumSlot;
class GranularBuffer;
struct KickBuffer;
class StateFieldReader;
class StateFieldWriter;
class ThumpPlayer;

// How to add an instrument type
// -----------------------------
// Every instrument type describes itself once, in its own files
// engine/instruments/<Type>Instrument.{h,cpp}, as one InstrumentDescription,
// and is listed by one line in InstrumentRegistry.cpp. Nothing else in the
// code switches on the type: the drum slot builds its voices from the
// description, the parameter names and automatable flags come from it, the
// slot layout takes its note count, and the state document writes and reads
// its fields through it. To add or fill in a type:
//   1. voices: buildVoices fills an InstrumentBuild with voiceCount voices
//      (and, for a pre-rendered instrument, the background render's objects);
//      objects the voices share (grain buffers, sample buffers, curves) go in
//      build.objects, a subclass of InstrumentObjects of your own, which the
//      slot keeps until its next rebuild; read it back with
//      DrumSlot::getInstrumentObjects and std::dynamic_pointer_cast.
//   2. parameters: parameterNames lists the names of the slot-block offsets
//      the instrument uses ("decay" gives "6.tom decay"); writeDefaults puts
//      its defaults into the slot's block when the slot is built.
//   3. state document: writeState sets the root attributes of the slot in the
//      document's order and spelling (after "drum_slot_N_type"), readState
//      reads them back; both go through StateFieldWriter/StateFieldReader
//      (engine/instruments/StateFields.h), which also write and read curve
//      elements. The engine objects behind those fields are reached through
//      the grain, sample and curve hooks below, which EngineStateAccess calls
//      for a built slot of this type.
//   4. tests: tests/engine/instruments/<Type>InstrumentTest.cpp.
//
// Descriptions hold no state: one process-wide instance per type, used from
// any thread.

struct InstrumentParameterName
{
    int offset;        // within the slot's block of kParametersPerSlot
    const char* name;
};

// What a slot keeps of an instrument beside its voices; released with them.
class InstrumentObjects
{
public:
    virtual ~InstrumentObjects() = default;
};

// A thump that a state document chose for a slot before it was built.
struct PendingThump
{
    std::string name;
    std::string path;
};

// The input and the output of InstrumentDescription::buildVoices. The drum
// slot fills the first part, holds its locks while the description builds,
// and takes over the second part.
struct InstrumentBuild
{
    using Voices = std::vector<std::shared_ptr<BaseVoice>>;
    using BufferVoices = std::vector<std::shared_ptr<juce::SynthesiserVoice>>;

    int slot = -1;
    ParamValue* parameters = nullptr;
    std::shared_ptr<EventAggregator> aggregator;
    const PendingThump* pendingThump = nullptr;  // null when none is waiting

    Voices voices;
    std::shared_ptr<ThumpPlayer> thumpPlayer;    // the slot's own player, which the pages and the state use
    bool usedPendingThump = false;

    // The background render (the kick's pre-rendered buffer): a buffer, the
    // voice rendered into it off the audio thread, and the voices that play it.
    std::shared_ptr<KickBuffer> kickBuffer;
    std::shared_ptr<BaseVoice> renderVoice;
    BufferVoices bufferVoices;

    std::vector<std::shared_ptr<GranularBuffer>> granularBuffers;
    std::shared_ptr<InstrumentObjects> objects;
};

class InstrumentDescription
{
public:
    virtual ~InstrumentDescription() = default;

    // The type's number in the slot layout and the state document (InstrumentType).
    virtual int type() const noexcept = 0;

    // "kick", "hihat", ...: the prefix of its parameter names.
    virtual const char* typeName() const noexcept = 0;

    // MIDI notes the slot takes; the second note of a hi-hat plays it open.
    virtual int noteCount() const noexcept { return 1; }

    //==============================================================================
    // Parameters.
    virtual std::vector<InstrumentParameterName> parameterNames() const { return {}; }

    // The instrument's name for an offset in its slot's block, or empty.
    std::string parameterName (int offset) const;

    // Whether a host may automate the offset.
    virtual bool isAutomatable (int offset) const noexcept { (void) offset; return true; }

    // Writes the instrument's defaults into a slot's block when the slot is
    // built (not when a state document supplied the values).
    virtual void writeDefaults (ParamValue* parameters, int slot) const { (void) parameters; (void) slot; }

    //==============================================================================
    // Voices and background work.
    virtual int voiceCount() const noexcept = 0;
    virtual void buildVoices (InstrumentBuild& build) const = 0;

    // Whether the slot renders a buffer in the background (the kick) and so
    // has the render voice, buffer voices and render thread.
    virtual bool rendersInBackground() const noexcept { return false; }

    // Whether the slot has its own thump player, which a state document can
    // set before the slot is built.
    virtual bool hasThumpPlayer() const noexcept { return false; }

    //==============================================================================
    // The state document's fields of a slot of this type (message or host thread).
    virtual void writeState (StateFieldWriter& writer, int slot) const { (void) writer; (void) slot; }
    virtual void readState (StateFieldReader& reader, int slot) const { (void) reader; (void) slot; }

    // The engine objects behind the grain, sample and curve fields of a built
    // slot. Until an instrument has them, it reports none and ignores writes.
    virtual bool getGrainName (DrumSlot& slot, std::string& name) const;
    virtual void setGrainByName (DrumSlot& slot, const std::string& name) const;

    virtual bool hasSamplePlayer (DrumSlot& slot) const;
    virtual bool getSample (DrumSlot& slot, juce::MemoryBlock& data, std::string& path) const;
    virtual void setSample (DrumSlot& slot, const juce::MemoryBlock& data, const std::string& path) const;
    virtual void loadSampleFile (DrumSlot& slot, const std::string& path) const;
    virtual void setSampleFolderIfEmpty (DrumSlot& slot, const std::string& folder) const;

    virtual bool getCurve (DrumSlot& slot, StateCurveKind kind, StateCurveArea& area) const;
    virtual void setCurve (DrumSlot& slot, StateCurveKind kind, const StateCurveArea& area) const;

protected:
    // count DummyDrum voices: the stand-in of a type whose voices are not built yet.
    static void addDummyVoices (InstrumentBuild& build, int count);
};
