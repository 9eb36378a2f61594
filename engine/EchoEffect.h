#pragma once

// The echo send. Until the echo itself is built the send passes nothing: its
// output is silence and it has no tail. Audio thread, under the synthesiser
// lock.
struct EchoEffect
{
    void setParameters (float /*stereo*/, float /*colour*/, float /*beatsPerSecond*/,
                        float /*level*/, float /*feedback*/, float /*time*/) noexcept {}

    void process (float* left, float* right, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            left[i] = right[i] = 0.0f;
    }

    int tailCounter = 0;
};
