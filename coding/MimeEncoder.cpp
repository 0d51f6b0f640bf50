/*
 * Encodes bytes as Base64 characters. The stream form reads the source in place where possible and
 * fills the destination's room in one go. TIdEncoder3to4's text form encodes pieces of up to
 * PieceBytes into a reused buffer and widens each piece into the string. EncodeBytes serves both:
 * vector kernels for the MIME alphabet, then two groups per 8-byte load, then single groups
 * through FPairTable, then a padded tail. FPairTable is derived in SetCodingTable, so that must
 * run before encoding.
 */
#include "coding/MimeEncoder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "coding/Base64Kernels.h"
#include "coding/ByteCount.h"
#include "coding/EightBitEncoding.h"
#include "coding/InPlace.h"
#include "platform/MemoryStream.h"

TIdEncoder::TIdEncoder(TComponent* AOwner)
    : TComponent(AOwner)
{
}

namespace {

// Input bytes encoded per piece: whole groups, 64 KB of output, so that both stay in cache.
constexpr size_t PieceBytes = 3 * 16384;

size_t EncodedSize(size_t ACount)
{
    // Rounds up to whole groups: 4 bytes give 8 characters, 0 gives 0.
    return (ACount + 2) / 3 * 4;
}

} // namespace

String TIdEncoder::Encode(TStream& ASrcStream, int32_t ABytes)
{
    // EncodeText is virtual, so a TIdEncoder3to4 takes its piecewise path here.
    return EncodeText(ASrcStream, CountBytes(ASrcStream, ABytes));
}

String TIdEncoder::EncodeText(TStream& ASrcStream, int32_t ACount)
{
    TMemoryStream encoded; // released on every way out
    Encode(ASrcStream, encoded, ACount);
    encoded.SetPosition(0);
    // Each encoded byte becomes the character of its value.
    return TId8BitEncoding::GetString(encoded.Memory(), static_cast<size_t>(encoded.Size()));
}

void TIdEncoder3to4::SetCodingTable(const std::array<unsigned char, 64>& ACodingTable)
{
    FCodingTable = ACodingTable;
    for (unsigned value = 0; value < 4096; ++value) {
        const unsigned char pair[2] = {FCodingTable[value >> 6], FCodingTable[value & 0x3F]};
        // The first character lands at the lower address; value 65 (6-bit halves 1 and 1) stores
        // "BB".
        std::memcpy(&FPairTable[value], pair, 2);
    }
}

void TIdEncoder3to4::Encode(TStream& ASrcStream, TStream& ADestStream, int32_t ABytes)
{
    const int32_t count = CountBytes(ASrcStream, ABytes);
    if (count <= 0)
        return;
    // Passing the destination makes a source that is also the destination be copied first.
    const TInputBytes input(ASrcStream, count, &ADestStream);
    const size_t outputSize = EncodedSize(static_cast<size_t>(count));
    TOutputBytes output(ADestStream, static_cast<int64_t>(outputSize));
    EncodeBytes(input.Data(), static_cast<size_t>(count), output.Data());
    output.Finish(static_cast<int64_t>(outputSize));
}

String TIdEncoder3to4::EncodeText(TStream& ASrcStream, int32_t ACount)
{
    String text;
    if (ACount <= 0)
        return text;
    const size_t size = EncodedSize(static_cast<size_t>(ACount));
    // Two characters of room, so that a text area taking the text over can end its line in place.
    text.reserve(size + 2);
    text.resize(size);
    const auto piece = std::make_unique_for_overwrite<unsigned char[]>(EncodedSize(PieceBytes));
    const TBase64Kernels& kernels = Base64Kernels();
    char16_t* out = text.data();
    // Every piece but the last is whole groups, so padding can only come at the very end: 100000
    // bytes go as 49152, 49152 and 1696, written as 65536, 65536 and 2264 characters.
    for (size_t left = static_cast<size_t>(ACount); left > 0;) {
        const size_t n = std::min(left, PieceBytes);
        const TInputBytes input(ASrcStream, static_cast<int64_t>(n), nullptr);
        const size_t encoded = EncodedSize(n);
        EncodeBytes(input.Data(), n, piece.get());
        TId8BitEncoding::GetString(piece.get(), encoded, out, kernels);
        out += encoded;
        left -= n;
    }
    return text;
}

void TIdEncoder3to4::EncodeBytes(const unsigned char* AIn, size_t ACount, unsigned char* AOut) const
{
    const unsigned char* in = AIn;
    unsigned char* out = AOut;
    size_t wholeGroups = ACount / 3;
    if (std::memcmp(FCodingTable.data(), MimeAlphabet, 64) == 0) {
        // The kernels may stop early; the loops below finish the groups.
        const size_t done = Base64Kernels().EncodeGroups(in, wholeGroups, out);
        in += 3 * done;
        out += 4 * done;
        wholeGroups -= done;
    }
    static_assert(std::endian::native == std::endian::little, "pairs are combined in little-endian order");
    // Two groups at a time from one 8-byte load, while those 8 bytes lie within the input.
    for (; wholeGroups >= 3; wholeGroups -= 2, in += 6, out += 8) {
        uint64_t word;
        std::memcpy(&word, in, 8);
        const uint64_t bits = __builtin_bswap64(word) >> 16; // the 6 bytes, first byte highest
        // Each 12-bit field gives two characters; the first pair goes to the lowest 16 bits, which
        // come first in memory on little-endian.
        const uint64_t chars = uint64_t(FPairTable[(bits >> 36) & 0xFFF]) | uint64_t(FPairTable[(bits >> 24) & 0xFFF]) << 16
            | uint64_t(FPairTable[(bits >> 12) & 0xFFF]) << 32 | uint64_t(FPairTable[bits & 0xFFF]) << 48;
        std::memcpy(out, &chars, 8);
    }
    for (size_t group = 0; group < wholeGroups; ++group, in += 3, out += 4) {
        const uint32_t bits = (uint32_t(in[0]) << 16) | (uint32_t(in[1]) << 8) | in[2];
        std::memcpy(out, &FPairTable[bits >> 12], 2);
        std::memcpy(out + 2, &FPairTable[bits & 0xFFF], 2);
    }
    const size_t rest = ACount % 3;
    if (rest > 0) {
        // One leftover byte gives two characters and two fills, and two leftover bytes give three
        // characters and one fill; 0x41 becomes "QQ==".
        const uint32_t b0 = in[0];
        const uint32_t b1 = rest == 2 ? in[1] : 0;
        // Only the low byte of FFillChar is written.
        const auto fill = static_cast<unsigned char>(FFillChar & 0xFF);
        out[0] = FCodingTable[b0 >> 2];
        out[1] = FCodingTable[((b0 & 0x03) << 4) | (b1 >> 4)];
        out[2] = rest == 2 ? FCodingTable[(b1 & 0x0F) << 2] : fill;
        out[3] = fill;
    }
}

TIdEncoderMIME::TIdEncoderMIME(TComponent* AOwner)
    : TIdEncoder3to4(AOwner)
{
    InitComponent();
}

void TIdEncoderMIME::InitComponent()
{
    std::array<unsigned char, 64> table;
    std::memcpy(table.data(), MimeAlphabet, 64);
    SetCodingTable(table);
    FFillChar = u'=';
}
