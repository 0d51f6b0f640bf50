#pragma once
// The coders' inner loops for the MIME alphabet, at the vector level in use. Each does what it can
// of the whole and answers how much; the caller's portable code does the rest.
#include <cstddef>
#include <cstdint>

// Groups of 3 bytes to 4 characters; answers the groups done.
size_t EncodeMimeGroups(const unsigned char* AIn, size_t AGroups, unsigned char* AOut);
// Blocks of 4 characters to 3 bytes, a character outside the alphabet giving the bits of "/";
// answers the blocks done.
size_t DecodeMimeBlocks(const unsigned char* AIn, size_t ABlocks, unsigned char* AOut);
// Copies the bytes that are Base64 characters, in order, from whole runs of 16 input bytes;
// answers the input bytes looked at, AKept the bytes copied. AOut has room for ACount + 32.
size_t KeepMimeCharacters(const unsigned char* AIn, size_t ACount, unsigned char* AOut, size_t& AKept);

namespace simd {
size_t EncodeSsse3(const unsigned char* AIn, size_t AGroups, unsigned char* AOut);
size_t DecodeSsse3(const unsigned char* AIn, size_t ABlocks, unsigned char* AOut);
size_t KeepSsse3(const unsigned char* AIn, size_t ACount, unsigned char* AOut, size_t& AKept);
size_t EncodeAvx2(const unsigned char* AIn, size_t AGroups, unsigned char* AOut);
size_t DecodeAvx2(const unsigned char* AIn, size_t ABlocks, unsigned char* AOut);
size_t KeepAvx2(const unsigned char* AIn, size_t ACount, unsigned char* AOut, size_t& AKept);
} // namespace simd
