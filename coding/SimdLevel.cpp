/*
 * Keeps one shared pointer to the current level's entry in Levels. It is set from the best
 * supported level on first use and swapped by SetSimdLevel, and every coder call reads it to reach
 * that level's kernels.
 */
#include "coding/SimdLevel.h"

#include <atomic>

#include "coding/Base64Kernels.h"

namespace {

struct TLevel {
    TSimdLevel Level;
    const char* Name;
    bool (*Supported)();
    const TBase64Kernels* Kernels;
};

// In order: each level needs what the ones before it need.
const TLevel Levels[] = {
    {TSimdLevel::Portable, "portable", [] { return true; }, &simd::PortableKernels},
    {TSimdLevel::Ssse3, "SSSE3", [] { return __builtin_cpu_supports("ssse3") != 0; }, &simd::Ssse3Kernels},
    {TSimdLevel::Avx2, "AVX2", [] { return __builtin_cpu_supports("avx2") != 0; }, &simd::Avx2Kernels},
    {TSimdLevel::Avx512Bw, "AVX-512 BW",
        [] {
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("bmi")
                && __builtin_cpu_supports("popcnt");
        },
        &simd::Avx512BwKernels},
    {TSimdLevel::Avx512Vbmi, "AVX-512 VBMI",
        [] { return __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi"); }, &simd::Avx512VbmiKernels},
};

const TLevel& LevelOf(TSimdLevel ALevel)
{
    // Indexing by the enum's value requires Levels to list the levels in the enum's order.
    return Levels[static_cast<int>(ALevel)];
}

TSimdLevel Best()
{
    // A function-local static, so the probe runs once, even when threads reach it together.
    static const TSimdLevel best = [] {
        __builtin_cpu_init();
        TSimdLevel found = TSimdLevel::Portable;
        for (const TLevel& level : Levels) {
            // The first unsupported level ends the search: a processor with AVX-512 but without
            // AVX2 gets SSSE3.
            if (!level.Supported())
                break;
            found = level.Level;
        }
        return found;
    }();
    return best;
}

std::atomic<const TLevel*>& Current()
{
    static std::atomic<const TLevel*> level {&LevelOf(Best())};
    return level;
}

} // namespace

const TBase64Kernels& Base64Kernels()
{
    return *Current().load(std::memory_order_relaxed)->Kernels;
}

TSimdLevel SimdLevel()
{
    return Current().load(std::memory_order_relaxed)->Level;
}

std::vector<TSimdLevel> AvailableSimdLevels()
{
    std::vector<TSimdLevel> levels;
    // Level values run from 0 to the best without gaps.
    for (int level = 0; level <= static_cast<int>(Best()); ++level)
        levels.push_back(static_cast<TSimdLevel>(level));
    return levels;
}

bool SetSimdLevel(TSimdLevel ALevel)
{
    // Levels compare in enum order, so any level up to the best is accepted.
    if (ALevel > Best())
        return false;
    Current().store(&LevelOf(ALevel), std::memory_order_relaxed);
    return true;
}

const char* SimdLevelName(TSimdLevel ALevel)
{
    return LevelOf(ALevel).Name;
}
