/*
 * Turns a curve area into a sample table and hands it to the player without making the player
 * wait. A request that differs from the latest one gets a new generation number and is baked
 * either on the caller's thread into the front table or by run into the other one. A background
 * result goes from baking to ready, and copyRendered then swaps the tables by flipping frontIndex.
 * The generation tells run whether its bake still counts, because new requests can arrive under
 * lock while the long bake runs outside it.
 */
#include "engine/SplineEnvelope.h"

#include "core/ProcessWide.h"

#include <algorithm>

SplineEnvelope::SplineEnvelope()
    : juce::Thread ("SplineEnvelope")
{
}

namespace
{
    float* tableFor (std::vector<float>& table, int length)
    {
        // Tables only grow, so a shorter bake reuses the storage, but growth can move it and a
        // pointer taken before must be fetched again. For length 0 on an empty table the pointer
        // may be null, which the renderer accepts.
        if ((int) table.size() < length)
            table.resize ((size_t) length);

        return table.data();
    }
}

SplineEnvelope::~SplineEnvelope()
{
    // Signalled and joined, never killed: a bake checks the signal as it goes.
    signalThreadShouldExit();
    // The exit signal comes first: a thread woken from its endless wait before the flag was set
    // would find no work and wait again.
    notify();
    waitForThreadToExit (-1);
}

void SplineEnvelope::setBakeListener (BakeListener listener)
{
    const juce::ScopedLock ll (listenerLock);
    bakeListener = std::move (listener);
}

void SplineEnvelope::notifyListener (const float* table, int length, juce::uint64 requestGeneration)
{
    const juce::ScopedLock ll (listenerLock);

    if (bakeListener)
        bakeListener (table, length, requestGeneration);
}

// The first call answers true whatever the points; after that a change of sample rate, points or
// length does. needsRender goes through here too, so its call uses up that first answer.
bool SplineEnvelope::needsRenderLocked (const SplinePoint (&fresh)[kMaxCurvePoints], int length)
{
    if (! initialised)
    {
        initialised = true;
        return true;
    }

    if (renderedSampleRate.load() != currentSampleRateFloat.load())
        return true;

    for (int r = 0; r < kMaxCurvePoints; ++r)
        if (! fresh[r].sameCurveAs (points[r]))
            return true;

    // The same points: only a length other than the latest request's is new,
    // whether that request is in the table, baking or waiting to be taken.
    return length != backgroundLength;
}

bool SplineEnvelope::needsRender (double* curveArea, int lengthInSamples)
{
    SplinePoint fresh[kMaxCurvePoints];
    splinePointsFromParameters (fresh, curveArea);

    const juce::ScopedLock sl (lock);
    return needsRenderLocked (fresh, std::clamp (lengthInSamples, 0, maxLength));
}

// Runs while the caller holds lock, so a copyRendered on another thread fails its try and returns
// at once. frontUsable is false as long as the table may be moved or half written.
void SplineEnvelope::bakeFrontLocked (int length)
{
    frontUsable = false;
    front = tableFor (tables[frontIndex], length);
    renderer.render (points, front.load(), length);
    frontLength = length;
    frontUsable = true;
    hasRendered = true;
    renderedSampleRate = currentSampleRateFloat.load();
    ++bakeCount;

    // A background result that was waiting is older than this one.
    if (backState == BackState::ready)
        backState = BackState::empty;
}

// The new number makes a bake already running out of date, since run compares its own copy with
// this one when it finishes.
juce::uint64 SplineEnvelope::acceptRequestLocked (const SplinePoint (&fresh)[kMaxCurvePoints], int length)
{
    std::copy (std::begin (fresh), std::end (fresh), std::begin (points));
    backgroundLength = length;
    return ++generation;
}

bool SplineEnvelope::setCurve (double* curveArea, int lengthInSamples)
{
    const int length = std::clamp (lengthInSamples, 0, maxLength);
    SplinePoint fresh[kMaxCurvePoints];
    splinePointsFromParameters (fresh, curveArea);

    juce::uint64 bakedGeneration = 0;

    {
        const juce::ScopedLock sl (lock);

        if (! needsRenderLocked (fresh, length))
            return false;

        bakedGeneration = acceptRequestLocked (fresh, length);

        // From the second bake on, a player may be reading the front table, so the work goes to
        // the thread and the other table.
        if (hasRendered)
        {
            // Requests that arrive while a bake runs fold into one more pass.
            renderPending = true;

            if (! threadStarted)
            {
                threadStarted = true;
                startThread (juce::Thread::Priority::low);
            }

            notify();
            return true;
        }

        bakeFrontLocked (length);
    }

    notifyListener (front.load(), length, bakedGeneration);
    return true;
}

void SplineEnvelope::setCurveNow (double* curveArea, int lengthInSamples)
{
    const int length = std::clamp (lengthInSamples, 0, maxLength);
    SplinePoint fresh[kMaxCurvePoints];
    splinePointsFromParameters (fresh, curveArea);

    juce::uint64 bakedGeneration = 0;

    {
        const juce::ScopedLock sl (lock);
        initialised = true;
        bakedGeneration = acceptRequestLocked (fresh, length);
        bakeFrontLocked (length);
    }

    notifyListener (front.load(), length, bakedGeneration);
}

void SplineEnvelope::renderNow (int lengthInSamples)
{
    const int length = std::clamp (lengthInSamples, 0, maxLength);
    juce::uint64 bakedGeneration = 0;

    {
        const juce::ScopedLock sl (lock);
        backgroundLength = length;
        bakedGeneration = ++generation;
        bakeFrontLocked (length);
    }

    notifyListener (front.load(), length, bakedGeneration);
}

// After the swap the former front table becomes the target of the next background bake, so the
// player must fetch pointer and length again and stop reading the old one.
bool SplineEnvelope::copyRendered()
{
    const juce::ScopedTryLock sl (lock);

    if (! sl.isLocked() || backState != BackState::ready)
        return false;

    frontIndex = 1 - frontIndex;
    front = tables[frontIndex].data();
    frontLength = backLength;
    frontUsable = true;
    backState = BackState::empty;
    return true;
}

bool SplineEnvelope::hasBackgroundWork() const
{
    const juce::ScopedLock sl (lock);
    return renderPending || backState != BackState::empty;
}

// A ready table that has not been taken over counts as done here, unlike in hasBackgroundWork.
bool SplineEnvelope::waitForBackgroundBakes (int timeoutMs) const
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    for (;;)
    {
        {
            const juce::ScopedLock sl (lock);

            if (! renderPending && backState != BackState::baking)
                return true;
        }

        if (juce::Time::getMillisecondCounter() > end)
            return false;

        juce::Thread::sleep (1);
    }
}

void SplineEnvelope::run()
{
    while (! threadShouldExit())
    {
        int length = 0;
        juce::uint64 bakeGeneration = 0;
        bool haveWork = false;
        std::vector<float>* backTable = nullptr;

        {
            const juce::ScopedLock sl (lock);

            if (renderPending)
            {
                renderPending = false;
                haveWork = true;
                std::copy (std::begin (points), std::end (points), std::begin (backgroundPoints));
                length = backgroundLength;
                bakeGeneration = generation;
                // This also withdraws a ready table not yet taken: copyRendered refuses until the
                // bake ends, which keeps frontIndex, and so the choice of back table, fixed.
                backState = BackState::baking;
                backTable = &tables[1 - frontIndex];
                renderedSampleRate = currentSampleRateFloat.load();
            }
        }

        if (! haveWork)
        {
            wait (-1);
            continue;
        }

        // No player takes this table while it bakes, so it may grow here.
        float* const back = tableFor (*backTable, length);
        bool finished = false;

        {
            const juce::ScopedLock cl (splineCurveLock);
            finished = backgroundRenderer.render (backgroundPoints, back, length, [this] { return threadShouldExit(); });
        }

        if (! finished)
            return;

        bool current = false;

        {
            const juce::ScopedLock sl (lock);
            current = bakeGeneration == generation;
        }

        // Still marked as baking, so no player takes the table meanwhile.
        if (current)
            notifyListener (back, length, bakeGeneration);

        bool again = false;

        {
            const juce::ScopedLock sl (lock);
            ++bakeCount;

            // With request 5 baked and request 6 pending, neither branch runs: the state stays
            // baking until the next pass, so the outdated table is not handed over.
            if (bakeGeneration == generation)
            {
                backState = BackState::ready;
                backLength = length;
            }
            else if (! renderPending)
            {
                // Superseded by a bake at once on another thread.
                backState = BackState::empty;
            }

            again = renderPending;
        }

        // A burst of edits gets a moment to settle before the next pass; the
        // requests of that burst keep waking the thread, so it waits out the rest.
        if (again)
        {
            const auto until = juce::Time::getMillisecondCounter() + 100;

            // A notify used up by these waits costs nothing, because renderPending stays set and
            // the next pass reads it under lock.
            while (! threadShouldExit() && juce::Time::getMillisecondCounter() < until)
                wait ((int) (until - juce::Time::getMillisecondCounter()));
        }
    }
}
