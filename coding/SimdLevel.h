#pragma once
// The vector instructions the coders use, chosen once on first use from what the processor offers.
#include <vector>

enum class TSimdLevel { Portable, Ssse3, Avx2, Avx512Bw, Avx512Vbmi };

// The level in use.
TSimdLevel SimdLevel();
// Every level this processor can run, the portable one first.
std::vector<TSimdLevel> AvailableSimdLevels();
// Makes the coders use ALevel from now on, for tests and benchmarks; a level the processor lacks
// is refused with false.
bool SetSimdLevel(TSimdLevel ALevel);
const char* SimdLevelName(TSimdLevel ALevel);
