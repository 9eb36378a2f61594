/*
 * Turns a kick parameter into display text by a switch over its position in the slot's block. The
 * pitch and sub tune cases read the stored parameters and ignore the value passed in; the other
 * cases format that value.
 */
#include "pages/KickValueText.h"

#include "engine/KalvoVoice.h"
#include "engine/VoiceHelpers.h"
#include "pages/ValueText.h"

using ValueText::halfText;
using ValueText::hz;

juce::String KickValueText::format (int position, float value, const ParamValue* slot, float sr)
{
    position = ((position % 50) + 50) % 50;

    // The pitch ranges are computed as the voice computes them, per sample
    // at the rate, so that the text names the pitch that plays.
    switch (position)
    {
        // The knob value is squared, which gives low pitches more travel: 0.5 yields 2400 * 0.25 +
        // 100 = 700 hz, and 1 yields 2500 hz.
        case kStartPitch:
        {
            const float p = (float) slot[kStartPitch].load();
            return hz (((2500.0f / sr - 100.0f / sr) * p * p + 100.0f / sr) * sr);
        }

        // Linear from 24 to 70 hz, so 0.5 gives 47 hz.
        case kEndPitch:
        {
            const float p = (float) slot[kEndPitch].load();
            const float f = ((70.0f / sr - 24.0f / sr) * p + 24.0f / sr) * sr;

            if (slot[kLockToNote].load() > 0.0)
                return ValueText::lockedToNote (f);

            return hz (f);
        }

        // Exactly 0.5 means no filter; for other values the helper returns the cutoff and reports
        // the filter type through lowPass.
        case kThumpColor:
        {
            if (value == 0.5f)
                return "no filter";

            bool lowPass = true;
            const float cutoff = filterKnobToFrequency (value, lowPass);
            return ValueText::fixed ((double) cutoff, 0) + (lowPass ? " hz lowpass" : " hz highpass");
        }

        case kEqLow:
        case kEqMid:
        case kEqHigh:
            return halfText (value, "+/- 0", "boost ", "cut ");

        case kPhaseMod:
            return "phase mod - " + ValueText::fixed ((double) value, 3);

        case kSubTune:
        {
            const double p = slot[kSubTune].load();

            if (p == 0.0)
                return "1 oct down";

            if (p == 1.0)
                return "in tune";

            // The divisor is 2 - p, so 0.25 reads "1/1.750 frequency".
            return "1/" + ValueText::fixed (2.0 - p, 3) + " frequency";
        }

        case kSubEnvelope:
            return halfText (value, "no envelope", "fade out ", "fade in ");

        default:
            return ValueText::fixed ((double) value, 3);
    }
}
