/*
 * Paints the editor's pictures in memory, one function each, and hands them out as named recipes.
 * Nothing is drawn until a caller invokes a recipe's make function, and each picture builds its
 * own state, so the recipes can run in any order. Colours are computed as doubles and pass through
 * toByte last. The textured pictures seed their own Rng with a fixed number, so changing the count
 * or order of draws alters the noise that follows.
 */
#include "Content.h"

namespace gen
{

namespace
{
    std::uint8_t toByte (double value) { return (std::uint8_t) std::lround (std::fmax (0.0, std::fmin (255.0, value))); }

    // Rises from 0 at edge0 to 1 at edge1 with zero slope at both ends, and stays flat beyond
    // them. The edges must differ, as their distance is the divisor.
    double smoothStep (double edge0, double edge1, double x)
    {
        const auto t = std::fmax (0.0, std::fmin (1.0, (x - edge0) / (edge1 - edge0)));
        return t * t * (3.0 - 2.0 * t);
    }

    // Value noise on a lattice that wraps around, so that a texture built from
    // it tiles without seams. Periods are in lattice cells.
    class TilingNoise
    {
    public:
        TilingNoise (Rng& rng, int cellsX, int cellsY) : nx (cellsX), ny (cellsY), values ((size_t) (cellsX * cellsY))
        {
            for (auto& v : values)
                v = rng.bipolar();
        }

        // u and v in cells; the lattice repeats every nx by ny cells.
        double at (double u, double v) const
        {
            // floor, unlike a plain cast, keeps the fraction between 0 and 1 for negative
            // coordinates too. Easing the fractions below flattens the slope at the lattice lines,
            // which hides the grid.
            const auto x0 = (int) std::floor (u), y0 = (int) std::floor (v);
            const auto fx = u - x0, fy = v - y0;
            const auto sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
            const auto a = lattice (x0, y0), b = lattice (x0 + 1, y0);
            const auto c = lattice (x0, y0 + 1), d = lattice (x0 + 1, y0 + 1);
            return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
        }

    private:
        double lattice (int x, int y) const
        {
            // % keeps the sign of its left operand, hence the second step: with nx = 6, x = -1
            // becomes 5 and x = 6 becomes 0.
            x = ((x % nx) + nx) % nx;
            y = ((y % ny) + ny) % ny;
            return values[(size_t) (y * nx + x)];
        }

        int nx, ny;
        std::vector<double> values;
    };

    // Octaves of tiling noise over a width x height picture; the coarsest has
    // cellsX by cellsY cells, each further octave twice as many at 0.55 times
    // the amplitude.
    class Fractal
    {
    public:
        Fractal (Rng& rng, int width, int height, int cellsX, int cellsY, int octaves)
            : w (width), h (height)
        {
            for (int o = 0; o < octaves; ++o)
                layers.push_back ({ TilingNoise (rng, cellsX << o, cellsY << o), cellsX << o, cellsY << o });
        }

        double at (double x, double y) const
        {
            double sum = 0, amplitude = 1, total = 0;

            for (const auto& layer : layers)
            {
                sum += amplitude * layer.noise.at (x / w * layer.cellsX, y / h * layer.cellsY);
                total += amplitude;
                amplitude *= 0.55;
            }

            // Dividing by the summed amplitudes keeps the result within the range of the lattice
            // values, whatever the octave count. At least one octave is needed, or this is 0 / 0.
            return sum / total;
        }

    private:
        struct Layer
        {
            TilingNoise noise;
            int cellsX, cellsY;
        };

        int w, h;
        std::vector<Layer> layers;
    };

    // A 4 x 4 ordered dither keeps the dark gradient free of bands while
    // staying cheap to compress.
    double bayer (int x, int y)
    {
        static const int matrix[4][4] = { { 0, 8, 2, 10 }, { 12, 4, 14, 6 }, { 3, 11, 1, 9 }, { 15, 7, 13, 5 } };
        return (matrix[y & 3][x & 3] + 0.5) / 16.0 - 0.5;
    }

    Image wideGradient()
    {
        Image image (1280, 800, false);

        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
            {
                const auto u = (x - 640.0) / 640.0, v = y / 799.0;
                // Brightest at the top centre, 1.25, and darkest in the bottom left corner, 0.65 *
                // 0.3 + 0.25 = 0.445, so red runs from 37.5 down to 13.35 before the dither.
                const auto light = (1.0 - 0.35 * u * u) * (1.0 - 0.7 * v) + 0.25;
                const auto d = bayer (x, y);
                auto* p = image.pixel (x, y);
                p[0] = toByte (30.0 * light + d);
                p[1] = toByte (32.0 * light + d);
                p[2] = toByte (38.0 * light + d);
            }

        return image;
    }

    // Spun metal: rings of fine radial grain, a soft angular sheen and an edge
    // that fades out through partial alpha.
    Image knobTexture()
    {
        constexpr int size = 900;
        constexpr double radius = size / 2.0;
        Image image (size, size, true);
        Rng rng (900);

        // Four rings per pixel of radius. r is below 450 where the table is read, so the highest
        // index used is 1799 of 1808.
        std::vector<double> rings ((size_t) (radius * 4) + 8);
        for (auto& r : rings)
            r = rng.bipolar();

        // Works in place: rings[i - 1] is already smoothed, so each value carries a trace of those
        // before it.
        for (size_t i = 1; i + 1 < rings.size(); ++i)
            rings[i] = 0.25 * rings[i - 1] + 0.5 * rings[i] + 0.25 * rings[i + 1];

        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const auto dx = x + 0.5 - radius, dy = y + 0.5 - radius;
                const auto r = std::sqrt (dx * dx + dy * dy);
                auto* p = image.pixel (x, y);

                // Pixels outside the disc keep the zeros that Image starts with, and so stay fully
                // transparent.
                if (r >= radius)
                    continue;

                const auto angle = std::atan2 (dy, dx);
                // The absolute value gives two opposite highlights, at 0.7 radians and half a turn
                // on.
                const auto sheen = std::pow (std::fabs (std::cos (angle - 0.7)), 6.0);
                const auto grain = rings[(size_t) (r * 4)] * (0.75 + 0.25 * std::sin (3.0 * angle + r * 0.02));
                const auto value = 150.0 + 40.0 * sheen + 16.0 * grain - 20.0 * (r / radius) * (r / radius);

                p[0] = toByte (value);
                p[1] = toByte (value + 2);
                p[2] = toByte (value + 6);
                // Alpha is 230 out to r = 396, 115 at r = 423 and 0 at the rim.
                p[3] = toByte (230.0 * (1.0 - smoothStep (0.88 * radius, radius, r)));
            }

        return image;
    }

    // A faint, warm, mottled surface that tiles in both directions.
    Image pageTexture()
    {
        Image image (1280, 800, false);
        Rng rng (1280);
        // The coarsest cells are 80 pixels square, the finest 5.
        const Fractal fractal (rng, 1280, 800, 16, 10, 5);

        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
            {
                const auto value = 128.0 + 30.0 * fractal.at (x, y);
                auto* p = image.pixel (x, y);
                p[0] = toByte (value + 3);
                p[1] = toByte (value);
                p[2] = toByte (value - 4);
            }

        return image;
    }

    Image noiseTile()
    {
        Image image (24, 24, true);
        Rng rng (24);
        const TilingNoise coarse (rng, 6, 6), fine (rng, 12, 12);

        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
            {
                // 24 / 4 = 6 and 24 / 2 = 12 match the lattice periods, so the tile's opposite
                // edges join. A new tile size needs new cell counts or divisors.
                const auto n = 0.6 * coarse.at (x / 4.0, y / 4.0) + 0.4 * fine.at (x / 2.0, y / 2.0);
                const auto grain = rng.bipolar();
                auto* p = image.pixel (x, y);
                p[0] = p[1] = p[2] = toByte (128.0 + 90.0 * n + 20.0 * grain);
                p[3] = toByte (150.0 + 70.0 * n);
            }

        return image;
    }
}

std::vector<ImageRecipe> editorImages()
{
    return { { "wide_gradient.png", wideGradient },
             { "knob_texture.png", knobTexture },
             { "page_texture.png", pageTexture },
             { "noise_tile.png", noiseTile } };
}

} // namespace gen
