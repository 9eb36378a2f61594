/*
 * Checks how an envelope bakes its curve into a table and hands the result to a player. The first
 * request bakes on the calling thread; later ones go to a background thread, and the player keeps
 * its old table until copyRendered takes the new one. Tests about background work therefore make a
 * first, short bake before the request they are about. Two of them hold the process-wide curve
 * lock, so that a bake stays unfinished for as long as they need.
 */
#include "core/ProcessWide.h"
#include "engine/EditorPoint.h"
#include "engine/SplineEnvelope.h"
#include "tests/engine/CurveAreaFixtures.h"
#include "tests/engine/DspTestSignals.h"
#include "tests/engine/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace
{
    constexpr int waitMs = 20000;
}

TEST (SplineEnvelope, FirstBakeHappensAtOnceOnTheCallersThread)
{
    SplineEnvelope envelope;
    CurveArea area {};
    writeDefaultCurve (area.data());

    EXPECT_FALSE (envelope.isTableUsable());
    EXPECT_TRUE (envelope.setCurve (area.data(), 1000));

    ASSERT_TRUE (envelope.isTableUsable());
    EXPECT_EQ (envelope.getTableLength(), 1000);
    EXPECT_EQ (envelope.getBakeCount(), 1);
    EXPECT_FALSE (envelope.hasBackgroundWork());
    EXPECT_FLOAT_EQ (envelope.getTable()[0], 1.0f);
    // The last sample lies a fraction of a step before the end of the curve, so it is only near
    // zero.
    EXPECT_NEAR (envelope.getTable()[999], 0.0f, 1e-3f);
}

TEST (SplineEnvelope, TheSameRequestBakesOnce)
{
    SplineEnvelope envelope;
    auto area = curvetest::ramp();

    EXPECT_TRUE (envelope.setCurve (area.data(), 500));
    EXPECT_FALSE (envelope.setCurve (area.data(), 500));
    EXPECT_FALSE (envelope.needsRender (area.data(), 500));
    // The length is part of the request: the same points at one sample more need a new bake.
    EXPECT_TRUE (envelope.needsRender (area.data(), 501));
    EXPECT_EQ (envelope.getBakeCount(), 1);
}

TEST (SplineEnvelope, ARateChangeBakesAgainWithUnchangedPoints)
{
    const dsptest::ScopedSampleRate rate (44100.0);
    SplineEnvelope envelope;
    auto area = curvetest::ramp();
    envelope.setCurve (area.data(), 500);

    // Points and length stay the same, so the rate alone has to make the request count as new.
    setCurrentSampleRate (48000.0);
    EXPECT_TRUE (envelope.needsRender (area.data(), 500));
    EXPECT_TRUE (envelope.setCurve (area.data(), 500));
    ASSERT_TRUE (envelope.waitForBackgroundBakes (waitMs));
    EXPECT_EQ (envelope.getBakeCount(), 2);
}

// A later bake lands in the second table; the player sees it only when it
// takes it over, and only once.
TEST (SplineEnvelope, BackgroundResultIsHandedOverOnceWhenComplete)
{
    SplineEnvelope envelope;
    // Curve heights run downwards: 0.0 is the top and bakes to level 1, while 1.0 is the bottom
    // and bakes to level 0.
    auto top = curvetest::flat (0.0);
    auto bottom = curvetest::flat (1.0);

    envelope.setCurve (top.data(), 2000);
    // The first bake went straight into the table the player uses, which leaves nothing to take
    // over.
    EXPECT_FALSE (envelope.copyRendered()) << "no new result yet";

    // The new length differs from the old one, so length and level both show which table the
    // player has.
    ASSERT_TRUE (envelope.setCurve (bottom.data(), 3000));
    ASSERT_TRUE (envelope.waitForBackgroundBakes (waitMs));

    // Until the take-over the player keeps the table it had.
    EXPECT_EQ (envelope.getTableLength(), 2000);
    EXPECT_FLOAT_EQ (envelope.getTable()[100], 1.0f);

    EXPECT_TRUE (envelope.copyRendered());
    EXPECT_EQ (envelope.getTableLength(), 3000);
    EXPECT_FLOAT_EQ (envelope.getTable()[100], 0.0f);
    EXPECT_FLOAT_EQ (envelope.getTable()[2999], 0.0f);

    EXPECT_FALSE (envelope.copyRendered()) << "the same result is not taken twice";
    EXPECT_EQ (envelope.getTableLength(), 3000);
}

// Requests during a running bake fold into one further pass, and the last
// one wins: no edit is lost.
TEST (SplineEnvelope, RequestsDuringABakeFoldIntoOneMorePassWithTheLatestCurve)
{
    SplineEnvelope envelope;
    auto top = curvetest::flat (0.0);
    // Done before the lock is taken, so that the requests below go to the background thread.
    envelope.setCurve (top.data(), 1000);

    std::vector<CurveArea> edits;

    // The six levels fall from 5/6 to 0, so a level of 0 at the end identifies the last edit.
    for (int i = 1; i <= 6; ++i)
        edits.push_back (curvetest::flat (i / 6.0));

    int baked = 0;

    {
        // Holding the process-wide curve lock keeps the thread waiting in
        // its first pass while more edits arrive.
        const juce::ScopedLock cl (splineCurveLock);
        envelope.setCurve (edits[0].data(), SplineEnvelope::maxLength);
        // Waits until the thread has work, then sleeps briefly to give it time to reach the lock.
        // Edits sent before its first pass began could be taken up by that pass, and the count
        // would differ.
        ASSERT_TRUE (waitUntil ([&] { return envelope.hasBackgroundWork(); }, waitMs));
        juce::Thread::sleep (20);

        for (size_t i = 1; i < edits.size(); ++i)
            envelope.setCurve (edits[i].data(), 4000);

        // Read while the lock is still held, when only the first bake can have finished; it is
        // checked after the lock is released.
        baked = envelope.getBakeCount();
    }

    ASSERT_TRUE (envelope.waitForBackgroundBakes (waitMs));
    EXPECT_EQ (baked, 1);
    // One bake on the calling thread, one pass for the first edit and one for the five edits that
    // came meanwhile make 3.
    EXPECT_EQ (envelope.getBakeCount(), 3) << "the first pass and one more";

    ASSERT_TRUE (envelope.copyRendered());
    // 4000 is the length of the later edits; the first edit asked for maxLength.
    EXPECT_EQ (envelope.getTableLength(), 4000);
    EXPECT_FLOAT_EQ (envelope.getTable()[10], 0.0f);
}

// Another envelope's long bake holds the process-wide curve lock; neither a
// request nor a note start of this envelope waits for it.
TEST (SplineEnvelope, NoteStartAndRequestsNeverWaitForAnotherBake)
{
    SplineEnvelope envelope;
    auto top = curvetest::flat (0.0);
    auto bottom = curvetest::flat (1.0);
    envelope.setCurve (top.data(), 1000);

    std::atomic<bool> holding { false }, release { false };
    std::thread otherBake ([&]
    {
        const juce::ScopedLock cl (splineCurveLock);
        holding = true;

        while (! release)
            juce::Thread::sleep (1);
    });

    // The player may start only once the lock is really held, or its calls would prove nothing.
    ASSERT_TRUE (waitUntil ([&] { return holding.load(); }, waitMs));

    std::atomic<bool> done { false };
    // Runs on a thread of its own, so that a call that blocks shows up as a timeout instead of
    // stopping the test before it can release the lock.
    std::thread player ([&]
    {
        envelope.setCurve (bottom.data(), 2000);
        envelope.setCurve (top.data(), 3000);
        envelope.copyRendered();
        done = true;
    });

    // Keeps the result for later and releases the lock first, so both threads can be joined even
    // if the player was stuck.
    const bool finishedWhileHeld = waitUntil ([&] { return done.load(); }, 5000);
    release = true;
    otherBake.join();
    player.join();

    EXPECT_TRUE (finishedWhileHeld);
    // The player's take-over found no finished bake and changed nothing. Of the two requests made
    // under the lock the later one, 3000, wins afterwards.
    EXPECT_EQ (envelope.getTableLength(), 1000);
    ASSERT_TRUE (envelope.waitForBackgroundBakes (waitMs));
    EXPECT_TRUE (envelope.copyRendered());
    EXPECT_EQ (envelope.getTableLength(), 3000);
}

TEST (SplineEnvelope, LengthsAreClampedToTheTable)
{
    SplineEnvelope envelope;
    auto area = curvetest::ramp();
    envelope.setCurve (area.data(), SplineEnvelope::maxLength * 4);
    EXPECT_EQ (envelope.getTableLength(), SplineEnvelope::maxLength);

    SplineEnvelope negative;
    // A negative length becomes an empty table and is not rejected.
    negative.setCurve (area.data(), -5);
    EXPECT_EQ (negative.getTableLength(), 0);
}

// The destructor signals the baking thread and waits; a long bake stops early.
TEST (SplineEnvelope, DestroyingDuringALongBakeStopsTheThread)
{
    auto done = std::async (std::launch::async, []
    {
        auto area = curvetest::ramp();
        CurveArea curved {};
        curvetest::setPoint (curved, 0, kStop, 0.0, 0.0);
        // A cubic segment at full length makes the bake long enough to be still running when the
        // envelope is destroyed.
        curvetest::setPoint (curved, 1, kCubic, 1.0, 1.0, 0.2, 0.8, 0.6, 0.1);
        curvetest::endAfter (curved, 1);

        for (int i = 0; i < 3; ++i)
        {
            auto envelope = std::make_unique<SplineEnvelope>();
            // The short first bake uses up the one that runs on the calling thread, so the long
            // one goes to the background and the destructor follows at once.
            envelope->setCurve (area.data(), 10);
            envelope->setCurve (curved.data(), SplineEnvelope::maxLength);
            envelope.reset();
        }
    });

    EXPECT_EQ (done.wait_for (std::chrono::seconds (20)), std::future_status::ready);
}
