/*
 * Synthesises the factory samples from tables of numbers. factorySamples pairs each file name and
 * bit depth with a closure that holds a style and a seed; the sound is rendered only when the
 * caller invokes that closure. Each maker follows the same path: it seeds an Rng, sets up filters
 * and phases, fills the channels sample by sample, then fades the edges and normalises. Filters,
 * phases and generators are local to one call, so sounds don't influence each other and can be
 * rendered in any order. Within one sound the order of random draws matters, because the parts
 * share one generator.
 */
#include "Content.h"

#include <array>
#include <memory>

namespace gen
{

namespace
{
    constexpr double samplePeak = 0.89;   // about -1 dBFS: loud, and clear of clipping

    // Starts at 1, falls to about 0.37 after one time constant and to 0.05 after three. A negative
    // t would give more than 1, so callers with a hold or an offset test the time first.
    double decay (double t, double timeConstant) { return std::exp (-t / timeConstant); }

    //==============================================================================
    // Kicks: a sine body whose pitch glides from start to end, held and then
    // decaying, with a click of noise, of tone or of both on top.
    enum class Click { noise, tone, both };

    struct KickStyle
    {
        // Times are in seconds. glide, bodyDecay and clickDecay are time constants, not total
        // durations; length alone sets where the file ends.
        double startHz, endHz, glide, hold, bodyDecay, length;
        // clickHz serves both kinds of click: it is the frequency the tone settles on, and the
        // noise is filtered between half and twice its value.
        double clickLevel, clickDecay, clickHz;
        Click click;
        // Gain into the tanh that shapes the body. It must not be 0, since makeKick divides by
        // tanh (drive).
        double drive;
    };

    // The row number fixes both the file name and the seed: row 0 becomes kick_1.wav with seed
    // 100. A row inserted in the middle renames and reseeds those after it, and the array size
    // must match the loop in factorySamples.
    const std::array<KickStyle, 22> kickStyles {{
        { 160, 50, 0.035, 0.020, 0.25, 0.60, 0.50, 0.0040,  3000, Click::noise, 1.2 },
        { 200, 55, 0.025, 0.000, 0.18, 0.45, 0.70, 0.0020,  5000, Click::tone,  1.5 },
        { 120, 45, 0.060, 0.050, 0.40, 0.90, 0.30, 0.0060,  1500, Click::noise, 1.0 },
        { 260, 60, 0.015, 0.000, 0.12, 0.35, 0.90, 0.0015,  8000, Click::noise, 2.5 },
        { 180, 48, 0.040, 0.030, 0.30, 0.70, 0.40, 0.0100,   800, Click::tone,  1.0 },
        { 300, 70, 0.010, 0.000, 0.09, 0.30, 0.80, 0.0010,  6000, Click::both,  3.0 },
        { 140, 40, 0.080, 0.080, 0.50, 1.00, 0.20, 0.0030,  2500, Click::noise, 1.1 },
        { 220, 52, 0.030, 0.010, 0.20, 0.50, 0.60, 0.0050,  4000, Click::both,  1.8 },
        { 170, 62, 0.020, 0.000, 0.15, 0.40, 0.50, 0.0020, 10000, Click::noise, 1.3 },
        { 190, 44, 0.050, 0.040, 0.35, 0.80, 0.35, 0.0080,  1200, Click::tone,  1.0 },
        { 240, 58, 0.020, 0.000, 0.14, 0.40, 0.70, 0.0030,  7000, Click::both,  2.0 },
        { 150, 50, 0.045, 0.060, 0.45, 0.90, 0.25, 0.0050,  2000, Click::noise, 1.2 },
        { 280, 65, 0.012, 0.000, 0.10, 0.30, 1.00, 0.0010,  9000, Click::tone,  2.8 },
        { 130, 42, 0.070, 0.030, 0.28, 0.70, 0.40, 0.0040,  3500, Click::both,  1.4 },
        { 210, 56, 0.028, 0.020, 0.22, 0.55, 0.55, 0.0060,  5500, Click::noise, 1.6 },
        { 175, 47, 0.038, 0.050, 0.38, 0.85, 0.30, 0.0070,  1800, Click::tone,  1.1 },
        { 320, 75, 0.008, 0.000, 0.08, 0.28, 0.90, 0.0015, 12000, Click::noise, 3.5 },
        { 165, 52, 0.033, 0.015, 0.24, 0.60, 0.45, 0.0030,  4500, Click::both,  1.3 },
        { 145, 38, 0.090, 0.100, 0.60, 1.00, 0.20, 0.0040,  2200, Click::noise, 1.0 },
        { 230, 60, 0.022, 0.010, 0.16, 0.45, 0.65, 0.0025,  6500, Click::tone,  2.2 },
        { 195, 50, 0.030, 0.020, 0.26, 0.65, 0.50, 0.0050,  3000, Click::both,  1.7 },
        { 155, 46, 0.050, 0.040, 0.33, 0.80, 0.35, 0.0060,  2600, Click::noise, 1.2 },
    }};

    Sound makeKick (const KickStyle& style, std::uint64_t seed)
    {
        Rng rng (seed);
        Sound sound (1, secondsToSamples (style.length));
        auto& out = sound.channels[0];
        Biquad clickHighPass (Biquad::Type::highPass, style.clickHz * 0.5, 0.7);
        Biquad clickLowPass (Biquad::Type::lowPass, style.clickHz * 2.0, 0.7);
        double bodyPhase = 0, clickPhase = 0;
        // The tanh of a full-scale sine peaks at this value, so dividing by it keeps the body's
        // peak at 1 whatever the drive. The balance with the click then depends on clickLevel
        // alone.
        const auto driveNorm = std::tanh (style.drive);

        for (int i = 0; i < sound.numSamples(); ++i)
        {
            const auto t = i / sampleRate;
            // With the first style the pitch starts at 160 Hz and has fallen to 50 + 110 * 0.37,
            // about 90 Hz, after 35 ms.
            const auto frequency = style.endHz + (style.startHz - style.endHz) * decay (t, style.glide);
            // Phase is counted in cycles and summed sample by sample. Multiplying the gliding
            // frequency by t instead would bend the pitch wrongly, as it would apply the current
            // frequency to all the time already past.
            bodyPhase += frequency / sampleRate;

            // The decay is measured from the end of the hold, so it starts at 1 and the two parts
            // join without a step.
            const auto bodyEnvelope = t < style.hold ? 1.0 : decay (t - style.hold, style.bodyDecay);
            const auto body = std::tanh (style.drive * SineTable::at (bodyPhase)) / driveNorm * bodyEnvelope;

            double click = 0;
            const auto clickEnvelope = decay (t, style.clickDecay);

            // Kicks with a purely tonal click skip this branch and draw no random numbers.
            // Click::both takes this branch and the next one, adding the two.
            if (style.click != Click::tone)
                click += clickLowPass.process (clickHighPass.process (rng.bipolar()));

            if (style.click != Click::noise)
            {
                // The tone starts at twice clickHz and drops to it with a 2 ms time constant,
                // which gives the click its snap.
                clickPhase += style.clickHz * (1.0 + decay (t, 0.002)) / sampleRate;
                click += 0.6 * SineTable::at (clickPhase);
            }

            out[(size_t) i] = (float) (body + style.clickLevel * clickEnvelope * click);
        }

        // The body may still be audible when the file ends: for the first style it is at exp
        // (-0.58 / 0.25), about 0.10. The fade hides that cut, and it comes before normalise so
        // that the peak is taken from the finished shape.
        fadeEdges (sound, 0.0003, 0.01);
        normalise (sound, samplePeak);
        return sound;
    }

    //==============================================================================
    // Snares: two sine modes with a short downward bend, and noise between two
    // corner frequencies with its own decay and an extra snap at the start.
    struct SnareStyle
    {
        // The second mode sounds at bodyHz * modeRatio, 185 * 1.62 = 299.7 Hz in the first style.
        // bend is the extra pitch at the start as a fraction: 0.35 starts the body at 249.75 Hz.
        double bodyHz, modeRatio, bend, bodyDecay;
        // noiseLow and noiseHigh are the filter corners in Hz. snap adds to the noise envelope, so
        // 0.6 makes the noise start at 1.6 times its normal level.
        double noiseLow, noiseHigh, noiseDecay, noiseLevel, snap;
        double length;
    };

    // Row i becomes snare_(i + 1).wav with seed 2000 + i, so the order of rows is part of the
    // sound.
    const std::array<SnareStyle, 11> snareStyles {{
        { 185, 1.62, 0.35, 0.080, 1500,  9000, 0.150, 0.80, 0.6, 0.45 },
        { 220, 1.71, 0.25, 0.060, 2000, 11000, 0.120, 0.90, 0.8, 0.40 },
        { 160, 1.58, 0.45, 0.120, 1200,  7000, 0.220, 0.70, 0.4, 0.60 },
        { 250, 1.80, 0.20, 0.050, 2500, 12000, 0.100, 1.00, 1.0, 0.35 },
        { 200, 1.66, 0.30, 0.090,  900,  6000, 0.180, 0.60, 0.5, 0.50 },
        { 175, 1.75, 0.40, 0.100, 1800, 10000, 0.260, 0.85, 0.7, 0.65 },
        { 240, 1.55, 0.15, 0.070, 3000, 14000, 0.090, 1.10, 1.2, 0.30 },
        { 150, 1.69, 0.50, 0.140, 1000,  8000, 0.300, 0.65, 0.3, 0.70 },
        { 210, 1.60, 0.28, 0.075, 2200,  9500, 0.140, 0.95, 0.9, 0.42 },
        { 190, 1.73, 0.33, 0.085, 1600, 12500, 0.200, 0.75, 0.6, 0.55 },
        { 230, 1.64, 0.22, 0.065, 2800, 10500, 0.110, 1.05, 1.1, 0.38 },
    }};

    Sound makeSnare (const SnareStyle& style, std::uint64_t seed)
    {
        Rng rng (seed);
        Sound sound (1, secondsToSamples (style.length));
        auto& out = sound.channels[0];
        Biquad highPass (Biquad::Type::highPass, style.noiseLow, 0.7);
        Biquad lowPass (Biquad::Type::lowPass, style.noiseHigh, 0.7);
        double phaseA = 0, phaseB = 0;

        for (int i = 0; i < sound.numSamples(); ++i)
        {
            const auto t = i / sampleRate;
            // One factor bends both modes, so their ratio holds while the pitch falls.
            const auto bendFactor = 1.0 + style.bend * decay (t, 0.008);
            phaseA += style.bodyHz * bendFactor / sampleRate;
            phaseB += style.bodyHz * style.modeRatio * bendFactor / sampleRate;

            const auto body = (0.7 * SineTable::at (phaseA) + 0.4 * SineTable::at (phaseB)) * decay (t, style.bodyDecay);
            // Two decays in one envelope: the style's own, and a 5 ms one that is nearly gone
            // after 15 ms.
            const auto noiseEnvelope = decay (t, style.noiseDecay) + style.snap * decay (t, 0.005);
            const auto noise = lowPass.process (highPass.process (rng.bipolar())) * noiseEnvelope;

            // Body and noise go through the tanh together, so a loud noise start also squashes the
            // body. In makeKick only the body is shaped this way.
            out[(size_t) i] = (float) std::tanh (1.5 * (body + style.noiseLevel * noise));
        }

        fadeEdges (sound, 0.0003, 0.02);
        normalise (sound, samplePeak);
        return sound;
    }

    //==============================================================================
    // Metallic noise: a bank of band-limited square waves at inharmonic
    // frequencies, summed; the hats, their grain sources and the cymbals use it.
    class MetalBank
    {
    public:
        // Draws a frequency and then a start phase for each oscillator, so the bank uses up 2 *
        // count draws before the caller's own noise begins. count must be at least 1, because next
        // divides by the number of oscillators.
        MetalBank (Rng& rng, int count, double lowHz, double highHz)
        {
            for (int i = 0; i < count; ++i)
            {
                // The table has one entry more than tableSize, for the value at phase 1. A phase
                // just under 1 gives index 4095, and the interpolation in next then reads entry
                // 4096.
                Oscillator oscillator { rng.logRange (lowHz, highHz), rng.uniform(), std::vector<double> (tableSize + 1) };

                // One band-limited cycle per oscillator: its frequency never changes.
                for (int j = 0; j <= tableSize; ++j)
                    oscillator.cycle[(size_t) j] = bandLimitedSquare ((double) j / tableSize, oscillator.frequency);

                oscillators.push_back (std::move (oscillator));
            }
        }

        double next()
        {
            double sum = 0;

            for (auto& oscillator : oscillators)
            {
                oscillator.phase += oscillator.frequency / sampleRate;
                // Wrapping keeps the phase below 1, which is what keeps the table index in range.
                oscillator.phase -= std::floor (oscillator.phase);
                const auto position = oscillator.phase * tableSize;
                const auto index = (size_t) position;
                const auto fraction = position - (double) index;
                sum += oscillator.cycle[index] + fraction * (oscillator.cycle[index + 1] - oscillator.cycle[index]);
            }

            // The mean rather than the sum, so the level doesn't grow with the size of the bank
            // and noise mixes mean much the same for 5, 6 or 7 oscillators.
            return sum / (double) oscillators.size();
        }

    private:
        static constexpr int tableSize = 4096;
        struct Oscillator { double frequency, phase; std::vector<double> cycle; };
        std::vector<Oscillator> oscillators;
    };

    struct HatStyle
    {
        // lowHz and highHz bound the random square wave frequencies, and bandHz is the centre of
        // the filter they pass through. noiseMix crossfades from metal at 0 to noise at 1.
        double lowHz, highHz, bandHz, noiseMix, bodyDecay, length;
    };

    // Row i becomes hihat_(i + 1).wav with seed 1000 + i. The last two rows decay far more slowly
    // than the first three.
    const std::array<HatStyle, 5> hatStyles {{
        { 300, 850, 9000, 0.30, 0.045, 0.25 },
        { 260, 780, 8000, 0.45, 0.070, 0.30 },
        { 340, 900, 10000, 0.25, 0.030, 0.20 },
        { 280, 820, 8500, 0.40, 0.300, 0.80 },
        { 320, 880, 9500, 0.35, 0.180, 0.55 },
    }};

    // tailFloor is the level the envelope sinks towards instead of silence: 0 gives a plain decay,
    // 0.25 keeps at least a quarter of the starting level until the closing fade.
    Sound makeHat (const HatStyle& style, std::uint64_t seed, double tailFloor)
    {
        Rng rng (seed);
        // The bank takes its draws from the same rng that feeds the noise below, so a different
        // oscillator count changes the noise as well.
        MetalBank metal (rng, 6, style.lowHz, style.highHz);
        Sound sound (1, secondsToSamples (style.length));
        auto& out = sound.channels[0];
        Biquad band (Biquad::Type::bandPass, style.bandHz, 0.9);
        Biquad highPass (Biquad::Type::highPass, 6000, 0.7);
        Biquad noiseHighPass (Biquad::Type::highPass, 7000, 0.7);

        for (int i = 0; i < sound.numSamples(); ++i)
        {
            const auto t = i / sampleRate;
            // With a floor of 0.25 and a decay of 0.35 s, the level after 0.35 s is 0.25 + 0.75 *
            // 0.37, about 0.53.
            const auto envelope = tailFloor + (1.0 - tailFloor) * decay (t, style.bodyDecay);
            const auto tone = highPass.process (band.process (metal.next()));
            const auto noise = noiseHighPass.process (rng.bipolar());
            out[(size_t) i] = (float) ((tone * (1.0 - style.noiseMix) + noise * style.noiseMix) * envelope);
        }

        fadeEdges (sound, 0.0002, 0.02);
        normalise (sound, samplePeak);
        return sound;
    }

    //==============================================================================
    // Misc: claps, a rimshot, a blip, a noise burst, a zap and a cowbell, in
    // stereo, each side with its own noise and a slightly different timing.
    Sound makeClap (std::uint64_t seed, int bursts, double spacing, double tail, double centreHz)
    {
        // Room for the bursts plus several tail time constants: a tail of 0.060 gives 0.39 s, of
        // which four bursts 9 ms apart take the first 36 ms.
        Sound sound (2, secondsToSamples (0.15 + tail * 4.0));

        for (int c = 0; c < 2; ++c)
        {
            // The multiplier moves the right side to another seed, so the two sides get different
            // noise while the left keeps the seed as passed.
            Rng rng (seed + (std::uint64_t) c * 7919);
            Biquad band (Biquad::Type::bandPass, centreHz * (c == 0 ? 1.0 : 1.06), 1.4);
            Biquad highPass (Biquad::Type::highPass, 500, 0.7);
            // The right side starts 1.2 ms late. Its t is negative until then and its envelope
            // stays 0, though its filters already run on noise.
            const auto offset = c * 0.0012;
            auto& out = sound.channels[(size_t) c];

            for (int i = 0; i < sound.numSamples(); ++i)
            {
                const auto t = i / sampleRate - offset;
                double envelope = 0;

                if (t >= 0)
                {
                    // The limit matters once t is past the last burst, and also if rounding in the
                    // division reaches bursts early. At t = 0.020 with a spacing of 0.009 this is
                    // burst 2, begun 2 ms ago, so the envelope is exp (-0.5), about 0.61.
                    const auto burst = std::min (bursts - 1, (int) (t / spacing));
                    const auto sinceBurst = t - burst * spacing;
                    // Each burst restarts at 1. After the last one the envelope jumps back up to
                    // 0.8 and falls with the longer tail.
                    envelope = t < bursts * spacing ? decay (sinceBurst, 0.004)
                                                    : 0.8 * decay (t - bursts * spacing, tail);
                }

                out[(size_t) i] = (float) (highPass.process (band.process (rng.bipolar())) * envelope);
            }
        }

        fadeEdges (sound, 0.0002, 0.02);
        normalise (sound, samplePeak);
        return sound;
    }

    // A stereo tonal hit: partial frequencies (Hz) and their decays, a pitch drop
    // and a noise layer; the right side is detuned a little.
    struct ToneHit
    {
        // May be empty, which leaves the noise layer alone.
        std::vector<std::array<double, 3>> partials;   // frequency, level, decay
        // drop is the extra pitch at the start as a multiple of the final one: 1.0 starts an
        // octave up. dropTime is its time constant in seconds.
        double drop, dropTime, noiseLevel, noiseHz, noiseDecay, length;
        bool squareWaves;
    };

    Sound makeToneHit (const ToneHit& hit, std::uint64_t seed)
    {
        Sound sound (2, secondsToSamples (hit.length));

        for (int c = 0; c < 2; ++c)
        {
            Rng rng (seed + (std::uint64_t) c * 104729);
            Biquad noiseBand (Biquad::Type::bandPass, hit.noiseHz, 1.0);
            std::vector<double> phases (hit.partials.size(), 0.0);
            // 0.4 per cent is about 7 cents, enough to make the sides beat slowly against each
            // other. It affects the partials alone; the noise differs between sides through its
            // seed.
            const auto detune = c == 0 ? 1.0 : 1.004;
            auto& out = sound.channels[(size_t) c];

            for (int i = 0; i < sound.numSamples(); ++i)
            {
                const auto t = i / sampleRate;
                const auto pitch = detune * (1.0 + hit.drop * decay (t, hit.dropTime));
                double sum = 0;

                for (size_t p = 0; p < hit.partials.size(); ++p)
                {
                    const auto frequency = hit.partials[p][0] * pitch;
                    phases[p] += frequency / sampleRate;
                    // The square is given the momentary frequency, with drop and detune included,
                    // so that its band limit follows the pitch.
                    const auto wave = hit.squareWaves ? bandLimitedSquare (phases[p], frequency) : SineTable::at (phases[p]);
                    sum += hit.partials[p][1] * wave * decay (t, hit.partials[p][2]);
                }

                sum += hit.noiseLevel * noiseBand.process (rng.bipolar()) * decay (t, hit.noiseDecay);
                out[(size_t) i] = (float) sum;
            }
        }

        fadeEdges (sound, 0.0002, 0.01);
        normalise (sound, samplePeak);
        return sound;
    }

    // index is the number in the file name and starts at 1. Case 7 is handled by default, as would
    // be any other number without a case of its own.
    Sound makeMisc (int index)
    {
        const auto seed = 3000 + (std::uint64_t) index;

        switch (index)
        {
            case 1: return makeClap (seed, 4, 0.009, 0.060, 1150);
            case 2: return makeClap (seed, 3, 0.012, 0.140, 950);
            case 3: return makeToneHit ({ { { 1720, 1.0, 0.012 }, { 480, 0.6, 0.020 }, { 3100, 0.3, 0.006 } },
                                          0.05, 0.002, 0.8, 4000, 0.008, 0.25, false }, seed);
            // A single partial that falls from 2500 to 1250 Hz, with the noise layer at level 0.
            case 4: return makeToneHit ({ { { 1250, 1.0, 0.050 } }, 1.0, 0.012, 0.0, 1000, 0.01, 0.20, false }, seed);
            // No partials: filtered noise around 3200 Hz is the whole sound.
            case 5: return makeToneHit ({ {}, 0.0, 0.01, 1.0, 3200, 0.060, 0.30, false }, seed);
            // A drop of 30 starts the 90 Hz partial at 31 * 90 = 2790 Hz and sweeps it down with
            // an 18 ms time constant.
            case 6: return makeToneHit ({ { { 90, 1.0, 0.120 }, { 180, 0.3, 0.060 } }, 30.0, 0.018, 0.1, 6000, 0.004, 0.35, false }, seed);
            // Two square waves without a pitch drop, at 560 and 835 Hz. Their ratio of about 1.49
            // gives the bell its clang.
            default: return makeToneHit ({ { { 560, 1.0, 0.090 }, { 835, 0.8, 0.070 } }, 0.0, 0.01, 0.05, 2500, 0.01, 0.40, true }, seed);
        }
    }

    //==============================================================================
    // Grain sources: long textures whose energy stays up through the whole
    // file, so that a grain cut anywhere in them is usable. A slow wobble keeps
    // them alive; a final high-pass keeps them above 1 kHz.
    struct TextureStyle
    {
        double length;
        double metalLowHz, metalHighHz;   // square bank; 0 for none
        int metalCount;
        // Weight of the noise against the square bank, which gets 1 - noiseMix. The sine partials
        // are added on top and are not scaled by it.
        double noiseLowHz, noiseHighHz, noiseMix;
        // Probability of a tick at each sample: 0.010 gives about 441 ticks a second at 44100 Hz.
        double crackle;                   // density of wire-like ticks
        double wobbleHz, wobbleDepth;
        // Must be above 0, because makeTexture takes its logarithm.
        double endLevel;                  // level at the end relative to the start
        int partialCount;                 // cymbal sine partials; 0 for none
        double partialLowHz, partialHighHz;
        double highPassHz;
    };

    Sound makeTexture (const TextureStyle& style, std::uint64_t seed)
    {
        Rng rng (seed);
        Sound sound (1, secondsToSamples (style.length));
        auto& out = sound.channels[0];
        const auto n = sound.numSamples();

        // Stays null for styles without squares, since an empty bank would divide by zero. Such
        // styles also make no draws for it.
        std::unique_ptr<MetalBank> metal;

        if (style.metalCount > 0)
            metal = std::make_unique<MetalBank> (rng, style.metalCount, style.metalLowHz, style.metalHighHz);

        struct Partial { double frequency, level, phase, driftHz, driftPhase, swellHz, swellPhase, increment, gain; };
        std::vector<Partial> partials;

        for (int i = 0; i < style.partialCount; ++i)
        {
            const auto frequency = rng.logRange (style.partialLowHz, style.partialHighHz);
            // The square root tilts the partials towards the low end: one at four times
            // partialLowHz gets half the level. increment and gain start at 0 and are filled in on
            // the first sample, where i & 31 is 0.
            partials.push_back ({ frequency, rng.range (0.3, 1.0) * std::sqrt (style.partialLowHz / frequency),
                                  rng.uniform(), rng.range (0.1, 3.0), rng.uniform(),
                                  rng.range (0.05, 0.6), rng.uniform(), 0.0, 0.0 });
        }

        Biquad noiseHighPass (Biquad::Type::highPass, style.noiseLowHz, 0.7);
        Biquad noiseLowPass (Biquad::Type::lowPass, style.noiseHighHz, 0.7);
        Biquad crackleBand (Biquad::Type::bandPass, 3500, 2.0);
        Biquad finalHighPass (Biquad::Type::highPass, style.highPassHz, 0.7);
        // A second stage with the same corner makes the cut below highPassHz steeper than one
        // filter can.
        Biquad finalHighPass2 (Biquad::Type::highPass, style.highPassHz, 0.7);
        const auto wobblePhase = rng.uniform();
        // Chosen so that exp (-endDecay * n) equals endLevel: with 0.25 the level is 0.5 halfway
        // and 0.25 at the end. The max avoids a division by zero for an empty sound.
        const auto endDecay = -std::log (style.endLevel) / std::max (1, n);

        for (int i = 0; i < n; ++i)
        {
            const auto t = i / sampleRate;
            double sum = 0;

            if (metal != nullptr)
                sum += (1.0 - style.noiseMix) * metal->next();

            sum += style.noiseMix * noiseLowPass.process (noiseHighPass.process (rng.bipolar()));

            // The filter is fed on every sample, with 0 between ticks, so that each tick rings on
            // and dies away instead of freezing. Styles without crackle make no draw here.
            if (style.crackle > 0 && rng.uniform() < style.crackle)
                sum += crackleBand.process (rng.bipolar() * 6.0);
            else if (style.crackle > 0)
                sum += crackleBand.process (0.0);

            if (! partials.empty())
            {
                double partialSum = 0;

                for (auto& p : partials)
                {
                    // The drift and the swell are slow; they are updated at a
                    // control rate of 1378 Hz.
                    if ((i & 31) == 0)
                    {
                        // The drift moves the pitch by at most 0.3 per cent either way, too little
                        // to hear as vibrato but enough to keep the partials from sounding static.
                        p.increment = p.frequency * (1.0 + 0.003 * SineTable::at (p.driftPhase + p.driftHz * t)) / sampleRate;
                        p.gain = p.level * (0.6 + 0.4 * SineTable::at (p.swellPhase + p.swellHz * t));
                    }

                    // The phase advances on every sample, though the increment changes only every
                    // 32, so the wave stays continuous across updates.
                    p.phase += p.increment;
                    p.phase -= std::floor (p.phase);
                    partialSum += p.gain * SineTable::at (p.phase);
                }

                // Partials at unrelated frequencies add in power, so their sum grows with the
                // square root of their number. Dividing by it keeps 32 and 64 partials about
                // equally loud.
                sum += partialSum * (2.0 / std::sqrt ((double) partials.size()));
            }

            // Moves between 1 - wobbleDepth and 1, so it only ever lowers the level. The random
            // start phase varies where in the wobble each file begins.
            const auto wobble = 1.0 - style.wobbleDepth * (0.5 + 0.5 * SineTable::at (wobblePhase + style.wobbleHz * t));
            const auto envelope = std::exp (-endDecay * i) * wobble;
            out[(size_t) i] = (float) (finalHighPass2.process (finalHighPass.process (sum)) * envelope);
        }

        fadeEdges (sound, 0.003, 0.01);
        normalise (sound, samplePeak);
        return sound;
    }

    // Fills the style by position, so a field added to or moved in TextureStyle means changing
    // this and the two functions below. Hats get seven squares plus noise from 5 to 16 kHz, and
    // end at 0.7 of their starting level.
    TextureStyle hatTexture (double length, double metalLow, double metalHigh, double noiseMix, double wobbleHz, double highPassHz)
    {
        return { length, metalLow, metalHigh, 7, 5000, 16000, noiseMix, 0.0, wobbleHz, 0.3, 0.7, 0, 0, 0, highPassHz };
    }

    // Noise and ticks alone: with no squares the bank is never built, and a noiseMix of 1.0 passes
    // the noise at full weight.
    TextureStyle snareTexture (double length, double noiseLow, double noiseHigh, double crackle, double wobbleHz)
    {
        return { length, 0, 0, 0, noiseLow, noiseHigh, 1.0, crackle, wobbleHz, 0.35, 0.6, 0, 0, 0, 1000 };
    }

    // The only textures with sine partials. The wobble runs at 0.25 Hz, one cycle in 4 s, so the
    // shorter cymbals hear just part of it.
    TextureStyle cymbalTexture (double length, int partials, double lowHz, double highHz, double noiseMix, double endLevel)
    {
        return { length, 380, 1100, 5, 4000, 15000, noiseMix, 0.0, 0.25, 0.2, endLevel, partials, lowHz, highHz, 1200 };
    }

    std::string indexed (const char* prefix, int index, const char* suffix = "")
    {
        return prefix + std::to_string (index) + suffix + ".wav";
    }
}

// Every group has its own seed range, from 100 for kicks to 7000 for snare textures, and a sound's
// place in its group gives the offset. Appending to a group leaves existing sounds alone;
// inserting shifts the seeds of those that follow.
std::vector<SampleRecipe> factorySamples()
{
    std::vector<SampleRecipe> recipes;

    struct Cymbal { const char* name; TextureStyle style; };
    // Names are written out here because they don't follow the order: the seed comes from the
    // position, so cymbal_11 comes first and gets seed 5000.
    const Cymbal cymbals[] = {
        { "cymbalthump_cymbal_11.wav",         cymbalTexture (2.4, 40, 2500, 14000, 0.35, 0.25) },
        { "cymbalthump_cymbal1_stretched.wav", cymbalTexture (4.6, 56, 1800, 12000, 0.45, 0.55) },
        { "cymbalthump_cymbal2_stretched.wav", cymbalTexture (4.2, 48, 2200, 15000, 0.50, 0.60) },
        { "cymbalthump_cymbal3_stretched.wav", cymbalTexture (5.0, 64, 1600, 11000, 0.40, 0.50) },
        { "cymbalthump_cymbal4_stretched.wav", cymbalTexture (3.8, 44, 2800, 16000, 0.55, 0.65) },
        { "cymbalthump_cymbal5_stretched.wav", cymbalTexture (4.4, 52, 2000, 13000, 0.45, 0.55) },
        { "cymbalthump_cymbal6.wav",           cymbalTexture (2.2, 36, 3000, 15000, 0.30, 0.20) },
        { "cymbalthump_cymbal7_stretched.wav", cymbalTexture (4.8, 60, 1700, 12500, 0.50, 0.60) },
        { "cymbalthump_cymbal8.wav",           cymbalTexture (2.6, 40, 2400, 14500, 0.35, 0.25) },
        { "cymbalthump_cymbal9.wav",           cymbalTexture (3.0, 44, 2100, 13500, 0.40, 0.30) },
        { "cymbalthump_cymbal10.wav",          cymbalTexture (2.0, 32, 3200, 16000, 0.30, 0.20) },
    };

    for (size_t i = 0; i < std::size (cymbals); ++i)
    {
        const auto style = cymbals[i].style;
        const auto seed = 5000 + (std::uint64_t) i;
        // Captures copies, because the local tables are gone by the time the caller runs the
        // closure.
        recipes.push_back ({ cymbals[i].name, 16, [style, seed] { return makeTexture (style, seed); } });
    }

    // The four further hats are open and slow, so that the default grain
    // source among them stays usable all the way through.
    struct FurtherHat { const char* name; HatStyle style; };
    const FurtherHat furtherHats[] = {
        { "DD_Hat4.wav",  { 290, 840, 8800, 0.35, 0.35, 0.60 } },
        { "DD_Hat6.wav",  { 310, 870, 9200, 0.30, 0.45, 0.80 } },
        { "DD_Hat36.wav", { 270, 800, 8200, 0.45, 0.55, 1.00 } },
        { "DD_Hat45.wav", { 330, 890, 9800, 0.40, 0.40, 0.70 } },
    };

    for (size_t i = 0; i < std::size (furtherHats); ++i)
    {
        const auto style = furtherHats[i].style;
        const auto seed = 4000 + (std::uint64_t) i;
        // These four are the 24-bit files. The floor of 0.25 is what keeps their tails up, as
        // against the 0.0 given to the hihat files below.
        recipes.push_back ({ furtherHats[i].name, 24, [style, seed] { return makeHat (style, seed, 0.25); } });
    }

    const TextureStyle hatTextures[] = {
        hatTexture (0.30, 320, 880, 0.30, 3.0, 1200),
        hatTexture (0.45, 280, 820, 0.40, 2.2, 1200),
        hatTexture (0.60, 350, 950, 0.25, 1.5, 1200),
        hatTexture (0.25, 300, 860, 0.50, 4.0, 1200),
        hatTexture (0.80, 260, 780, 0.35, 1.1, 1200),
        hatTexture (0.50, 240, 700, 0.30, 2.5, 1000),
        hatTexture (0.95, 220, 680, 0.45, 0.8, 1000),
    };

    // The bound repeats the number of rows in hatTextures, so the two must change together.
    for (int i = 0; i < 7; ++i)
    {
        const auto style = hatTextures[i];
        const auto seed = 6000 + (std::uint64_t) i;
        recipes.push_back ({ indexed ("hihatthump_hat", i + 1), 16, [style, seed] { return makeTexture (style, seed); } });
    }

    for (int i = 0; i < 5; ++i)
    {
        const auto style = hatStyles[(size_t) i];
        recipes.push_back ({ indexed ("hihat_", i + 1), 16, [style, i] { return makeHat (style, 1000 + (std::uint64_t) i, 0.0); } });
    }

    for (int i = 0; i < 22; ++i)
    {
        const auto style = kickStyles[(size_t) i];
        recipes.push_back ({ indexed ("kick_", i + 1), 16, [style, i] { return makeKick (style, 100 + (std::uint64_t) i); } });
    }

    // makeMisc counts from 1, so it gets the same number as the file name.
    for (int i = 0; i < 7; ++i)
        recipes.push_back ({ indexed ("misc_", i + 1), 16, [i] { return makeMisc (i + 1); } });

    for (int i = 0; i < 11; ++i)
    {
        const auto style = snareStyles[(size_t) i];
        recipes.push_back ({ indexed ("snare_", i + 1), 16, [style, i] { return makeSnare (style, 2000 + (std::uint64_t) i); } });
    }

    const TextureStyle snareTextures[] = {
        snareTexture (0.20, 1500, 7000, 0.010, 4.0),
        snareTexture (0.35, 1800, 9000, 0.020, 2.5),
        snareTexture (0.50, 1300, 6500, 0.008, 1.8),
        snareTexture (0.65, 2200, 10000, 0.030, 1.2),
        snareTexture (0.80, 1600, 8000, 0.015, 0.9),
        snareTexture (0.30, 2500, 12000, 0.040, 3.0),
        snareTexture (0.45, 1400, 7500, 0.012, 2.0),
    };

    // As with the hat textures, the bound must match the number of rows above.
    for (int i = 0; i < 7; ++i)
    {
        const auto style = snareTextures[i];
        const auto seed = 7000 + (std::uint64_t) i;
        recipes.push_back ({ indexed ("snarethump_snare", i + 1), 16, [style, seed] { return makeTexture (style, seed); } });
    }

    return recipes;
}

std::string factoryNote()
{
    // Padded to a fixed 129 bytes.
    std::string note = "Factory sounds: kicks, snares, hats, misc hits and grain sources, "
                       "all synthesised by the generator in resources/generator.";

    // The text has 122 characters, so six spaces are added and the newline makes 129. A text over
    // 128 characters would be cut off here without notice.
    note.resize (128, ' ');
    return note + "\n";
}

} // namespace gen
