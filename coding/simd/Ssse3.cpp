// 16 bytes at a time with SSSE3, after the published vector Base64 methods: a byte shuffle and two
// multiplies spread 12 bytes into 16 six-bit values, a small table turns values into characters
// and back, and multiply-adds pack 16 values into 12 bytes.
#include <array>
#include <cstring>
#include <immintrin.h>

#include "coding/Base64Kernels.h"
#include "coding/simd/Vectors.h"

namespace simd {

namespace {

size_t Encode(const unsigned char* AIn, size_t AGroups, unsigned char* AOut)
{
    size_t done = 0;
    // 16 bytes are loaded for the 12 used: stop while 16 remain readable.
    for (; done + 6 <= AGroups; done += 4) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(AIn + 3 * done));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(AOut + 4 * done), Characters128(SixBitValues128(in)));
    }
    return done;
}

// Decodes 4 blocks at a time; with AOnlyCharacters it stops before 4 that hold another byte.
template <bool AOnlyCharacters>
size_t DecodeEach(const unsigned char* AIn, size_t ABlocks, unsigned char* AOut)
{
    size_t done = 0;
    // 16 bytes are stored for the 12 written: stop while 16 remain writable.
    for (; done + 6 <= ABlocks; done += 4) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(AIn + 4 * done));
        const __m128i characters = IsCharacter128(in);
        if (AOnlyCharacters && _mm_movemask_epi8(characters) != 0xFFFF)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(AOut + 3 * done), Pack128(Values128(in, characters)));
    }
    return done;
}

size_t Keep(const unsigned char* AIn, size_t ACount, unsigned char* AOut, size_t& AKept)
{
    size_t at = 0;
    size_t kept = 0;
    for (; at + 16 <= ACount; at += 16) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(AIn + at));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(IsCharacter128(in)));
        if (mask == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(AOut + kept), in);
            kept += 16;
            continue;
        }
        // Each half through the shuffle that moves its kept bytes to the front.
        const unsigned low = mask & 0xFF, high = mask >> 8;
        const __m128i lowKept = _mm_shuffle_epi8(in, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(KeepShuffles[low].data())));
        const __m128i highKept = _mm_shuffle_epi8(_mm_srli_si128(in, 8), _mm_loadl_epi64(reinterpret_cast<const __m128i*>(KeepShuffles[high].data())));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(AOut + kept), lowKept);
        kept += static_cast<size_t>(__builtin_popcount(low));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(AOut + kept), highKept);
        kept += static_cast<size_t>(__builtin_popcount(high));
    }
    AKept = kept;
    return at;
}

} // namespace

const TBase64Kernels Ssse3Kernels {Encode, DecodeEach<false>, DecodeEach<true>, Keep, Widen128, NarrowAll128, StandardRun128, PastedMasks128};

} // namespace simd
