#pragma once
// Strict Base64 decoding: the text is taken four characters at a time, nothing is skipped, and
// padding is looked at only in the last whole block. Malformed text gives bytes, never an error.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/Component.h"
#include "platform/Stream.h"
#include "platform/String.h"

// The 6-bit value of each character code 1 to 127 (index 0 is code 1), 255 outside the alphabet.
using TIdDecodeTable = std::array<unsigned char, 127>;

class TIdDecoder : public TComponent {
public:
    explicit TIdDecoder(TComponent* AOwner);

    virtual void DecodeBegin(TStream& ADestStream) { FStream = &ADestStream; }
    virtual void DecodeEnd() { FStream = nullptr; }
    // Decodes the text's characters as bytes of the 8-bit mapping.
    void Decode(std::u16string_view AIn);
    // Decodes the rest of the source (ABytes < 0) or ABytes of it, appending to the destination
    // given to DecodeBegin.
    virtual void Decode(TStream& ASrcStream, int32_t ABytes) = 0;

protected:
    virtual void InitComponent() {}
    // Begins, decodes and ends with ADecoder, ending also when decoding fails.
    static void DecodeStreamWith(TIdDecoder& ADecoder, std::u16string_view AIn, TStream& ADestStream);

    TStream* FStream = nullptr;
};

class TIdDecoder4to3 : public TIdDecoder {
public:
    using TIdDecoder::TIdDecoder;
    using TIdDecoder::Decode;
    void Decode(TStream& ASrcStream, int32_t ABytes) override;

    static void ConstructDecodeTable(const char* ACodingTable, TIdDecodeTable& ADecodeArray);

    char16_t FillChar() const { return FFillChar; }
    void SetFillChar(char16_t AFillChar) { FFillChar = AFillChar; }

protected:
    std::array<unsigned char, 64> FCodingTable {};
    TIdDecodeTable FDecodeTable {};
    char16_t FFillChar = u'=';

private:
    // Each character's share of a block's 24 bits, by its place in the block, ready shifted.
    using TShares = std::array<std::array<uint32_t, 256>, 4>;
    // Built from FDecodeTable on first use, again only when the table changed.
    const TShares& Shares();

    TShares FShares {};
    TIdDecodeTable FSharesTable {};
    bool FSharesBuilt = false;
};

class TIdDecoderMIME final : public TIdDecoder4to3 {
public:
    explicit TIdDecoderMIME(TComponent* AOwner);

    // A fresh MIME decoder, without owner, decodes AIn and appends the bytes to ADestStream.
    static void DecodeStream(std::u16string_view AIn, TStream& ADestStream);

protected:
    void InitComponent() override;
};
