#pragma once
// Base64 encoding: bytes in, characters out, three bytes to four characters, never a line break.
#include <array>
#include <cstdint>

#include "platform/Component.h"
#include "platform/Stream.h"
#include "platform/String.h"

class TIdEncoder : public TComponent {
public:
    explicit TIdEncoder(TComponent* AOwner);

    // The whole rest of the source (ABytes < 0) or ABytes of it, as text.
    String Encode(TStream& ASrcStream, int32_t ABytes = -1);
    // Appends the encoded bytes to ADestStream; ASrcStream is left after the bytes it gave.
    virtual void Encode(TStream& ASrcStream, TStream& ADestStream, int32_t ABytes) = 0;

protected:
    // Sets the concrete encoder's tables; its constructor calls it once.
    virtual void InitComponent() {}
    // The text of the next ACount bytes of the source: their encoded bytes through a temporary
    // memory stream, each byte as the character of its value.
    virtual String EncodeText(TStream& ASrcStream, int32_t ACount);
};

class TIdEncoder3to4 : public TIdEncoder {
public:
    using TIdEncoder::TIdEncoder;
    using TIdEncoder::Encode;
    void Encode(TStream& ASrcStream, TStream& ADestStream, int32_t ABytes) override;

    const std::array<unsigned char, 64>& CodingTable() const { return FCodingTable; }
    void SetCodingTable(const std::array<unsigned char, 64>& ACodingTable);
    char16_t FillChar() const { return FFillChar; }
    void SetFillChar(char16_t AFillChar) { FFillChar = AFillChar; }

protected:
    // Straight into the characters, a piece at a time: the same text without the temporary
    // stream, the input read in pieces that stay in cache (the source is read no further than
    // ACount, and only this call sees the output).
    String EncodeText(TStream& ASrcStream, int32_t ACount) override;

    std::array<unsigned char, 64> FCodingTable {};
    char16_t FFillChar = u'=';

private:
    // Encodes ACount bytes to (ACount + 2) / 3 * 4 characters' bytes.
    void EncodeBytes(const unsigned char* AIn, size_t ACount, unsigned char* AOut) const;

    // Two output characters for every 12-bit value, derived from FCodingTable, so that the
    // main loop makes two lookups per three bytes.
    std::array<uint16_t, 4096> FPairTable {};
};

class TIdEncoderMIME final : public TIdEncoder3to4 {
public:
    explicit TIdEncoderMIME(TComponent* AOwner);

protected:
    void InitComponent() override;
};

// The RFC 4648 alphabet, value 0 to 63 in this order.
inline constexpr char MimeAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
