/*
 * Decodes Base64 text or stream bytes into the destination set by DecodeBegin. Text is first
 * narrowed into a memory stream. The stream path then reads its bytes in place where it can,
 * decodes whole four-character blocks through the vector kernels when the table is the MIME one,
 * uses a shift-table loop for the rest, and trims the output for padding. Characters past the last
 * whole block are read past but give no bytes.
 */
#include "coding/MimeDecoder.h"

#include <cstring>

#include "coding/Base64Kernels.h"
#include "coding/ByteCount.h"
#include "coding/EightBitEncoding.h"
#include "coding/InPlace.h"
#include "coding/MimeEncoder.h"
#include "platform/MemoryStream.h"

namespace {

TIdDecodeTable BuildMimeDecodeTable()
{
    TIdDecodeTable table;
    TIdDecoder4to3::ConstructDecodeTable(MimeAlphabet, table);
    return table;
}

// Built once, as the program starts.
const TIdDecodeTable MimeDecodeTable = BuildMimeDecodeTable();

} // namespace

TIdDecoder::TIdDecoder(TComponent* AOwner)
    : TComponent(AOwner)
{
}

void TIdDecoder::Decode(std::u16string_view AIn)
{
    TMemoryStream source;
    // WriteRoom leaves the position after the narrowed bytes, hence the rewind before decoding.
    TId8BitEncoding::GetBytes(AIn.data(), AIn.size(), source.WriteRoom(static_cast<int64_t>(AIn.size())), Base64Kernels());
    source.SetPosition(0);
    Decode(source, -1);
}

void TIdDecoder::DecodeStreamWith(TIdDecoder& ADecoder, std::u16string_view AIn, TStream& ADestStream)
{
    ADecoder.DecodeBegin(ADestStream);
    struct TEnd {
        TIdDecoder& Decoder;
        // The destructor runs also on unwinding, so FStream is reset even after a throw.
        ~TEnd() { Decoder.DecodeEnd(); }
    } end {ADecoder};
    ADecoder.Decode(AIn);
}

void TIdDecoder4to3::ConstructDecodeTable(const char* ACodingTable, TIdDecodeTable& ADecodeArray)
{
    ADecodeArray.fill(255);
    for (unsigned char i = 0; ACodingTable[i] != '\0'; ++i) {
        const auto code = static_cast<unsigned char>(ACodingTable[i]);
        // Codes outside 1 to 127 are skipped; 'A', code 65, goes to index 64 with value 0.
        if (code >= 1 && code <= 127)
            ADecodeArray[code - 1] = i;
    }
}

const TIdDecoder4to3::TShares& TIdDecoder4to3::Shares()
{
    // The whole table is compared, so a FDecodeTable changed after first use gets fresh shares.
    if (FSharesBuilt && FSharesTable == FDecodeTable)
        return FShares;
    // A value of 255 contributes all-one bits to every output byte it touches, exactly as 63
    // does, so each character's share of a block's 24 bits can be looked up ready shifted.
    for (unsigned code = 0; code < 256; ++code) {
        const uint32_t value = (code >= 1 && code <= 127 ? FDecodeTable[code - 1] : 255) & 0x3F;
        // For 'B', value 1, the first share is 1 << 18 = 0x40000.
        FShares[0][code] = value << 18;
        FShares[1][code] = value << 12;
        FShares[2][code] = value << 6;
        FShares[3][code] = value;
    }
    FSharesTable = FDecodeTable;
    FSharesBuilt = true;
    return FShares;
}

void TIdDecoder4to3::Decode(TStream& ASrcStream, int32_t ABytes)
{
    const int32_t count = CountBytes(ASrcStream, ABytes);
    if (count <= 0)
        return;
    const TInputBytes source(ASrcStream, count, FStream);
    const unsigned char* input = source.Data();

    const TShares& shares = Shares();
    // For 10 bytes, whole is 8 and outputSize 6.
    const size_t whole = static_cast<size_t>(count) - static_cast<size_t>(count) % 4;
    size_t outputSize = whole / 4 * 3;
    // Without a destination the blocks are decoded all the same, into a buffer of its own.
    TMemoryStream nowhere;
    TOutputBytes output(FStream ? *FStream : nowhere, static_cast<int64_t>(outputSize));
    const unsigned char* in = input;
    unsigned char* out = output.Data();
    size_t block = 0;
    if (FDecodeTable == MimeDecodeTable) {
        // The kernels know only the MIME alphabet and may decode fewer than all blocks; the loop
        // below takes the rest.
        const size_t done = Base64Kernels().DecodeBlocks(in, whole / 4, out);
        block = 4 * done;
        in += 4 * done;
        out += 3 * done;
    }
    for (; block < whole; block += 4, in += 4, out += 3) {
        const uint32_t bits = shares[0][in[0]] | shares[1][in[1]] | shares[2][in[2]] | shares[3][in[3]];
        out[0] = static_cast<unsigned char>(bits >> 16);
        out[1] = static_cast<unsigned char>(bits >> 8);
        out[2] = static_cast<unsigned char>(bits);
    }
    if (whole > 0 && input[whole - 1] == FFillChar) {
        // Only the last whole block's padding counts: "QQ==" decodes to 3 bytes, 0x41 0x0F 0xFF,
        // cut to the one byte 0x41.
        outputSize -= input[whole - 2] == FFillChar ? 2 : 1;
    }
    output.Finish(static_cast<int64_t>(outputSize));
}

TIdDecoderMIME::TIdDecoderMIME(TComponent* AOwner)
    : TIdDecoder4to3(AOwner)
{
    InitComponent();
}

void TIdDecoderMIME::InitComponent()
{
    FDecodeTable = MimeDecodeTable;
    // Only the 64 characters are copied, not the terminator.
    std::memcpy(FCodingTable.data(), MimeAlphabet, 64);
    FFillChar = u'=';
}

void TIdDecoderMIME::DecodeStream(std::u16string_view AIn, TStream& ADestStream)
{
    TIdDecoderMIME decoder(nullptr); // released however the decoding ends
    DecodeStreamWith(decoder, AIn, ADestStream);
}
