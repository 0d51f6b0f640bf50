// 64 bytes at a time with AVX-512 and its byte permutes (VBMI): one permute spreads 48 bytes over
// 16 words, one multishift picks each character's six bits, and a 64-entry permute is the
// alphabet itself; decoding looks characters up in a 128-entry permute and packs with
// multiply-adds. Loads and stores of partial vectors are masked, so nothing past the data is
// touched.
#include <immintrin.h>

#include "coding/Base64Kernels.h"
#include "coding/MimeEncoder.h"
#include "coding/simd/Vectors.h"
#include "coding/simd/Vectors256.h"
#include "coding/simd/Vectors512.h"

namespace simd {

namespace {

// The tables the loops load, built at compile time.
struct alignas(64) TTable {
    unsigned char Bytes[128];
};

// Each word's four bytes as the multishift wants them: the middle byte of a group, the first,
// the last, the middle again.
constexpr TTable SpreadOrder = [] {
    TTable order {};
    for (int word = 0; word < 16; ++word) {
        order.Bytes[4 * word + 0] = static_cast<unsigned char>(3 * word + 1);
        order.Bytes[4 * word + 1] = static_cast<unsigned char>(3 * word);
        order.Bytes[4 * word + 2] = static_cast<unsigned char>(3 * word + 2);
        order.Bytes[4 * word + 3] = static_cast<unsigned char>(3 * word + 1);
    }
    return order;
}();

// In the word laid out as above the characters' six bits start at bits 10, 4, 22 and 16.
constexpr long long CharacterShifts = 0x3036242A1016040ALL;

// Each decoded word's three bytes, first byte highest, one after another.
constexpr TTable PackOrder = [] {
    TTable order {};
    for (int word = 0; word < 16; ++word)
        for (int byte = 0; byte < 3; ++byte)
            order.Bytes[3 * word + byte] = static_cast<unsigned char>(4 * word + 2 - byte);
    return order;
}();

// The value of each character code below 128, AOther for any other code.
constexpr TTable Values(unsigned char AOther)
{
    TTable values {};
    for (unsigned char& value : values.Bytes)
        value = AOther;
    for (int i = 0; i < 64; ++i)
        values.Bytes[static_cast<unsigned char>(MimeAlphabet[i])] = static_cast<unsigned char>(i);
    return values;
}

// Other codes as 63, the bits of "/", as the strict rule's 255 gives; for gathering, flagged.
constexpr TTable DecodeValues = Values(63);
constexpr TTable KeepValues = Values(0x80);

constexpr TTable Identity = [] {
    TTable identity {};
    for (int i = 0; i < 64; ++i)
        identity.Bytes[i] = static_cast<unsigned char>(i);
    return identity;
}();

__m512i Load(const TTable& ATable, int AHalf = 0)
{
    return _mm512_load_si512(ATable.Bytes + 64 * AHalf);
}

size_t Encode(const unsigned char* AIn, size_t AGroups, unsigned char* AOut)
{
    const __m512i spread = Load(SpreadOrder);
    const __m512i shifts = _mm512_set1_epi64(CharacterShifts);
    const __m512i alphabet = _mm512_loadu_si512(MimeAlphabet);
    auto encode = [&](__m512i AIn, unsigned char* AOut) {
        const __m512i words = _mm512_permutexvar_epi8(spread, AIn);
        const __m512i values = _mm512_multishift_epi64_epi8(shifts, words); // the top two bits are ignored next
        _mm512_storeu_si512(AOut, _mm512_permutexvar_epi8(values, alphabet));
    };
    return EncodeEach512(AIn, AGroups, AOut, encode);
}

// Decodes 16 blocks at a time; with AOnlyCharacters it stops before 16 that hold another byte,
// which the gathering table flags.
template <bool AOnlyCharacters>
size_t DecodeEach(const unsigned char* AIn, size_t ABlocks, unsigned char* AOut)
{
    const TTable& table = AOnlyCharacters ? KeepValues : DecodeValues;
    const __m512i low = Load(table), high = Load(table, 1);
    const __m512i packOrder = Load(PackOrder);
    size_t done = 0;
    for (; done + 16 <= ABlocks; done += 16) {
        const __m512i in = _mm512_loadu_si512(AIn + 4 * done);
        __m512i values = _mm512_permutex2var_epi8(low, in, high);
        if (AOnlyCharacters && _mm512_movepi8_mask(_mm512_or_si512(values, in)) != 0)
            break;
        values = _mm512_mask_blend_epi8(_mm512_movepi8_mask(in), values, _mm512_set1_epi8(63)); // codes of 128 and above
        const __m512i pairs = _mm512_maddubs_epi16(values, _mm512_set1_epi32(0x01400140));
        const __m512i words = _mm512_madd_epi16(pairs, _mm512_set1_epi32(0x00011000));
        Store48(AOut, done, ABlocks, _mm512_permutexvar_epi8(packOrder, words));
    }
    return done;
}

size_t Keep(const unsigned char* AIn, size_t ACount, unsigned char* AOut, size_t& AKept)
{
    const __m512i low = Load(KeepValues), high = Load(KeepValues, 1);
    size_t at = 0;
    size_t kept = 0;
    for (; at + 64 <= ACount; at += 64) {
        const __m512i in = _mm512_loadu_si512(AIn + at);
        const __m512i values = _mm512_permutex2var_epi8(low, in, high);
        const __mmask64 other = _mm512_movepi8_mask(_mm512_or_si512(values, in));
        if (other == 0) {
            _mm512_storeu_si512(AOut + kept, in);
            kept += 64;
            continue;
        }
        if (__builtin_popcountll(other) <= 2) {
            // A line break or so: the permute that skips the bytes to skip, built without
            // branches; a missing one counts as byte 64, which no kept byte reaches.
            const auto first = static_cast<char>(_tzcnt_u64(other));
            const auto second = static_cast<char>(_tzcnt_u64(other & (other - 1)));
            const __m512i one = _mm512_set1_epi8(1);
            __m512i index = Load(Identity);
            index = _mm512_mask_add_epi8(index, _mm512_cmpge_epu8_mask(index, _mm512_set1_epi8(first)), index, one);
            index = _mm512_mask_add_epi8(index, _mm512_cmpge_epu8_mask(index, _mm512_set1_epi8(second)), index, one);
            _mm512_storeu_si512(AOut + kept, _mm512_permutexvar_epi8(index, in));
            kept += static_cast<size_t>(64 - __builtin_popcountll(other));
            continue;
        }
        kept += KeepByEighths(AIn + at, ~static_cast<uint64_t>(other), 8, AOut + kept);
    }
    AKept = kept;
    return at;
}

} // namespace

const TBase64Kernels Avx512VbmiKernels {Encode, DecodeEach<false>, DecodeEach<true>, Keep, Widen512, Narrow512, StandardRun256, PastedMasks256};

} // namespace simd
