#include "coding/SimdLevel.h"

#include <atomic>

namespace {

TSimdLevel Best()
{
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return TSimdLevel::Avx2;
    if (__builtin_cpu_supports("ssse3"))
        return TSimdLevel::Ssse3;
    return TSimdLevel::Portable;
}

std::atomic<TSimdLevel>& Current()
{
    static std::atomic<TSimdLevel> level {Best()};
    return level;
}

} // namespace

TSimdLevel SimdLevel()
{
    return Current().load(std::memory_order_relaxed);
}

std::vector<TSimdLevel> AvailableSimdLevels()
{
    std::vector<TSimdLevel> levels;
    for (int level = 0; level <= static_cast<int>(Best()); ++level)
        levels.push_back(static_cast<TSimdLevel>(level));
    return levels;
}

bool SetSimdLevel(TSimdLevel ALevel)
{
    if (ALevel > Best())
        return false;
    Current().store(ALevel, std::memory_order_relaxed);
    return true;
}

const char* SimdLevelName(TSimdLevel ALevel)
{
    switch (ALevel) {
    case TSimdLevel::Ssse3: return "SSSE3";
    case TSimdLevel::Avx2: return "AVX2";
    default: return "portable";
    }
}
