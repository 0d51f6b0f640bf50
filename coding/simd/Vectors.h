#pragma once
// The 128-bit steps the vector levels share. Included only by files compiled for SSSE3 or more.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <immintrin.h>

#include "coding/Base64Kernels.h"

namespace simd {

// 12 bytes (the low 12 of AIn) as 16 six-bit values, one per byte.
inline __m128i SixBitValues128(__m128i AIn)
{
    const __m128i spread = _mm_shuffle_epi8(AIn, _mm_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10));
    const __m128i high = _mm_mulhi_epu16(_mm_and_si128(spread, _mm_set1_epi32(0x0FC0FC00)), _mm_set1_epi32(0x04000040));
    const __m128i low = _mm_mullo_epi16(_mm_and_si128(spread, _mm_set1_epi32(0x003F03F0)), _mm_set1_epi32(0x01000010));
    return _mm_or_si128(high, low);
}

// Six-bit values to the MIME alphabet: each value's range picks the offset to add.
inline __m128i Characters128(__m128i AValues)
{
    __m128i range = _mm_subs_epu8(AValues, _mm_set1_epi8(51));                       // 52..63 -> 1..12, else 0
    const __m128i upper = _mm_cmpgt_epi8(_mm_set1_epi8(26), AValues);                // 0..25
    range = _mm_or_si128(range, _mm_and_si128(upper, _mm_set1_epi8(13)));
    const __m128i offsets = _mm_setr_epi8(71, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -19, -16, 65, 0, 0);
    return _mm_add_epi8(AValues, _mm_shuffle_epi8(offsets, range));
}

// Where AMask is set, AIf; elsewhere AElse.
inline __m128i Select128(__m128i AMask, __m128i AIf, __m128i AElse)
{
    return _mm_or_si128(_mm_and_si128(AMask, AIf), _mm_andnot_si128(AMask, AElse));
}

// The classes of a byte's high and low halves, for a shuffle each: the byte is outside the
// alphabet when the two share a bit. Bit 0: high half 2, low half not B or F; bit 1: high 3, low
// 10 or more; bit 2: high 4 or 6, low 0; bit 3: high 5 or 7, low 11 or more; bit 4: high 0, 1 or
// 8 and above, any low half.
inline constexpr std::array<unsigned char, 16> HighNibbleClasses = {16, 16, 1, 2, 4, 8, 4, 8, 16, 16, 16, 16, 16, 16, 16, 16};
inline constexpr std::array<unsigned char, 16> LowNibbleClasses = {16 | 1 | 4, 17, 17, 17, 17, 17, 17, 17, 17, 17, 16 | 1 | 2, 16 | 2 | 8,
    16 | 1 | 2 | 8, 16 | 1 | 2 | 8, 16 | 1 | 2 | 8, 16 | 2 | 8};

// What a character's value differs from its code by, by the code's high half; "/" shares its half
// with "+" and is told apart one place lower.
inline constexpr std::array<signed char, 16> ValueShifts = {0, 63 - '/', 62 - '+', 52 - '0', -'A', -'A', 26 - 'a', 26 - 'a', 0, 0, 0, 0, 0, 0, 0, 0};

inline __m128i Load128(const void* AFrom)
{
    return _mm_loadu_si128(static_cast<const __m128i*>(AFrom));
}

// The high half of each byte.
inline __m128i HighNibbles128(__m128i AIn)
{
    return _mm_and_si128(_mm_srli_epi16(AIn, 4), _mm_set1_epi8(0x0F));
}

// All-ones where the byte is a character of the alphabet.
inline __m128i IsCharacter128(__m128i AIn)
{
    const __m128i high = _mm_shuffle_epi8(Load128(HighNibbleClasses.data()), HighNibbles128(AIn));
    const __m128i low = _mm_shuffle_epi8(Load128(LowNibbleClasses.data()), _mm_and_si128(AIn, _mm_set1_epi8(0x0F)));
    return _mm_cmpeq_epi8(_mm_and_si128(high, low), _mm_setzero_si128());
}

// Characters to six-bit values (ACharacters from IsCharacter128); any other byte becomes 63, the
// value of "/", which gives exactly the bits the strict rule's 255 gives.
inline __m128i Values128(__m128i AIn, __m128i ACharacters)
{
    const __m128i place = _mm_add_epi8(HighNibbles128(AIn), _mm_cmpeq_epi8(AIn, _mm_set1_epi8('/')));
    const __m128i values = _mm_add_epi8(AIn, _mm_shuffle_epi8(Load128(ValueShifts.data()), place));
    return Select128(ACharacters, values, _mm_set1_epi8(63));
}

// 16 six-bit values to 12 bytes, in the low 12 bytes.
inline __m128i Pack128(__m128i AValues)
{
    const __m128i pairs = _mm_maddubs_epi16(AValues, _mm_set1_epi32(0x01400140));
    const __m128i quads = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00011000));
    return _mm_shuffle_epi8(quads, _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
}

// 16 bytes to 16 characters of their values.
inline size_t Widen128(const unsigned char* AIn, size_t ACount, char16_t* AOut)
{
    size_t done = 0;
    for (; done + 16 <= ACount; done += 16) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(AIn + done));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(AOut + done), _mm_unpacklo_epi8(in, _mm_setzero_si128()));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(AOut + done + 8), _mm_unpackhi_epi8(in, _mm_setzero_si128()));
    }
    return done;
}

// 8 characters to bytes, "?" for those above U+00FF, in the low 8 bytes.
inline __m128i Narrow128(__m128i ACharacters)
{
    const __m128i byteSized = _mm_cmpeq_epi16(_mm_srli_epi16(ACharacters, 8), _mm_setzero_si128());
    const __m128i bytes = Select128(byteSized, ACharacters, _mm_set1_epi16('?'));
    return _mm_packus_epi16(bytes, bytes);
}

inline size_t NarrowAll128(const char16_t* AIn, size_t ACount, unsigned char* AOut)
{
    size_t done = 0;
    for (; done + 16 <= ACount; done += 16) {
        const __m128i low = Narrow128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(AIn + done)));
        const __m128i high = Narrow128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(AIn + done + 8)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(AOut + done), _mm_unpacklo_epi64(low, high));
    }
    return done;
}

// 16 characters at a time, as bytes: those above U+00FF become 0 or 0xFF, outside the alphabet.
inline size_t StandardRun128(const char16_t* AIn, size_t ACount)
{
    size_t done = 0;
    for (; done + 16 <= ACount; done += 16) {
        const __m128i bytes = _mm_packus_epi16(Load128(AIn + done), Load128(AIn + done + 8));
        if (const unsigned alphabet = static_cast<unsigned>(_mm_movemask_epi8(IsCharacter128(bytes))); alphabet != 0xFFFF)
            return done + static_cast<size_t>(std::countr_one(alphabet));
    }
    return done;
}

// The classes of a byte's high and low halves for PastedLineCharacters, for a shuffle each: the
// byte is one of them when the two share a bit. A class for each high half that holds any; 4 and 6
// hold the same letters.
inline constexpr std::array<unsigned char, 16> PastedHighClasses = {0, 0, 1, 2, 4, 8, 4, 16, 0, 0, 0, 0, 0, 0, 0, 0};
inline constexpr std::array<unsigned char, 16> PastedLowClasses = [] {
    std::array<unsigned char, 16> classes {};
    for (const char c : PastedLineCharacters)
        classes[static_cast<unsigned char>(c) & 0x0F] |= PastedHighClasses[static_cast<unsigned char>(c) >> 4];
    return classes;
}();

// Characters as bytes for their masks: ASCII ones as they are, any other as 0x80 (the least of
// the character and 0x80, as the character less what it exceeds 0x80 by).
inline __m128i PastedBytes128(__m128i ALow, __m128i AHigh)
{
    const __m128i limit = _mm_set1_epi16(0x80);
    return _mm_packus_epi16(_mm_sub_epi16(ALow, _mm_subs_epu16(ALow, limit)), _mm_sub_epi16(AHigh, _mm_subs_epu16(AHigh, limit)));
}

// 64 characters, 16 at a time.
inline size_t PastedMasks128(const char16_t* AIn, size_t ABlocks, TPastedMasks* AOut)
{
    const __m128i highClasses = Load128(PastedHighClasses.data());
    const __m128i lowClasses = Load128(PastedLowClasses.data());
    for (size_t block = 0; block < ABlocks; ++block) {
        TPastedMasks masks {};
        for (int part = 0; part < 4; ++part) {
            const char16_t* in = AIn + 64 * block + 16 * part;
            const __m128i bytes = PastedBytes128(Load128(in), Load128(in + 8));
            const __m128i classes = _mm_and_si128(_mm_shuffle_epi8(highClasses, HighNibbles128(bytes)), _mm_shuffle_epi8(lowClasses, _mm_and_si128(bytes, _mm_set1_epi8(0x0F))));
            const __m128i folded = _mm_or_si128(bytes, _mm_set1_epi8(0x20));
            const auto bits = [&](__m128i AWhere) { return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(AWhere))) << (16 * part); };
            masks.Line |= bits(_mm_or_si128(_mm_xor_si128(_mm_cmpeq_epi8(classes, _mm_setzero_si128()), _mm_set1_epi8(-1)), bytes));
            masks.LetterD |= bits(_mm_cmpeq_epi8(folded, _mm_set1_epi8('d')));
            masks.LetterA |= bits(_mm_cmpeq_epi8(folded, _mm_set1_epi8('a')));
            masks.LetterT |= bits(_mm_cmpeq_epi8(folded, _mm_set1_epi8('t')));
        }
        AOut[block] = masks;
    }
    return ABlocks;
}

// For each 8-bit mask, the shuffle that moves the bytes whose bits are set to the front.
inline const std::array<std::array<unsigned char, 8>, 256> KeepShuffles = [] {
    std::array<std::array<unsigned char, 8>, 256> shuffles {};
    for (unsigned mask = 0; mask < 256; ++mask) {
        unsigned out = 0;
        for (unsigned bit = 0; bit < 8; ++bit)
            if (mask & (1u << bit))
                shuffles[mask][out++] = static_cast<unsigned char>(bit);
        for (; out < 8; ++out)
            shuffles[mask][out] = 0x80;
    }
    return shuffles;
}();

// Copies the bytes of the first AEighths * 8 of ABlock whose bits are set in AKeep, in order, 8
// at a time through the shuffles above; answers the bytes copied. AOut has room for 8 more.
inline size_t KeepByEighths(const unsigned char* ABlock, uint64_t AKeep, int AEighths, unsigned char* AOut)
{
    size_t kept = 0;
    for (int eighth = 0; eighth < AEighths; ++eighth) {
        const unsigned bits = (AKeep >> (8 * eighth)) & 0xFF;
        const __m128i part = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(ABlock + 8 * eighth));
        const __m128i moved = _mm_shuffle_epi8(part, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(KeepShuffles[bits].data())));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(AOut + kept), moved);
        kept += static_cast<size_t>(__builtin_popcount(bits));
    }
    return kept;
}

// The AWidth bytes of ABlock but the one or two whose bits are set in ASkip, in order, by whole
// overlapping copies of AWidth bytes (ACopy from, to): each copy after the first takes the bytes
// after a skipped one from the input, one place further back. Reads AWidth bytes past the block;
// AOut has room for AWidth. Answers the bytes kept.
template <size_t AWidth, class TCopy>
size_t KeepAroundTwo(const unsigned char* ABlock, uint64_t ASkip, unsigned char* AOut, TCopy ACopy)
{
    const auto first = static_cast<size_t>(__builtin_ctzll(ASkip));
    ACopy(ABlock, AOut);
    const uint64_t rest = ASkip & (ASkip - 1);
    const auto second = rest == 0 ? AWidth : static_cast<size_t>(__builtin_ctzll(rest));
    if (second != first + 1) // two together, as a CR LF, need no copy between them
        ACopy(ABlock + first + 1, AOut + first);
    if (rest == 0)
        return AWidth - 1;
    ACopy(ABlock + second + 1, AOut + second - 1);
    return AWidth - 2;
}

// Copies the bytes that are Base64 characters, in order, from whole blocks of AWidth input bytes
// (AOtherBytes: a block's mask of the bytes that are none; ACopy: a block copied whole): blocks
// of characters alone whole, those with one or two others by KeepAroundTwo while a block beyond
// is readable, the rest by eighths. Answers the input bytes looked at, AKept the bytes copied.
template <size_t AWidth, class TOtherBytes, class TCopy>
size_t KeepEach(const unsigned char* AIn, size_t ACount, unsigned char* AOut, size_t& AKept, TOtherBytes AOtherBytes, TCopy ACopy)
{
    size_t at = 0;
    size_t kept = 0;
    for (; at + AWidth <= ACount; at += AWidth) {
        const uint64_t other = AOtherBytes(AIn + at);
        if (other == 0) {
            ACopy(AIn + at, AOut + kept);
            kept += AWidth;
        } else if (at + 2 * AWidth <= ACount && __builtin_popcountll(other) <= 2) {
            kept += KeepAroundTwo<AWidth>(AIn + at, other, AOut + kept, ACopy);
        } else {
            kept += KeepByEighths(AIn + at, ~other, AWidth / 8, AOut + kept);
        }
    }
    AKept = kept;
    return at;
}

} // namespace simd
