#pragma once

#include "engine/BaseVoice.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <memory>
#include <vector>

// Small voices with known output, to measure what the engine does with a
// slot's sound: routing, gains, note dispatch and voice picking.
namespace testvoices
{
    // Adds a constant level per channel, scaled by the note's velocity gain,
    // for a fixed number of samples. A stop with tail-off lets it play on; a
    // stop without ends it at once.
    class LevelVoice : public BaseVoice
    {
    public:
        LevelVoice (int slotIndex, ParamValue* parametersToUse, float leftLevel, float rightLevel,
                    int lengthInSamples = 1 << 30)
            : BaseVoice (slotIndex, parametersToUse), left (leftLevel), right (rightLevel), length (lengthInSamples)
        {
        }

        using BaseVoice::renderNextBlock;

        void startNote (int, float velocity, juce::SynthesiserSound*, int) override
        {
            remaining = length;
            gain = velocityGain (velocity, parameters);
            ++starts;
        }

        void stopNote (float, bool allowTailOff) override
        {
            ++stops;

            if (! allowTailOff)
                clearCurrentNote();
        }

        void renderNextBlock (juce::AudioBuffer<float>& buffer, int start, int count) override
        {
            if (! isVoiceActive())
                return;

            const int n = juce::jmin (count, remaining);
            auto* l = buffer.getWritePointer (0, start);
            auto* r = buffer.getWritePointer (1, start);

            for (int i = 0; i < n; ++i)
            {
                l[i] += left * gain;
                r[i] += right * gain;
            }
            remaining -= n;
            renderedSamples += n;

            if (remaining <= 0)
                clearCurrentNote();
        }

        void setDefaults() override { ++defaultsWritten; }
        void detach() override { ++detached; }
        void sampleRateChanged() override { ++rateChanges; }

        float left, right;
        int length;
        int remaining = 0;
        float gain = 1.0f;
        std::atomic<int> starts { 0 }, stops { 0 }, defaultsWritten { 0 }, detached { 0 }, rateChanges { 0 };
        std::atomic<long> renderedSamples { 0 };
    };

    inline std::vector<std::shared_ptr<BaseVoice>> levelVoices (int slot, ParamValue* parameters, float left, float right,
                                                                int count = 3, int length = 1 << 30)
    {
        std::vector<std::shared_ptr<BaseVoice>> voices;

        for (int i = 0; i < count; ++i)
            voices.push_back (std::make_shared<LevelVoice> (slot, parameters, left, right, length));

        return voices;
    }

    inline LevelVoice& asLevel (const std::shared_ptr<BaseVoice>& voice)
    {
        return dynamic_cast<LevelVoice&> (*voice);
    }

    // The framework's voice start, which a synthesiser keeps to itself.
    struct VoiceStarter : juce::Synthesiser
    {
        VoiceStarter() : sound (new DummySound()) {}

        void start (juce::SynthesiserVoice* voice, float velocity = 1.0f)
        {
            startVoice (voice, sound.get(), 1, 0, velocity);
        }

        juce::SynthesiserSound::Ptr sound;
    };
}

namespace testvoices
{
    // A level voice that counts as sounding from construction, without a
    // note start: for driving slots that no note reaches.
    class DroneVoice : public LevelVoice
    {
    public:
        using LevelVoice::LevelVoice;
        bool isVoiceActive() const override { return true; }
    };
}
