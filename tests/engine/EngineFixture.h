/*
 * Sets up a complete plugin in a test host for the engine tests and gives them direct access to
 * its parameters and synthesizer. A test builds an Engine, puts voices of known level into slots,
 * sends notes and follows the result through the instrument buffers and outputs. Values are
 * written straight into the parameter array, so each helper that writes them also tells the
 * synthesizer.
 */
#pragma once

#include "TestVoices.h"
#include "core/EventBus.h"
#include "plugin/PluginProcessor.h"
#include "engine/KalvoSynthesizer.h"
#include "testhost/EventRecorder.h"
#include "testhost/TestHost.h"

#include <vector>

namespace enginetest
{
    // A prepared instance whose buses pass the signal unchanged (no drive,
    // distortion, limiter, compressor or sends, flat EQ), so that a slot's
    // known output can be followed to every output channel.
    struct Engine
    {
        explicit Engine (bool allBuses = true, int blockSize = 512)
        {
            if (allBuses)
                host.useAllBuses();
            else
                host.useMainBusOnly();

            host.prepare (44100.0, blockSize);
            // Must be set before neutralBuses, which calls through this pointer.
            synth = host.tymba().getSynthesizer().get();
            neutralBuses();
        }

        ParamValue* parameters() { return host.tymba().getParameters(); }

        void neutralBuses()
        {
            for (const int block : { kGroup1Block, kGroup2Block, kMainBusBlock })
            {
                for (int i = 0; i < 10; ++i)
                    parameters()[block * kParametersPerSlot + i] = 0.0;

                // Drive is not neutral at 0, where it halves the level; 0.5 gives a gain of 1.
                parameters()[block * kParametersPerSlot + GroupBus::kDrive] = 0.5;
                synth->parametersChanged (block);
            }

            // Only the main bus applies the EQ, and 0.5 is flat there. The loop has already
            // reported this block with the EQ at 0, so it is reported again below.
            for (const int i : { GroupBus::kGroupEqLow, GroupBus::kGroupEqMid, GroupBus::kGroupEqHigh })
                parameters()[kMainBusBlock * kParametersPerSlot + i] = 0.5;

            synth->parametersChanged (kMainBusBlock);
        }

        void setPanAndVolume (int slot, double pan, double volume)
        {
            parameters()[blockStart (slot) + kSlotPanParameter] = pan;
            parameters()[blockStart (slot) + kSlotVolumeParameter] = volume;
            synth->mixerGainsDirty = true;
        }

        std::vector<std::shared_ptr<BaseVoice>> inject (int slot, float left, float right, int length = 1 << 30)
        {
            // The returned pointers share the installed voices, so startsOf can count their starts
            // later.
            auto voices = testvoices::levelVoices (slot, parameters(), left, right, 3, length);
            synth->getDrumSlot (slot).installVoices (kTom, voices);
            return voices;
        }

        InstrumentBuffer& instrument (int slot) { return (*synth->getInstrumentBuffers())[(size_t) slot]; }

        TestHost host;
        KalvoSynthesizer* synth = nullptr;
    };

    inline TestHost::Midi noteAt (int offset, int note, float velocity = 1.0f)
    {
        return { offset, TestHost::noteOn (note, velocity) };
    }

    inline int startsOf (const std::vector<std::shared_ptr<BaseVoice>>& voices)
    {
        int total = 0;

        for (const auto& voice : voices)
            total += testvoices::asLevel (voice).starts.load();

        return total;
    }
}
