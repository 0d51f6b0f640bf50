// 32 bytes at a time with AVX2: the steps of the 128-bit code in both lanes at once.
#include <immintrin.h>

#include "coding/Base64Kernels.h"
#include "coding/simd/Vectors.h"
#include "coding/simd/Vectors256.h"

namespace simd {

namespace {

size_t Widen(const unsigned char* AIn, size_t ACount, char16_t* AOut)
{
    size_t done = 0;
    for (; done + 32 <= ACount; done += 32) {
        const __m256i low = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(AIn + done)));
        const __m256i high = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(AIn + done + 16)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(AOut + done), low);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(AOut + done + 16), high);
    }
    return done;
}

size_t Narrow(const char16_t* AIn, size_t ACount, unsigned char* AOut)
{
    size_t done = 0;
    for (; done + 32 <= ACount; done += 32) {
        __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(AIn + done));
        __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(AIn + done + 16));
        const __m256i zero = _mm256_setzero_si256();
        const __m256i question = _mm256_set1_epi16('?');
        low = _mm256_blendv_epi8(question, low, _mm256_cmpeq_epi16(_mm256_srli_epi16(low, 8), zero));
        high = _mm256_blendv_epi8(question, high, _mm256_cmpeq_epi16(_mm256_srli_epi16(high, 8), zero));
        // The pack works within lanes: put the lanes back in order.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(AOut + done), packed);
    }
    return done;
}

size_t Encode(const unsigned char* AIn, size_t AGroups, unsigned char* AOut)
{
    const __m256i spreadOrder = _mm256_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10, 1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10);
    const __m256i offsets = _mm256_setr_epi8(71, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -19, -16, 65, 0, 0, 71, -4, -4, -4, -4, -4, -4, -4, -4, -4,
        -4, -19, -16, 65, 0, 0);
    size_t done = 0;
    // Each lane loads 16 bytes for the 12 it uses: stop while 4 more remain readable.
    for (; done + 10 <= AGroups; done += 8) {
        const unsigned char* in = AIn + 3 * done;
        const __m256i bytes = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in))), _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 12)), 1);
        const __m256i spread = _mm256_shuffle_epi8(bytes, spreadOrder);
        const __m256i high = _mm256_mulhi_epu16(_mm256_and_si256(spread, _mm256_set1_epi32(0x0FC0FC00)), _mm256_set1_epi32(0x04000040));
        const __m256i low = _mm256_mullo_epi16(_mm256_and_si256(spread, _mm256_set1_epi32(0x003F03F0)), _mm256_set1_epi32(0x01000010));
        const __m256i values = _mm256_or_si256(high, low);
        __m256i range = _mm256_subs_epu8(values, _mm256_set1_epi8(51));
        range = _mm256_or_si256(range, _mm256_and_si256(_mm256_cmpgt_epi8(_mm256_set1_epi8(26), values), _mm256_set1_epi8(13)));
        const __m256i characters = _mm256_add_epi8(values, _mm256_shuffle_epi8(offsets, range));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(AOut + 4 * done), characters);
    }
    return done;
}

// The 16 bytes of ALane in both lanes.
__m256i InBothLanes(const void* ALane)
{
    return _mm256_broadcastsi128_si256(Load128(ALane));
}

// The high half of each byte.
__m256i HighNibbles(__m256i AIn)
{
    return _mm256_and_si256(_mm256_srli_epi16(AIn, 4), _mm256_set1_epi8(0x0F));
}

// All-ones where the byte is a character of the alphabet.
__m256i IsCharacter(__m256i AIn)
{
    const __m256i high = _mm256_shuffle_epi8(InBothLanes(HighNibbleClasses.data()), HighNibbles(AIn));
    const __m256i low = _mm256_shuffle_epi8(InBothLanes(LowNibbleClasses.data()), _mm256_and_si256(AIn, _mm256_set1_epi8(0x0F)));
    return _mm256_cmpeq_epi8(_mm256_and_si256(high, low), _mm256_setzero_si256());
}

// 32 characters to their six-bit values (any other byte gives the bits of "/", as the strict
// rule's 255 does), packed into 24 bytes at the front; ACharacters all-ones where a byte is a
// character.
__m256i DecodeVector(__m256i AIn, __m256i& ACharacters)
{
    const __m256i packOrder = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1,
        -1, -1, -1);
    ACharacters = IsCharacter(AIn);
    const __m256i place = _mm256_add_epi8(HighNibbles(AIn), _mm256_cmpeq_epi8(AIn, _mm256_set1_epi8('/')));
    const __m256i values = _mm256_blendv_epi8(_mm256_set1_epi8(63), _mm256_add_epi8(AIn, _mm256_shuffle_epi8(InBothLanes(ValueShifts.data()), place)), ACharacters);
    const __m256i pairs = _mm256_maddubs_epi16(values, _mm256_set1_epi32(0x01400140));
    const __m256i quads = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00011000));
    const __m256i lanes = _mm256_shuffle_epi8(quads, packOrder);
    return _mm256_permutevar8x32_epi32(lanes, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
}

// Decodes 8 blocks at a time; with AOnlyCharacters it stops before 8 that hold another byte.
template <bool AOnlyCharacters>
size_t DecodeEach(const unsigned char* AIn, size_t ABlocks, unsigned char* AOut)
{
    size_t done = 0;
    // 32 bytes are stored for the 24 written: stop while 8 more remain writable.
    for (; done + 11 <= ABlocks; done += 8) {
        __m256i characters;
        const __m256i packed = DecodeVector(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(AIn + 4 * done)), characters);
        if (AOnlyCharacters && _mm256_movemask_epi8(characters) != -1)
            break;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(AOut + 3 * done), packed);
    }
    return done;
}

// 32 bytes copied from AFrom to ATo, for KeepAroundTwo.
constexpr auto Copy256 = [](const unsigned char* AFrom, unsigned char* ATo) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(ATo), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(AFrom)));
};

size_t Keep(const unsigned char* AIn, size_t ACount, unsigned char* AOut, size_t& AKept)
{
    auto otherBytes = [](const unsigned char* ABlock) -> uint64_t {
        return ~static_cast<uint32_t>(_mm256_movemask_epi8(IsCharacter(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(ABlock)))));
    };
    return KeepEach<32>(AIn, ACount, AOut, AKept, otherBytes, Copy256);
}

} // namespace

const TBase64Kernels Avx2Kernels {Encode, DecodeEach<false>, DecodeEach<true>, Keep, Widen, Narrow, StandardRun256, PastedMasks256};

} // namespace simd
