/*
 * Parses a PNG's bytes into views of its chunks and checks that its picture data inflates to
 * exactly what the header implies. ReadPngChunks checks the signature and every CRC, stops at IEND
 * and decodes the header from the first chunk. PngDataWhole then sizes the expected data from that
 * header. The chunks point into the bytes passed in, which must outlive them.
 */
#include "shrink/PngChunks.h"

#include <zlib.h>

#include <memory>

namespace {

constexpr std::string_view Signature("\x89PNG\r\n\x1a\n", 8);
constexpr size_t ChunkOverhead = 12, HeaderLength = 13;

bool Checked(std::string_view ATypeAndData, uint32_t ACheck)
{
    // The CRC covers the type and data, not the length.
    return crc32(0, reinterpret_cast<const Bytef*>(ATypeAndData.data()), static_cast<uInt>(ATypeAndData.size())) == ACheck;
}

std::optional<TPngHeader> HeaderOf(const TPngChunk& AChunk)
{
    // Bytes 10 and 11, compression and filter, are not read.
    if (AChunk.Type != "IHDR" || AChunk.Data.size() != HeaderLength)
        return std::nullopt;
    const std::string_view data = AChunk.Data;
    return TPngHeader {PngBigEndian32(data), PngBigEndian32(data.substr(4)), static_cast<uint8_t>(data[8]), static_cast<uint8_t>(data[9]),
        static_cast<uint8_t>(data[12])};
}

// The bytes a picture's rows inflate to: each row a filter byte and its pixels' bits, rounded up to
// whole bytes; an interlaced picture's in each of its seven passes. None for an unknown colour type.
std::optional<uint64_t> DataBytes(const TPngHeader& AHeader)
{
    constexpr uint8_t MaxColourType = 6;
    // Channel counts indexed by colour type; types 1 and 5 do not exist and give 0.
    constexpr uint64_t Channels[MaxColourType + 1] = {1, 0, 3, 1, 2, 0, 4};
    if (AHeader.ColourType > MaxColourType || Channels[AHeader.ColourType] == 0)
        return std::nullopt;
    const uint64_t bits = Channels[AHeader.ColourType] * AHeader.Depth;
    // An empty pass has no rows and no filter bytes. For 8-bit RGB 3 wide, a row is 1 + (72 + 7) /
    // 8 = 10 bytes.
    auto rows = [&](uint64_t AColumns, uint64_t ALines) { return AColumns == 0 ? 0 : ALines * (1 + (AColumns * bits + 7) / 8); };
    if (AHeader.Interlace == 0)
        return rows(AHeader.Width, AHeader.Height);
    struct TPass { uint64_t X, Y, Dx, Dy; };
    constexpr TPass Passes[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    uint64_t total = 0;
    for (const TPass& pass : Passes)
        total += rows((AHeader.Width + pass.Dx - 1 - pass.X) / pass.Dx, (AHeader.Height + pass.Dy - 1 - pass.Y) / pass.Dy);
    return total;
}

} // namespace

uint32_t PngBigEndian32(std::string_view ABytes)
{
    const auto byte = [&](size_t AAt) { return uint32_t(static_cast<unsigned char>(ABytes[AAt])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

std::optional<TPngChunks> ReadPngChunks(std::string_view ABytes)
{
    if (!ABytes.starts_with(Signature))
        return std::nullopt;
    TPngChunks chunks;
    // The header is checked only after the loop, so a file starting with IEND or any chunk but
    // IHDR fails there.
    for (std::string_view rest = ABytes.substr(Signature.size()); chunks.Chunks.empty() || chunks.Chunks.back().Type != "IEND";) {
        if (rest.size() < ChunkOverhead)
            return std::nullopt;
        const size_t length = PngBigEndian32(rest);
        // The length is bounded by what remains before any substr uses it; the 12 bytes are the
        // length, the type and the CRC.
        if (length > rest.size() - ChunkOverhead || !Checked(rest.substr(4, 4 + length), PngBigEndian32(rest.substr(8 + length))))
            return std::nullopt;
        chunks.Chunks.push_back({rest.substr(4, 4), rest.substr(8, length)});
        rest.remove_prefix(ChunkOverhead + length);
    }
    const std::optional<TPngHeader> header = HeaderOf(chunks.Chunks.front());
    if (!header)
        return std::nullopt;
    chunks.Header = *header;
    return chunks;
}

bool PngDataWhole(const TPngChunks& AChunks)
{
    const std::optional<uint64_t> expected = DataBytes(AChunks.Header);
    if (!expected)
        return false;
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return false;
    const std::unique_ptr<z_stream, int (*)(z_stream*)> ended(&stream, inflateEnd);
    uint64_t produced = 0;
    int result = Z_OK;
    for (const TPngChunk& chunk : AChunks.Chunks) {
        if (chunk.Type != "IDAT")
            continue;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.Data.data()));
        stream.avail_in = static_cast<uInt>(chunk.Data.size());
        // Every IDAT feeds the same stream; output is counted and discarded in 16 KiB pieces.
        while (result == Z_OK && stream.avail_in > 0) {
            unsigned char scratch[1 << 14];
            stream.next_out = scratch;
            stream.avail_out = sizeof scratch;
            result = inflate(&stream, Z_NO_FLUSH);
            produced += sizeof scratch - stream.avail_out;
            // Stopping as soon as the count passes the expected size bounds the work on data that
            // inflates to more.
            if (produced > *expected)
                return false;
        }
    }
    // The stream must end and the count must match exactly.
    return result == Z_STREAM_END && produced == *expected;
}
