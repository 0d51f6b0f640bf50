#include "coding/MimeEncoder.h"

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

String TIdEncoder::Encode(TStream& ASrcStream, int32_t ABytes)
{
    TMemoryStream encoded; // released on every way out
    Encode(ASrcStream, encoded, ABytes);
    encoded.SetPosition(0);
    return TId8BitEncoding::GetString(encoded.Memory(), static_cast<size_t>(encoded.Size()));
}

void TIdEncoder3to4::SetCodingTable(const std::array<unsigned char, 64>& ACodingTable)
{
    FCodingTable = ACodingTable;
    for (unsigned value = 0; value < 4096; ++value) {
        const unsigned char pair[2] = {FCodingTable[value >> 6], FCodingTable[value & 0x3F]};
        std::memcpy(&FPairTable[value], pair, 2);
    }
}

void TIdEncoder3to4::Encode(TStream& ASrcStream, TStream& ADestStream, int32_t ABytes)
{
    const int32_t count = CountBytes(ASrcStream, ABytes);
    if (count <= 0)
        return;
    const TInputBytes input(ASrcStream, count, &ADestStream);
    const size_t outputSize = (static_cast<size_t>(count) + 2) / 3 * 4;
    TOutputBytes output(ADestStream, static_cast<int64_t>(outputSize));
    const unsigned char* in = input.Data();
    unsigned char* out = output.Data();
    size_t wholeGroups = static_cast<size_t>(count) / 3;
    if (std::memcmp(FCodingTable.data(), MimeAlphabet, 64) == 0) {
        const size_t done = EncodeMimeGroups(in, wholeGroups, out);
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
        const uint64_t chars = uint64_t(FPairTable[(bits >> 36) & 0xFFF]) | uint64_t(FPairTable[(bits >> 24) & 0xFFF]) << 16
            | uint64_t(FPairTable[(bits >> 12) & 0xFFF]) << 32 | uint64_t(FPairTable[bits & 0xFFF]) << 48;
        std::memcpy(out, &chars, 8);
    }
    for (size_t group = 0; group < wholeGroups; ++group, in += 3, out += 4) {
        const uint32_t bits = (uint32_t(in[0]) << 16) | (uint32_t(in[1]) << 8) | in[2];
        std::memcpy(out, &FPairTable[bits >> 12], 2);
        std::memcpy(out + 2, &FPairTable[bits & 0xFFF], 2);
    }
    const size_t rest = static_cast<size_t>(count) % 3;
    if (rest > 0) {
        const uint32_t b0 = in[0];
        const uint32_t b1 = rest == 2 ? in[1] : 0;
        const auto fill = static_cast<unsigned char>(FFillChar & 0xFF);
        out[0] = FCodingTable[b0 >> 2];
        out[1] = FCodingTable[((b0 & 0x03) << 4) | (b1 >> 4)];
        out[2] = rest == 2 ? FCodingTable[(b1 & 0x0F) << 2] : fill;
        out[3] = fill;
    }
    output.Finish(static_cast<int64_t>(outputSize));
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
