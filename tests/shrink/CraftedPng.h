#pragma once
// PNG files made sample by sample, in any colour type, depth and interlacing, with chunks of the
// test's choosing: the cases Qt's writer does not make.
#include <zlib.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "shrink/PngWriter.h"

// A sample's value from the pixel's place and the sample's channel.
using TSampleAt = std::function<unsigned(unsigned AX, unsigned AY, unsigned AChannel)>;

struct TCraft {
    uint32_t Width = 61, Height = 43; // odd, so that rows end inside a byte
    uint8_t ColourType = 0, Depth = 8;
    bool Interlaced = false;
    TSampleAt Sample;
    std::vector<std::pair<std::string, std::string>> Chunks = {}; // before the palette, each its type and data
    std::string Palette = {}, Transparency = {};
};

inline unsigned CraftChannels(uint8_t AColourType)
{
    return AColourType == 0 || AColourType == 3 ? 1 : AColourType == 4 ? 2 : AColourType == 2 ? 3 : 4;
}

// The rows (each led by filter 0) of the pixels in columns AX0, AX0 + ADx, ... and lines AY0, AY0 + ADy, ...
inline std::string CraftRows(const TCraft& ACraft, unsigned AX0, unsigned AY0, unsigned ADx, unsigned ADy)
{
    std::string rows;
    const unsigned channels = CraftChannels(ACraft.ColourType);
    for (unsigned y = AY0; y < ACraft.Height; y += ADy) {
        if (AX0 >= ACraft.Width)
            break;
        rows.push_back(0);
        unsigned bits = 0, used = 0;
        for (unsigned x = AX0; x < ACraft.Width; x += ADx)
            for (unsigned c = 0; c < channels; ++c) {
                const unsigned value = ACraft.Sample(x, y, c);
                if (ACraft.Depth == 16) {
                    rows.push_back(static_cast<char>(value >> 8));
                    rows.push_back(static_cast<char>(value & 0xFF));
                    continue;
                }
                bits = bits << ACraft.Depth | value;
                used += ACraft.Depth;
                if (used == 8) {
                    rows.push_back(static_cast<char>(bits));
                    bits = used = 0;
                }
            }
        if (used > 0)
            rows.push_back(static_cast<char>(bits << (8 - used)));
    }
    return rows;
}

inline std::string CraftedPng(const TCraft& ACraft)
{
    std::string rows;
    if (!ACraft.Interlaced) {
        rows = CraftRows(ACraft, 0, 0, 1, 1);
    } else {
        constexpr unsigned Passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& pass : Passes)
            rows += CraftRows(ACraft, pass[0], pass[1], pass[2], pass[3]);
    }
    std::string deflated(compressBound(static_cast<uLong>(rows.size())), '\0');
    uLongf size = static_cast<uLongf>(deflated.size());
    compress2(reinterpret_cast<Bytef*>(deflated.data()), &size, reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()), 1);
    deflated.resize(size);
    TPngWriter writer;
    writer.Header({ACraft.Width, ACraft.Height, ACraft.Depth, ACraft.ColourType, static_cast<uint8_t>(ACraft.Interlaced ? 1 : 0)});
    for (const auto& [type, data] : ACraft.Chunks)
        writer.Chunk(type, data);
    if (!ACraft.Palette.empty())
        writer.Chunk("PLTE", ACraft.Palette);
    if (!ACraft.Transparency.empty())
        writer.Chunk("tRNS", ACraft.Transparency);
    writer.Chunk("IDAT", deflated);
    return writer.Finished();
}

// A value that looks random, the same for the same place.
inline unsigned Noise(unsigned AX, unsigned AY, unsigned AChannel)
{
    uint32_t h = AX * 73856093u ^ AY * 19349663u ^ AChannel * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ h >> 15;
}
