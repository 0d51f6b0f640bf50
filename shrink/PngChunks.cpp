#include "shrink/PngChunks.h"

#include <zlib.h>

namespace {

constexpr std::string_view Signature("\x89PNG\r\n\x1a\n", 8);
constexpr size_t ChunkOverhead = 12, HeaderLength = 13;

bool Checked(std::string_view ATypeAndData, uint32_t ACheck)
{
    return crc32(0, reinterpret_cast<const Bytef*>(ATypeAndData.data()), static_cast<uInt>(ATypeAndData.size())) == ACheck;
}

std::optional<TPngHeader> HeaderOf(const TPngChunk& AChunk)
{
    if (AChunk.Type != "IHDR" || AChunk.Data.size() != HeaderLength)
        return std::nullopt;
    const std::string_view data = AChunk.Data;
    return TPngHeader {PngBigEndian32(data), PngBigEndian32(data.substr(4)), static_cast<uint8_t>(data[8]), static_cast<uint8_t>(data[9]),
        static_cast<uint8_t>(data[12])};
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
    for (std::string_view rest = ABytes.substr(Signature.size()); chunks.Chunks.empty() || chunks.Chunks.back().Type != "IEND";) {
        if (rest.size() < ChunkOverhead)
            return std::nullopt;
        const size_t length = PngBigEndian32(rest);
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
