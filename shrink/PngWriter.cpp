/*
 * Builds a PNG file in memory: the constructor lays down the signature, Header writes IHDR, each
 * Chunk appends length, type, data and CRC, and Finished adds IEND and hands over the bytes.
 * Chunks appear in call order, so Header must come first.
 */
#include "shrink/PngWriter.h"

#include <zlib.h>

namespace {

void PutBigEndian32(std::string& ABytes, uint32_t AValue)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        ABytes.push_back(static_cast<char>(AValue >> shift & 0xFF));
}

} // namespace

TPngWriter::TPngWriter() : FBytes("\x89PNG\r\n\x1a\n", 8) {}

void TPngWriter::Chunk(std::string_view AType, std::string_view AData)
{
    PutBigEndian32(FBytes, static_cast<uint32_t>(AData.size()));
    // The CRC covers type and data but not the length.
    const size_t typeAt = FBytes.size();
    FBytes.append(AType).append(AData);
    const auto* checked = reinterpret_cast<const Bytef*>(FBytes.data() + typeAt);
    PutBigEndian32(FBytes, static_cast<uint32_t>(crc32_z(0, checked, FBytes.size() - typeAt)));
}

void TPngWriter::Header(const TPngHeader& AHeader)
{
    std::string data;
    PutBigEndian32(data, AHeader.Width);
    PutBigEndian32(data, AHeader.Height);
    // Compression and filter methods are 0, the only ones PNG defines.
    data += {static_cast<char>(AHeader.Depth), static_cast<char>(AHeader.ColourType), 0, 0, static_cast<char>(AHeader.Interlace)};
    Chunk("IHDR", data);
}

std::string TPngWriter::Finished()
{
    Chunk("IEND", {});
    // The bytes are moved out, so the writer holds nothing afterwards.
    return std::move(FBytes);
}
