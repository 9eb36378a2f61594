#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

struct KickBuffer;

// Writes a slot's rendered kick to a 16-bit stereo WAV file.
//
// The samples are copied out of the kick buffer under kickBufferLock (held
// for the copy only, never while the file is written), so that neither the
// audio thread nor the render thread waits for the disk. The file is written
// next to the target under a temporary name and moved into place only when
// it is complete: a failed export leaves an existing file as it was.
// Message thread, or any thread that is not the audio thread.
class KickWavExport
{
public:
    // A finished render: its samples (every channel, the rendered length)
    // and the rate it was rendered at.
    struct RenderedKick
    {
        juce::AudioBuffer<float> samples;
        double sampleRate = 0.0;
    };

    // False (and the destination untouched) while the buffer holds no
    // finished render.
    static bool copyRenderedKick (const KickBuffer& kick, RenderedKick& destination);

    // The file a typed name means: ".wav" added when the name lacks it.
    static juce::File withWavExtension (const juce::File& file);

    using StreamOpener = std::function<std::unique_ptr<juce::OutputStream> (const juce::File&)>;

    // Writes the kick as 16-bit stereo (a one-channel kick goes to both
    // sides). The opener is for tests that need a write to fail; by default
    // the temporary file is opened as a plain file stream.
    static juce::Result writeWav (const RenderedKick& kick, const juce::File& target,
                                  const StreamOpener& opener = {});
};
