/*
 * Chooses the MIME-alphabet loops for the AVX2 or SSSE3 level reported by SimdLevel. At every
 * other level each function answers 0, meaning nothing was done, so the caller's portable code
 * handles the whole input.
 */
#include "coding/Base64Kernels.h"

#include "coding/SimdLevel.h"

size_t EncodeMimeGroups(const unsigned char* AIn, size_t AGroups, unsigned char* AOut)
{
    switch (SimdLevel()) {
    case TSimdLevel::Avx2: return simd::EncodeAvx2(AIn, AGroups, AOut);
    case TSimdLevel::Ssse3: return simd::EncodeSsse3(AIn, AGroups, AOut);
    default: return 0;
    }
}

size_t DecodeMimeBlocks(const unsigned char* AIn, size_t ABlocks, unsigned char* AOut)
{
    switch (SimdLevel()) {
    case TSimdLevel::Avx2: return simd::DecodeAvx2(AIn, ABlocks, AOut);
    case TSimdLevel::Ssse3: return simd::DecodeSsse3(AIn, ABlocks, AOut);
    default: return 0;
    }
}

size_t KeepMimeCharacters(const unsigned char* AIn, size_t ACount, unsigned char* AOut, size_t& AKept)
{
    // Reset before dispatch, so at a level without a loop callers see zero bytes copied.
    AKept = 0;
    switch (SimdLevel()) {
    case TSimdLevel::Avx2: return simd::KeepAvx2(AIn, ACount, AOut, AKept);
    case TSimdLevel::Ssse3: return simd::KeepSsse3(AIn, ACount, AOut, AKept);
    default: return 0;
    }
}
