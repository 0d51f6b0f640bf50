/*
 * Runs of two 128-bit steps on 32 UTF-16 characters at a time: how far a run stays in the Base64
 * alphabet, and the per-64-character masks for pasted lines. Both narrow characters to bytes with
 * a saturating pack, restore lane order, then classify each byte by two nibble-table shuffles
 * whose classes are ANDed.
 */
#pragma once
// The 256-bit steps the AVX2 and AVX-512 levels share. Included only by files compiled for AVX2 or
// more.
#include <bit>
#include <cstddef>
#include <immintrin.h>

#include "coding/Base64Kernels.h"
#include "coding/simd/Vectors.h"

namespace simd {

// 32 characters at a time: StandardRun128's steps in both lanes.
inline size_t StandardRun256(const char16_t* AIn, size_t ACount)
{
    // The 16-byte tables are copied into both lanes because _mm256_shuffle_epi8 looks up only
    // within each 128-bit lane.
    const __m256i highClasses = _mm256_broadcastsi128_si256(Load128(HighNibbleClasses.data()));
    const __m256i lowClasses = _mm256_broadcastsi128_si256(Load128(LowNibbleClasses.data()));
    size_t done = 0;
    // A tail shorter than 32 is not read, and the answer leaves it out.
    for (; done + 32 <= ACount; done += 32) {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(AIn + done));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(AIn + done + 16));
        // The pack works within lanes: put the lanes back in order.
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8);
        // The 16-bit shift pulls bits from the neighbouring byte into each byte; the mask with
        // 0x0F drops them.
        const __m256i halves = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), _mm256_set1_epi8(0x0F));
        const __m256i classes = _mm256_and_si256(_mm256_shuffle_epi8(highClasses, halves), _mm256_shuffle_epi8(lowClasses, _mm256_and_si256(bytes, _mm256_set1_epi8(0x0F))));
        // Zero classes mark an alphabet byte; countr_one counts those before the first other one,
        // e.g. bytes 0..4 in the alphabet and byte 5 not gives done + 5.
        if (const uint32_t alphabet = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(classes, _mm256_setzero_si256()))); alphabet != ~uint32_t(0))
            return done + static_cast<size_t>(std::countr_one(alphabet));
    }
    return done;
}

// 64 characters, 32 at a time: PastedMasks128's steps in both lanes.
inline size_t PastedMasks256(const char16_t* AIn, size_t ABlocks, TPastedMasks* AOut)
{
    const __m256i highClasses = _mm256_broadcastsi128_si256(Load128(PastedHighClasses.data()));
    const __m256i lowClasses = _mm256_broadcastsi128_si256(Load128(PastedLowClasses.data()));
    const __m256i limit = _mm256_set1_epi16(0x80);
    const auto load = [&](const char16_t* AFrom) {
        const __m256i characters = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(AFrom));
        // Each character becomes min(c, 0x80): 0x20AC less its excess 0x202C gives 0x80, while 'a'
        // stays 0x61, so after the pack every non-ASCII character has its top bit set.
        return _mm256_sub_epi16(characters, _mm256_subs_epu16(characters, limit));
    };
    for (size_t block = 0; block < ABlocks; ++block) {
        TPastedMasks masks {};
        for (int part = 0; part < 2; ++part) {
            const char16_t* in = AIn + 64 * block + 32 * part;
            // The pack works within lanes: put the lanes back in order.
            const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(load(in), load(in + 16)), 0xD8);
            const __m256i high = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), _mm256_set1_epi8(0x0F));
            const __m256i classes = _mm256_and_si256(_mm256_shuffle_epi8(highClasses, high), _mm256_shuffle_epi8(lowClasses, _mm256_and_si256(bytes, _mm256_set1_epi8(0x0F))));
            // Setting 0x20 folds ASCII capitals to lower case; 0x80 becomes 0xA0 and matches no
            // letter.
            const __m256i folded = _mm256_or_si256(bytes, _mm256_set1_epi8(0x20));
            const auto bits = [&](__m256i AWhere) { return static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(AWhere))) << (32 * part); };
            // A byte counts toward Line when its classes are nonzero or when it is 0x80, whose top
            // bit the OR carries into the movemask.
            masks.Line |= bits(_mm256_or_si256(_mm256_xor_si256(_mm256_cmpeq_epi8(classes, _mm256_setzero_si256()), _mm256_set1_epi8(-1)), bytes));
            masks.LetterD |= bits(_mm256_cmpeq_epi8(folded, _mm256_set1_epi8('d')));
            masks.LetterA |= bits(_mm256_cmpeq_epi8(folded, _mm256_set1_epi8('a')));
            masks.LetterT |= bits(_mm256_cmpeq_epi8(folded, _mm256_set1_epi8('t')));
        }
        AOut[block] = masks;
    }
    return ABlocks;
}

} // namespace simd
