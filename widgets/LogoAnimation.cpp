/*
 * Two motions share scale and rotation: a wobble driven by decaying energy, and a spring that
 * pulls both back to rest. press and pulse choose which one step runs, and advance turns elapsed
 * time into steps.
 */
#include "widgets/LogoAnimation.h"

#include <algorithm>

namespace
{
    constexpr double twoPi = 6.283185307179586;

    double wrapPhase (double phase) noexcept
    {
        // One subtraction is enough, because a step adds at most 2 to a phase.
        return phase >= twoPi ? phase - twoPi : phase;
    }
}

bool LogoAnimation::isAtRest() const noexcept
{
    // Energy starts at 1 and loses 2 percent a step, so a wobble lasts 456 steps, about 18
    // seconds.
    if (wobbling)
        return energy < 0.0001;

    // A tilt left over from a drag keeps the spring going until it has faded
    // too, so that the logo never comes to rest leaning.
    return std::abs (scale - 1.0) < 0.00005 && std::abs (rotation) < 0.0005;
}

bool LogoAnimation::step() noexcept
{
    if (wobbling)
    {
        energy *= 0.98;
        const double e2 = energy * energy;
        phase1 = wrapPhase (phase1 + 2.0 * e2 * e2);
        phase2 = wrapPhase (phase2 + 0.5 * energy);
        scale = 1.0 + 0.35 * e2 * std::sin (phase1);
        rotation = 0.2 * e2 * std::sin (phase2);
    }
    else
    {
        // Below 1 the spring settles near 0.9535, the pressed size, until the
        // mouse is let go.
        scale = scale < 1.0 ? scale * 0.57 + 0.41 : scale * 0.6 + 0.4;
        rotation *= 0.8;
    }

    return isAtRest();
}

bool LogoAnimation::advance (double elapsedMilliseconds) noexcept
{
    if (! (elapsedMilliseconds > 0.0))
        return isAtRest();

    carriedMilliseconds += elapsedMilliseconds;
    // For example, 100 ms gives 2 steps and carries 20 ms over.
    const int steps = (int) std::min ((double) maxStepsPerAdvance, std::floor (carriedMilliseconds / stepMilliseconds));
    // Time beyond the steps allowed at once is dropped, not owed.
    carriedMilliseconds = steps == maxStepsPerAdvance ? 0.0 : carriedMilliseconds - steps * stepMilliseconds;

    for (int i = 0; i < steps; ++i)
        if (step())
            return true;

    return isAtRest();
}

void LogoAnimation::press (bool wobble) noexcept
{
    wobbling = wobble;
    carriedMilliseconds = 0.0;

    if (wobble)
    {
        energy = 1.0;
        phase1 = 0.0;
        phase2 = 0.0;
    }
    else
    {
        energy = 0.0;
        // From 0.7 the size goes to 0.809, then 0.871, towards 0.9535. isAtRest does not accept
        // that size, so the logo keeps moving while it is held.
        scale = pressedScale;
    }
}

void LogoAnimation::drag (int distanceY, bool rightHalf) noexcept
{
    if (wobbling)
        return;

    // The tilt per pixel shrinks to nothing as the tilt nears 0.25. From upright, 10 pixels down
    // on the left half give -0.0125.
    double k = (0.25 - std::abs (rotation)) * 0.005;

    if (rightHalf)
        k = -k;

    if (distanceY != 0)
        rotation -= (distanceY - lastDragY) * k;

    rotation = std::clamp (rotation, -maxTilt, maxTilt);
    lastDragY = distanceY;
}

void LogoAnimation::release() noexcept
{
    // During a wobble the next step overwrites this size.
    scale = releasedScale;
    lastDragY = 0;
}

void LogoAnimation::pulse() noexcept
{
    scale = pulseScale;
    lastDragY = 0;
    phase2 = 0.0;
    wobbling = false;
}

float LogoAnimation::shadowAlpha() const noexcept
{
    if (! (scale > 1.001))
        return 0.0f;

    // At the release size of 1.15 the opacity is about 0.95 and the offset 4.8.
    return (float) std::clamp (std::sqrt ((scale - 1.0) * 6.0), 0.0, 1.0);
}

float LogoAnimation::shadowOffset() const noexcept
{
    return (float) ((scale - 1.0) * 32.0);
}
