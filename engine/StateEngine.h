#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <string>

// One drawn curve as the document carries it: 1024 doubles, of which only the
// non-zero ones are written.
constexpr int kStateCurveSize = 1024;
using StateCurveArea = std::array<double, kStateCurveSize>;

enum class StateCurveKind
{
    sampleAmplitude,
    morviAmplitude,
    morviPitch
};

// What the state document needs from the engine, slot by slot. An object that
// a slot does not have (before the first prepare, or for another instrument
// type) makes the getters return false and the setters do nothing. Called on
// the host's thread that gets or sets the state; implementations read and
// change the engine objects under their owners' locks.
class StateEngine
{
public:
    virtual ~StateEngine() = default;

    // The document's types are in the slot layout: build the playable slots'
    // voices for them and let the slots re-read their parameters.
    virtual void applySlotTypes() = 0;

    virtual bool hasThumpPlayer (int slot) = 0;
    virtual bool getThump (int slot, std::string& name, std::string& path) = 0;
    virtual void setThumpByName (int slot, const std::string& name) = 0;
    virtual void setThumpFromFile (int slot, const std::string& path) = 0;

    virtual bool getGrainName (int slot, std::string& name) = 0;
    virtual void setGrainByName (int slot, const std::string& name) = 0;

    virtual bool hasSamplePlayer (int slot) = 0;
    virtual bool getSample (int slot, juce::MemoryBlock& data, std::string& path) = 0;
    virtual void setSample (int slot, const juce::MemoryBlock& data, const std::string& path) = 0;
    virtual void loadSampleFile (int slot, const std::string& path) = 0;
    virtual void setSampleFolderIfEmpty (int slot, const std::string& folder) = 0;

    virtual bool getCurve (int slot, StateCurveKind kind, StateCurveArea& area) = 0;
    virtual void setCurve (int slot, StateCurveKind kind, const StateCurveArea& area) = 0;

    virtual bool getGroup (int slot, int& group) = 0;
    virtual void setGroup (int slot, int group) = 0;
};
