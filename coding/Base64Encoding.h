#pragma once
// Lenient streaming Base64 decoding: the input is read in chunks of 1024 bytes and every byte
// that is no Base64 character (blanks, line breaks, "=", anything else) is skipped wherever it
// stands. A small state carries over from chunk to chunk, so chunk borders never matter.
#include <cstdint>

#include "platform/Stream.h"

class TNetEncoding {
public:
    virtual ~TNetEncoding() = default;
    // Decodes Input from its position to its end onto Output; answers the bytes written.
    int64_t Decode(TStream& AInput, TStream& AOutput) const { return DoDecode(AInput, AOutput); }

    // The one shared Base64 encoding, made on first use, even when threads ask at once.
    static const TNetEncoding& Base64();

protected:
    virtual int64_t DoDecode(TStream& AInput, TStream& AOutput) const = 0;
};

class TBase64Encoding : public TNetEncoding {
public:
    // The decoding state: how many characters of the current group of four were taken, and the
    // output byte being filled.
    struct TState {
        unsigned char Step = 0;
        unsigned char Pending = 0;
    };
    static constexpr int ChunkSize = 1024;
    // From a stream's view the bytes are taken in larger pieces, where they are read in place:
    // the result is the same wherever pieces end, and fewer pieces cost less.
    static constexpr int ViewPieceSize = 16 * ChunkSize;

    // Decodes one chunk of ACount bytes (at most ViewPieceSize, for the vector code) into AOutput
    // (room for ACount * 3 / 4 + 1 bytes); answers the number of complete bytes.
    static int DecodeChunk(const unsigned char* AInput, int ACount, unsigned char* AOutput, TState& AState);

protected:
    int64_t DoDecode(TStream& AInput, TStream& AOutput) const override;
};

// Decodes everything in Input from its position on with the shared Base64 encoding and appends the
// bytes to Output.
void DecodeBase64Stream(TStream& AInput, TStream& AOutput);
