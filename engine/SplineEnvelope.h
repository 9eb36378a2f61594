#pragma once

#include "engine/SplinePoint.h"
#include "engine/SplineRenderer.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <vector>

// Plays a drawn curve as a per-sample table of up to maxLength floats. The
// first bake happens at once on the caller's thread; later ones run on the
// envelope's own thread into a second table, which the player takes over at
// its next note start, so a sounding note never sees a half-written table.
//
// Threads: setCurve, setCurveNow, renderNow and needsRender on the message
// thread or the host's thread that loads a state; the envelope's thread bakes;
// copyRendered and the table readers on the thread that plays (the audio
// thread), which never waits: copyRendered only tries `lock` and otherwise
// keeps the table it has. Locks: `lock` is held only briefly (points,
// lengths, flags, the handover); the baking thread takes splineCurveLock for
// a bake, never while it holds `lock`, so bakes of all instances run one at a
// time without holding up a note start.
class SplineEnvelope : private juce::Thread
{
public:
    static constexpr int maxLength = 960000;

    // A finished bake: the table, its length and a number that grows with
    // every request, so that a listener can ignore a result older than one it
    // already has. Called on the thread that baked, without `lock` held.
    using BakeListener = std::function<void (const float* table, int length, juce::uint64 generation)>;

    SplineEnvelope();
    ~SplineEnvelope() override;

    // Asks for a bake of the area for a length (clamped to [0, maxLength]);
    // true when one was started or queued. The first bake runs at once.
    bool setCurve (double* curveArea, int lengthInSamples);

    // Bakes the area at once on this thread into the table that players read,
    // superseding any background bake: only for owners whose table no player
    // reads meanwhile (the sample player bakes into its buffers off the audio
    // thread).
    void setCurveNow (double* curveArea, int lengthInSamples);

    // Bakes the latest points at once into the table that players read: the
    // first bake, before any player holds the table.
    void renderNow (int lengthInSamples);

    bool needsRender (double* curveArea, int lengthInSamples);

    // The thread that plays, at a note start: takes over a finished background
    // bake that it has not seen yet. False, keeping the table, when there is
    // none or the envelope is busy.
    bool copyRendered();

    // The table players read, from index 0 up to getTableLength.
    const float* getTable() const noexcept { return front.load(); }
    int getTableLength() const noexcept { return frontLength.load(); }
    bool isTableUsable() const noexcept { return frontUsable.load(); }

    void setBakeListener (BakeListener listener);

    // True while a background bake is queued, running, or finished and not yet
    // taken over.
    bool hasBackgroundWork() const;

    // Waits, bounded, until no background bake is queued or running; for
    // owners that need a result before they go on (and tests).
    bool waitForBackgroundBakes (int timeoutMs) const;

    int getBakeCount() const noexcept { return bakeCount.load(); }

private:
    enum class BackState { empty, baking, ready };

    void run() override;
    bool needsRenderLocked (const SplinePoint (&fresh)[kMaxCurvePoints], int length);
    // Makes the request the latest one; returns its number.
    juce::uint64 acceptRequestLocked (const SplinePoint (&fresh)[kMaxCurvePoints], int length);
    void bakeFrontLocked (int length);
    void notifyListener (const float* table, int length, juce::uint64 generation);

    juce::CriticalSection lock;
    SplinePoints points;
    SplineRenderer renderer;
    SplinePoints backgroundPoints;
    SplineRenderer backgroundRenderer;

    // Each table grows to the longest length baked into it, off the audio
    // thread: into the front one only while no player holds it, into the
    // back one by the thread that owns it for the bake.
    std::vector<float> tables[2];
    int frontIndex = 0;
    std::atomic<float*> front { nullptr };
    std::atomic<int> frontLength { 0 };
    std::atomic<bool> frontUsable { false };

    int backgroundLength = 0;  // of the latest request
    int backLength = 0;        // of the table in back when ready
    BackState backState = BackState::empty;
    bool renderPending = false;
    bool initialised = false;
    bool hasRendered = false;
    bool threadStarted = false;
    juce::uint64 generation = 0;
    std::atomic<float> renderedSampleRate { 0.0f };
    std::atomic<int> bakeCount { 0 };

    juce::CriticalSection listenerLock;
    BakeListener bakeListener;

    JUCE_DECLARE_NON_COPYABLE (SplineEnvelope)
};
