#pragma once
// The coders' inner loops for the MIME alphabet, one record per vector level, the record of the
// level in use chosen once (coding/SimdLevel.h). Each loop does what it can of the whole and
// answers how much; the caller's portable code does the rest.
#include <cstddef>
#include <cstdint>
#include <string_view>

// The characters a line of Base64 in pasted text may hold: either alphabet, the padding, and the
// characters escapes are written with beyond those ("%2B", "\u002B", "&#43;").
constexpr std::string_view PastedLineCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/-_=%\\&#;";

// What 64 characters of pasted text hold, bit i for the i-th: those of PastedLineCharacters or
// beyond ASCII, and the letters of "data" in either case. The inspector passes over text in which
// no line of Base64 is long enough for a payload and no address starts.
// (No member initializers: the finder's batches of them are filled whole.)
struct TPastedMasks {
    uint64_t Line;
    uint64_t LetterD;
    uint64_t LetterA;
    uint64_t LetterT;
};

struct TBase64Kernels {
    // Groups of 3 bytes to 4 characters; answers the groups done.
    size_t (*EncodeGroups)(const unsigned char* AIn, size_t AGroups, unsigned char* AOut);
    // Blocks of 4 characters to 3 bytes, a character outside the alphabet giving the bits of "/";
    // answers the blocks done.
    size_t (*DecodeBlocks)(const unsigned char* AIn, size_t ABlocks, unsigned char* AOut);
    // The same while the blocks hold only characters: stops at or a little before the first block
    // with another byte; answers the blocks done.
    size_t (*DecodeCharacterBlocks)(const unsigned char* AIn, size_t ABlocks, unsigned char* AOut);
    // Copies the bytes that are Base64 characters, in order, from whole runs of input bytes;
    // answers the input bytes looked at, AKept the bytes copied. AOut has room for ACount + 64.
    size_t (*KeepCharacters)(const unsigned char* AIn, size_t ACount, unsigned char* AOut, size_t& AKept);
    // Bytes to the characters of their values; answers the bytes done.
    size_t (*Widen)(const unsigned char* AIn, size_t ACount, char16_t* AOut);
    // Characters to bytes, "?" for a character above U+00FF; answers the characters done.
    size_t (*Narrow)(const char16_t* AIn, size_t ACount, unsigned char* AOut);
    // The characters of the alphabet that ACount characters start with, looked at in whole
    // vectors: answers where the first other one stands, else the characters the vectors held.
    size_t (*StandardRun)(const char16_t* AIn, size_t ACount);
    // The masks of blocks of 64 characters; answers the blocks done.
    size_t (*PastedMasks)(const char16_t* AIn, size_t ABlocks, TPastedMasks* AOut);
};

// The record of the level in use.
const TBase64Kernels& Base64Kernels();

namespace simd {
extern const TBase64Kernels PortableKernels; // does nothing: the callers' own loops do it all
extern const TBase64Kernels Ssse3Kernels;
extern const TBase64Kernels Avx2Kernels;
extern const TBase64Kernels Avx512BwKernels;
extern const TBase64Kernels Avx512VbmiKernels;
} // namespace simd
