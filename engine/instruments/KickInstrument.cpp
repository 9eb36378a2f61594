/*
 * Builds a kick slot's voices and carries its thump through the state document. One thump player
 * per slot is the master: the live voices' players follow it, and the render voice plays through
 * the master itself. The buffer voices share the slot's one kick buffer. Saving asks the engine
 * for the slot's thump and writes its name and path; reading hands one of the two back to the
 * engine, then reports that the slot's fields are applied.
 */
#include "engine/instruments/KickInstrument.h"

#include "core/OutsidePaths.h"
#include "core/SlotLayout.h"
#include "engine/KalvoBufferVoice.h"
#include "engine/KalvoVoice.h"
#include "engine/KickBuffer.h"
#include "engine/ThumpPlayer.h"
#include "engine/instruments/StateFields.h"

int KickInstrument::type() const noexcept { return kKick; }

std::vector<InstrumentParameterName> KickInstrument::parameterNames() const
{
    return { { kStartPitch, "start pitch" }, { kEndPitch, "end pitch" }, { kPitchSpeed, "pitch speed" },
             { kTime, "time" }, { kDist, "dist" }, { kNoiseVolume, "noise vol" }, { kNoiseLength, "noise length" },
             { kNoiseColor, "noise color" }, { kClick, "click" }, { kThumpVolume, "thump vol" },
             { kThumpLength, "thump length" }, { kThumpColor, "thump color" }, { kInvertPhase, "invert phase" },
             { kLockToNote, "lock to note" }, { kEqLow, "low eq" }, { kEqMid, "mid eq" }, { kEqHigh, "high eq" },
             { kKickVelocity, "velocity" }, { kBodyType, "body type" } };
}

bool KickInstrument::isAutomatable (int offset) const noexcept
{
    // Switches and choices: a host ramping them would click between settings.
    return ! (offset == 12 || offset == kInvertPhase || offset == kLockToNote || offset == kBodyType);
}

void KickInstrument::writeDefaults (ParamValue* parameters, int slot) const
{
    // The voice writes relative to the pointer it gets, so the whole array's pointer is first
    // moved to the start of this slot's block.
    KalvoVoice::writeDefaultParameters (parameters + blockStart (slot), slot);
}

void KickInstrument::buildVoices (InstrumentBuild& build) const
{
    const int slot = build.slot;
    auto* parameters = build.parameters;
    const auto& aggregator = build.aggregator;

    // Made before any voice, because the buffer voices at the end of the build all take this same
    // buffer.
    build.kickBuffer = std::make_shared<KickBuffer> (2, KickBuffer::kickBufferSamples, aggregator);

    // The slot's player is the one the kick page loads and the state saves;
    // each voice plays its own copy of it.
    auto thumpPlayer = std::make_shared<ThumpPlayer> (parameters, aggregator, "_drumslot_thumpPlayer", slot);
    // The thump of a slot with nothing pending; a pending one below replaces it.
    thumpPlayer->setThumpByName ("kick_16");

    if (build.pendingThump != nullptr)
    {
        // A path wins over a name: with both set, the file is loaded and the name is not used.
        if (! build.pendingThump->path.empty())
            thumpPlayer->setThumpFromFile (build.pendingThump->path);
        else
            thumpPlayer->setThumpByName (build.pendingThump->name);

        build.usedPendingThump = true;
    }

    for (int i = 0; i < voiceCount(); ++i)
    {
        auto player = std::make_shared<ThumpPlayer> (parameters, aggregator,
                                                     "non buffered thumpPlayer for voice " + std::to_string (slot)
                                                         + " nr " + std::to_string (i),
                                                     slot);
        // The link is made from both ends: the voice's player gets its master, and the master
        // lists the player as a follower. The master has been given its thump by this point.
        player->setMaster (thumpPlayer);
        thumpPlayer->addFollower (player);
        build.voices.push_back (std::make_shared<KalvoVoice> (parameters, player, slot));
    }

    // This voice gets the master player, not a follower, and stays out of build.voices, so it is
    // not counted among the live ones.
    auto kick = std::make_shared<KalvoVoice> (parameters, thumpPlayer, slot);
    kick->name = "bufferVoiceMaker";
    build.renderVoice = std::move (kick);
    // Moved last, since the loop and the render voice above still need the pointer, which is null
    // afterwards.
    build.thumpPlayer = std::move (thumpPlayer);

    for (int i = 0; i < 3; ++i)
        build.bufferVoices.push_back (std::make_shared<KalvoBufferVoice> (slot, parameters, build.kickBuffer));
}

void KickInstrument::writeState (StateFieldWriter& writer, int slot) const
{
    std::string name, path;

    // Without a thump to report, none of the kick's fields are written, the shared folder field
    // included.
    if (! writer.engine().getThump (slot, name, path))
        return;

    writer.setAttribute (stateFieldName ("param_thump_name_", slot), juce::String (name));
    writer.setAttribute (stateFieldName ("param_thump_path_", slot), juce::String (path));

    // This field has no slot number, so all kick slots write the same attribute. An embedded thump
    // has an empty path and writes empty text here, which the reader ignores.
    const auto remembered = writer.state().getLastOpenedThumpFileOrDir();
    writer.setAttribute ("lastOpenedThumpFileOrDir",
                         juce::String (! path.empty() && ! remembered.empty() ? remembered : std::string()));
}

void KickInstrument::readState (StateFieldReader& reader, int slot) const
{
    const auto name = reader.attributeText (stateFieldName ("param_thump_name_", slot));
    const auto path = reader.attributeText (stateFieldName ("param_thump_path_", slot));
    const auto remembered = reader.attributeText ("lastOpenedThumpFileOrDir");

    // Missing and empty text look the same here, and both leave the remembered place as it was.
    if (! remembered.empty() && isOutsideFileOrFolder (remembered))
        reader.state().setLastOpenedThumpFileOrDir (remembered);

    // Only a user file thump has a path. Its name is the file's name and is
    // not in the library, so the file itself restores it; an embedded thump
    // is found by name.
    auto& engine = reader.engine();

    if (engine.hasThumpPlayer (slot))
    {
        // The path is tried first. If it is empty or fails the check, the name is looked up
        // instead, and with neither the slot keeps its current thump.
        if (! path.empty() && isOutsideRegularFile (path))
            engine.setThumpFromFile (slot, path);
        else if (! name.empty())
            engine.setThumpByName (slot, name);
    }

    // Called on every read, even when no thump was set above.
    reader.slotFieldsApplied();
}
