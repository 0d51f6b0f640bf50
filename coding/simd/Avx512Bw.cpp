// 64 bytes at a time with AVX-512 BW, for processors without the byte permutes of VBMI: the steps
// of the 128-bit code in four lanes at once, a 32-bit permute moving each lane's 12 bytes into or
// out of place. Loads and stores of partial vectors are masked, so nothing past the data is
// touched.
#include <immintrin.h>

#include "coding/Base64Kernels.h"
#include "coding/simd/Vectors.h"
#include "coding/simd/Vectors256.h"
#include "coding/simd/Vectors512.h"

namespace simd {

namespace {

// The same 16 bytes in every lane (masked with all lanes set: GCC 12 warns about the unmasked
// form's undefined vector).
__m512i InEachLane(__m128i ALane)
{
    return _mm512_maskz_broadcast_i32x4(static_cast<__mmask16>(0xFFFF), ALane);
}

size_t Encode(const unsigned char* AIn, size_t AGroups, unsigned char* AOut)
{
    // Lane k takes the input's 32-bit words 3k to 3k + 2.
    const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0, 6, 7, 8, 0, 9, 10, 11, 0);
    const __m512i spread = InEachLane(_mm_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10));
    const __m512i offsets = InEachLane(_mm_setr_epi8(71, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -19, -16, 65, 0, 0));
    auto encode = [&](__m512i AIn, unsigned char* AOut) {
        const __m512i bytes = _mm512_shuffle_epi8(_mm512_permutexvar_epi32(lanes, AIn), spread);
        const __m512i high = _mm512_mulhi_epu16(_mm512_and_si512(bytes, _mm512_set1_epi32(0x0FC0FC00)), _mm512_set1_epi32(0x04000040));
        const __m512i low = _mm512_mullo_epi16(_mm512_and_si512(bytes, _mm512_set1_epi32(0x003F03F0)), _mm512_set1_epi32(0x01000010));
        const __m512i values = _mm512_or_si512(high, low);
        // Each value's range picks the offset to add: 52..63 -> 1..12, 0..25 -> 13, else 0.
        __m512i range = _mm512_subs_epu8(values, _mm512_set1_epi8(51));
        range = _mm512_mask_mov_epi8(range, _mm512_cmplt_epu8_mask(values, _mm512_set1_epi8(26)), _mm512_set1_epi8(13));
        _mm512_storeu_si512(AOut, _mm512_add_epi8(values, _mm512_shuffle_epi8(offsets, range)));
    };
    return EncodeEach512(AIn, AGroups, AOut, encode);
}

// The high half of each byte.
__m512i HighNibbles(__m512i AIn)
{
    return _mm512_and_si512(_mm512_srli_epi16(AIn, 4), _mm512_set1_epi8(0x0F));
}

// The mask of the bytes that are no characters of the alphabet. Made before a loop, so that its
// tables are loaded once.
struct TOtherBytes {
    const __m512i High = InEachLane(Load128(HighNibbleClasses.data()));
    const __m512i Low = InEachLane(Load128(LowNibbleClasses.data()));

    __mmask64 operator()(__m512i AIn) const
    {
        return _mm512_test_epi8_mask(_mm512_shuffle_epi8(High, HighNibbles(AIn)), _mm512_shuffle_epi8(Low, _mm512_and_si512(AIn, _mm512_set1_epi8(0x0F))));
    }
};

// The mask of the bytes from ALow to AHigh.
__mmask64 InRange(__m512i AIn, char ALow, char AHigh)
{
    return _mm512_cmplt_epu8_mask(_mm512_sub_epi8(AIn, _mm512_set1_epi8(ALow)), _mm512_set1_epi8(static_cast<char>(AHigh - ALow + 1)));
}

// 16 six-bit values a lane to 12 bytes a lane, the 48 stored at the place of block ADone of
// ABlocks. Made before a loop, so that its shuffles' orders are built once.
struct TPack {
    const __m512i Order = InEachLane(_mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
    const __m512i Together = _mm512_setr_epi32(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 0, 0, 0, 0); // each lane's 12 bytes one after another

    void operator()(__m512i AValues, unsigned char* AOut, size_t ADone, size_t ABlocks) const
    {
        const __m512i pairs = _mm512_maddubs_epi16(AValues, _mm512_set1_epi32(0x01400140));
        const __m512i words = _mm512_madd_epi16(pairs, _mm512_set1_epi32(0x00011000));
        Store48(AOut, ADone, ABlocks, _mm512_permutexvar_epi32(Together, _mm512_shuffle_epi8(words, Order)));
    }
};

// Decodes 16 blocks at a time, any byte outside the alphabet giving the bits of "/": masked
// arithmetic by ranges, fewer shuffles than the halves' tables.
size_t DecodeEach(const unsigned char* AIn, size_t ABlocks, unsigned char* AOut)
{
    const TPack pack;
    size_t done = 0;
    for (; done + 16 <= ABlocks; done += 16) {
        const __m512i in = _mm512_loadu_si512(AIn + 4 * done);
        __m512i values = _mm512_set1_epi8(63);
        values = _mm512_mask_sub_epi8(values, InRange(in, 'A', 'Z'), in, _mm512_set1_epi8('A'));
        values = _mm512_mask_sub_epi8(values, InRange(in, 'a', 'z'), in, _mm512_set1_epi8('a' - 26));
        values = _mm512_mask_add_epi8(values, InRange(in, '0', '9'), in, _mm512_set1_epi8(52 - '0'));
        values = _mm512_mask_mov_epi8(values, _mm512_cmpeq_epi8_mask(in, _mm512_set1_epi8('+')), _mm512_set1_epi8(62));
        pack(values, AOut, done, ABlocks);
    }
    return done;
}

// The same while the blocks hold only characters, told by the halves' tables in one mask; stops
// before 16 blocks that hold another byte.
size_t DecodeCharactersEach(const unsigned char* AIn, size_t ABlocks, unsigned char* AOut)
{
    const TPack pack;
    const TOtherBytes otherBytes;
    const __m512i shifts = InEachLane(Load128(ValueShifts.data()));
    size_t done = 0;
    for (; done + 16 <= ABlocks; done += 16) {
        const __m512i in = _mm512_loadu_si512(AIn + 4 * done);
        if (otherBytes(in) != 0)
            break;
        const __m512i high = HighNibbles(in);
        const __m512i place = _mm512_mask_sub_epi8(high, _mm512_cmpeq_epi8_mask(in, _mm512_set1_epi8('/')), high, _mm512_set1_epi8(1));
        pack(_mm512_add_epi8(in, _mm512_shuffle_epi8(shifts, place)), AOut, done, ABlocks);
    }
    return done;
}

size_t Keep(const unsigned char* AIn, size_t ACount, unsigned char* AOut, size_t& AKept)
{
    const TOtherBytes otherBytes;
    auto blockOtherBytes = [&otherBytes](const unsigned char* ABlock) -> uint64_t { return otherBytes(_mm512_loadu_si512(ABlock)); };
    return KeepEach<64>(AIn, ACount, AOut, AKept, blockOtherBytes, Copy512);
}

} // namespace

const TBase64Kernels Avx512BwKernels {Encode, DecodeEach, DecodeCharactersEach, Keep, Widen512, Narrow512, StandardRun256, PastedMasks256};

} // namespace simd
