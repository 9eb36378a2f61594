/*
 * Builds complete WAV and PNG files in memory and writes each to disk in a single call. The small
 * helpers append numbers, text and chunks to a byte vector: WAV numbers go in low byte first, PNG
 * numbers high byte first. Both writers end in writeBytes, whose result tells the caller whether
 * the file was fully stored.
 */
#include "FileWriters.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>

namespace gen
{

namespace
{
    // Keeps only the lowest bytes of the value, which is how a negative sample gets its two's
    // complement form: -2 in two bytes becomes FE FF.
    void putLittle (std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out.push_back ((std::uint8_t) (value >> (8 * i)));
    }

    // Always four bytes: 13 becomes 00 00 00 0D.
    void putBig (std::vector<std::uint8_t>& out, std::uint32_t value)
    {
        for (int i = 3; i >= 0; --i)
            out.push_back ((std::uint8_t) (value >> (8 * i)));
    }

    // The terminating zero is not written, as the tags of both formats have a fixed length.
    void putText (std::vector<std::uint8_t>& out, const char* text)
    {
        for (; *text != 0; ++text)
            out.push_back ((std::uint8_t) *text);
    }

    // The length counts the data alone, while the checksum covers type and data; start is
    // therefore taken after the length has been written. An empty chunk still has a checksum, over
    // its four type letters.
    void putChunk (std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data)
    {
        putBig (out, (std::uint32_t) data.size());
        const auto start = out.size();
        putText (out, type);
        out.insert (out.end(), data.begin(), data.end());
        const auto crc = crc32 (0L, out.data() + start, (uInt) (out.size() - start));
        putBig (out, (std::uint32_t) crc);
    }

    // Picks the neighbour nearest to a + b - c: 10, 20 and 15 give an estimate of 15 and so return
    // c. Ties go to a, then b; decoders use the same order, and another would spoil the picture.
    int paeth (int a, int b, int c)
    {
        const auto p = a + b - c;
        const auto pa = std::abs (p - a), pb = std::abs (p - b), pc = std::abs (p - c);
        return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
    }
}

bool writeBytes (const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    auto* file = std::fopen (path.c_str(), "wb");

    if (file == nullptr)
        return false;

    // The outcome is kept instead of returned at once, so the file is closed after a short write
    // too.
    const auto written = std::fwrite (bytes.data(), 1, bytes.size(), file) == bytes.size();

    // The last buffered bytes reach the file only at the close, which is
    // where a full disk shows.
    return std::fclose (file) == 0 && written;
}

bool writeWav (const std::string& path, const Sound& sound, int bitsPerSample)
{
    const auto bytesPerSample = bitsPerSample / 8;
    const auto numChannels = (std::uint32_t) sound.numChannels();
    const auto numFrames = (std::uint32_t) sound.numSamples();
    const auto dataBytes = numFrames * numChannels * (std::uint32_t) bytesPerSample;
    // 32767 for 16 bits and 8388607 for 24. The scale is the same on both sides of zero, so -1.0
    // becomes -32767 and the lowest code is not used.
    const auto fullScale = (double) ((1 << (bitsPerSample - 1)) - 1);

    std::vector<std::uint8_t> out;
    out.reserve (dataBytes + 44);
    putText (out, "RIFF");
    // The size of all that follows this field: the 44 header bytes less the first 8, plus the
    // samples. One second of 16-bit mono has 88200 data bytes and gives 88236.
    putLittle (out, 36 + dataBytes, 4);
    putText (out, "WAVEfmt ");
    putLittle (out, 16, 4);
    putLittle (out, 1, 2);                      // integer PCM
    putLittle (out, numChannels, 2);
    putLittle (out, (std::uint32_t) sampleRate, 4);
    putLittle (out, (std::uint32_t) sampleRate * numChannels * (std::uint32_t) bytesPerSample, 4);
    putLittle (out, numChannels * (std::uint32_t) bytesPerSample, 2);
    putLittle (out, (std::uint32_t) bitsPerSample, 2);
    putText (out, "data");
    putLittle (out, dataBytes, 4);

    // Samples are interleaved, one from each channel per frame. They are clamped before scaling
    // because putLittle would cut off the high bits of a larger value and wrap it round.
    for (std::uint32_t frame = 0; frame < numFrames; ++frame)
        for (const auto& channel : sound.channels)
        {
            const auto x = std::fmax (-1.0, std::fmin (1.0, (double) channel[frame]));
            const auto value = (std::int32_t) std::lround (x * fullScale);
            putLittle (out, (std::uint32_t) value, bytesPerSample);
        }

    return writeBytes (path, out);
}

bool writePng (const std::string& path, const Image& image)
{
    const auto channels = image.channels();
    const auto rowBytes = (size_t) image.width * (size_t) channels;
    std::vector<std::uint8_t> filtered;
    filtered.reserve ((rowBytes + 1) * (size_t) image.height);

    // The format treats the row above the first one as zeros, so zeroRow stands in for it.
    std::vector<std::uint8_t> zeroRow (rowBytes, 0), candidate (rowBytes), best (rowBytes);

    for (int y = 0; y < image.height; ++y)
    {
        const auto* row = image.pixels.data() + (size_t) y * rowBytes;
        const auto* above = y > 0 ? row - rowBytes : zeroRow.data();
        long bestScore = -1;
        int bestFilter = 0;

        // Tries the five PNG filters on the row and keeps the one with the smallest sum of
        // absolute differences, a common guess at what deflate packs best. On a tie the lower
        // filter number stays.
        for (int filter = 0; filter < 5; ++filter)
        {
            long score = 0;

            for (size_t i = 0; i < rowBytes; ++i)
            {
                // The left neighbour is the same channel one pixel back, not the previous byte;
                // the first pixel of a row has none and uses 0.
                const int a = i >= (size_t) channels ? row[i - (size_t) channels] : 0;
                const int b = above[i];
                const int c = i >= (size_t) channels ? above[i - (size_t) channels] : 0;
                int predictor = 0;

                switch (filter)
                {
                    case 1: predictor = a; break;
                    case 2: predictor = b; break;
                    case 3: predictor = (a + b) / 2; break;
                    case 4: predictor = paeth (a, b, c); break;
                    default: break;
                }

                // The difference wraps modulo 256, which the decoder undoes: 5 with predictor 10
                // is stored as 251. Read as signed it is -5, so it scores 5, not 251.
                candidate[i] = (std::uint8_t) (row[i] - predictor);
                score += std::abs ((int) (std::int8_t) candidate[i]);
            }

            if (bestScore < 0 || score < bestScore)
            {
                bestScore = score;
                bestFilter = filter;
                // Swapping saves a copy; the old contents left in candidate do not matter, as the
                // next filter overwrites every byte.
                best.swap (candidate);
            }
        }

        // Each row starts with its filter number, without which a decoder could not undo the
        // differences.
        filtered.push_back ((std::uint8_t) bestFilter);
        filtered.insert (filtered.end(), best.begin(), best.end());
    }

    // compressBound gives the worst-case size for the buffer. compress2 then replaces it with the
    // size really used, and the vector is cut to that, or unused bytes would end up in the chunk.
    auto compressedSize = compressBound ((uLong) filtered.size());
    std::vector<std::uint8_t> compressed (compressedSize);

    if (compress2 (compressed.data(), &compressedSize, filtered.data(), (uLong) filtered.size(), 6) != Z_OK)
        return false;

    compressed.resize (compressedSize);

    std::vector<std::uint8_t> header;
    putBig (header, (std::uint32_t) image.width);
    putBig (header, (std::uint32_t) image.height);
    header.push_back (8);                                   // bits per channel
    header.push_back (image.hasAlpha ? 6 : 2);              // RGBA or RGB
    header.push_back (0);                                   // deflate
    header.push_back (0);                                   // adaptive filtering
    header.push_back (0);                                   // not interlaced

    std::vector<std::uint8_t> out { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    putChunk (out, "IHDR", header);
    putChunk (out, "IDAT", compressed);
    putChunk (out, "IEND", {});
    return writeBytes (path, out);
}

} // namespace gen
