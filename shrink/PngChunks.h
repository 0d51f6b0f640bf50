#pragma once
// A PNG file's chunks, after the published description of the format (W3C, ISO/IEC 15948): the
// signature, then chunks of a big-endian length, a type, the data and a check, the header first
// and the end last. Every length is bounded by the data; nothing after the end is read.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

struct TPngChunk {
    std::string_view Type; // four letters
    std::string_view Data;
};

struct TPngHeader {
    uint32_t Width = 0, Height = 0;
    uint8_t Depth = 0, ColourType = 0, Interlace = 0;
};

struct TPngChunks {
    TPngHeader Header;
    std::vector<TPngChunk> Chunks; // in the file's order, the header and the end included
};

enum TPngColourType : uint8_t { PngGrey = 0, PngRgb = 2, PngPalette = 3, PngGreyAlpha = 4, PngRgba = 6 };

// The chunks of a sound file: the signature, every check right, the header first, the end last;
// none otherwise.
std::optional<TPngChunks> ReadPngChunks(std::string_view ABytes);

uint32_t PngBigEndian32(std::string_view ABytes);

// Whether the picture data (every IDAT chunk in turn) is one whole zlib stream of exactly the
// bytes the header's rows need, each led by its filter: a reader might show a cut picture in part,
// another not at all, so only a whole one is rewritten. The header's size must have been bounded.
bool PngDataWhole(const TPngChunks& AChunks);
