#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// One palette of twelve colours in fixed roles plus three style flags. The
// look-and-feel holds the active one; select changes it in place, so every
// widget sees the new colours on its next paint. Message thread only.
struct ColourScheme
{
    enum Role
    {
        highlight = 0,      // knob pointer, slider thumb (see the flag), meter peaks
        hover = 1,          // hovered faces, knob body, the other slider thumb
        accent = 2,         // pressed faces, selected keys, value arcs and bars
        pageBackground = 3,
        control = 4,        // faces at rest, choice background, tick box inside
        track = 5,          // slider track, table header separators
        outline = 6,        // frames, separators between keys
        section = 7,
        innerSection = 8,
        spare = 9,          // no drawing reads it
        shadow = 10,        // drop shadows of the "3d look"
        text = 11,
        numRoles = 12
    };

    static constexpr int numSchemes = 9;

    // The scheme the settings menu offers under ids 100 + n, in scheme order.
    static const std::array<const char*, numSchemes> names;

    ColourScheme();

    // Any number selects one of the nine schemes: n modulo 9, and a negative
    // remainder selects scheme 8. Numbers come from the settings file, so the
    // work done here never depends on the size of n.
    void select (int n);

    juce::Colour operator[] (int role) const noexcept { return colours[(size_t) role]; }

    // The scheme a widget draws with while it has no look-and-feel of ours.
    // Built on first use, never selected to another scheme.
    static const ColourScheme& processDefault();

    std::array<juce::Colour, numRoles> colours;

    // 1: a pressed framework text button shows its text in the text colour; 0: in the hover colour.
    bool pressedTextUsesTextColour = true;
    // 1: inner-style section frames are outlined in the outline colour; 0: in the hover colour.
    bool highlightFrameUsesOutlineColour = true;
    // 1: a linear slider's thumb is drawn in the highlight colour; 0: in the hover colour.
    bool sliderThumbUsesHighlight = true;

    int index = 0;
};
