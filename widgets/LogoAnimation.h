#pragma once

#include <cmath>

// The motion of the page logo, as plain steps: a spring that settles the size
// after a press, a release or a note, a wobble after a right-button or
// modifier press, and a tilt that follows a vertical drag. One step is one
// frame of stepMilliseconds; the logo advances as many steps as time has
// passed, so that it moves at the same speed however often it is painted.
// Message thread only.
struct LogoAnimation
{
    static constexpr double stepMilliseconds = 40.0;
    // Never more than this many steps at once, so that a logo that was not
    // painted for a long time does not spend a frame catching up.
    static constexpr int maxStepsPerAdvance = 50;

    static constexpr double pressedScale = 0.7;
    static constexpr double releasedScale = 1.15;
    static constexpr double pulseScale = 1.075;
    static constexpr double maxTilt = 0.3;

    double scale = 1.0;
    double rotation = 0.0;
    double energy = 0.0;
    double phase1 = 0.0;
    double phase2 = 0.0;
    bool wobbling = false;
    int lastDragY = 0;

    // One frame of motion; true when the logo has come to rest.
    bool step() noexcept;

    // Runs the steps that elapsedMilliseconds of time hold (the remainder is
    // carried to the next call); true when the logo is at rest afterwards.
    bool advance (double elapsedMilliseconds) noexcept;

    bool isAtRest() const noexcept;

    // A press: a wobble, or a plain click that squeezes the logo (the caller
    // auditions the slot for a plain click).
    void press (bool wobble) noexcept;

    // A drag of distanceY pixels from the press point; the right half of the
    // logo tilts the other way.
    void drag (int distanceY, bool rightHalf) noexcept;

    void release() noexcept;

    // A note of the logo's slot was played.
    void pulse() noexcept;

    // The drop shadow behind an enlarged logo: its opacity and how far it is
    // moved right and down. Zero opacity means no shadow.
    float shadowAlpha() const noexcept;
    float shadowOffset() const noexcept;

private:
    double carriedMilliseconds = 0.0;
};
