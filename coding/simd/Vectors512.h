#pragma once
// The 512-bit steps the AVX-512 levels share. Included only by files compiled for AVX-512 BW or
// more.
#include <cstddef>
#include <cstdint>
#include <immintrin.h>

namespace simd {

inline constexpr __mmask64 Bytes48 = (__mmask64(1) << 48) - 1;

// Groups of 3 bytes, 16 at a time, through AEncode (48 bytes in the low bytes of a vector, and
// where its 64 characters go): whole loads while 64 bytes are readable (masked loads are
// slower), the last one masked. Answers the groups done.
template <class TEncode>
size_t EncodeEach512(const unsigned char* AIn, size_t AGroups, unsigned char* AOut, TEncode AEncode)
{
    size_t done = 0;
    for (; done + 22 <= AGroups; done += 16)
        AEncode(_mm512_loadu_si512(AIn + 3 * done), AOut + 4 * done);
    for (; done + 16 <= AGroups; done += 16)
        AEncode(_mm512_maskz_loadu_epi8(Bytes48, AIn + 3 * done), AOut + 4 * done);
    return done;
}

// The 48 bytes of the low bytes of ABytes decoded from block ADone of ABlocks, to AOut at that
// block's place: a whole store while 64 bytes of room remain (the 16 past the 48 are written over
// by the next step), the last ones masked. Masked stores that miss the cache are far slower.
inline void Store48(unsigned char* AOut, size_t ADone, size_t ABlocks, __m512i ABytes)
{
    if (ADone + 22 <= ABlocks)
        _mm512_storeu_si512(AOut + 3 * ADone, ABytes);
    else
        _mm512_mask_storeu_epi8(AOut + 3 * ADone, Bytes48, ABytes);
}

// 64 bytes at a time to the characters of their values.
inline size_t Widen512(const unsigned char* AIn, size_t ACount, char16_t* AOut)
{
    size_t done = 0;
    for (; done + 64 <= ACount; done += 64) {
        const __m512i low = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(AIn + done)));
        const __m512i high = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(AIn + done + 32)));
        _mm512_storeu_si512(AOut + done, low);
        _mm512_storeu_si512(AOut + done + 32, high);
    }
    return done;
}

// 32 characters at a time to bytes, "?" for those above U+00FF.
inline size_t Narrow512(const char16_t* AIn, size_t ACount, unsigned char* AOut)
{
    const __m512i question = _mm512_set1_epi16('?');
    const __m512i largest = _mm512_set1_epi16(0xFF);
    size_t done = 0;
    for (; done + 32 <= ACount; done += 32) {
        const __m512i in = _mm512_loadu_si512(AIn + done);
        const __m512i bytes = _mm512_mask_blend_epi16(_mm512_cmpgt_epu16_mask(in, largest), in, question);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(AOut + done), _mm512_cvtepi16_epi8(bytes));
    }
    return done;
}

// 64 bytes copied from AFrom to ATo, for KeepAroundTwo.
inline constexpr auto Copy512 = [](const unsigned char* AFrom, unsigned char* ATo) { _mm512_storeu_si512(ATo, _mm512_loadu_si512(AFrom)); };

} // namespace simd
