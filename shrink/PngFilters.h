#pragma once
// PNG's row filters: each row led by its filter's number, its bytes the differences from their
// neighbours that the filter names (left, above, their average, or Paeth's predictor of the three).
#include <string>
#include <string_view>

// One filter for every row (in the order of their numbers), or each row's own by the smallest sum
// of its bytes' magnitudes or by the fewest bits its bytes' frequencies need (their entropy).
enum class TRowFilters { None, Sub, Up, Average, Paeth, SmallestSum, SmallestEntropy };
// The likeliest to be smallest first: None for palettes and few bits a pixel, the heuristics else.
inline constexpr TRowFilters AllRowFilters[] = {TRowFilters::None, TRowFilters::SmallestSum, TRowFilters::SmallestEntropy, TRowFilters::Paeth,
    TRowFilters::Up, TRowFilters::Sub, TRowFilters::Average};

// ARows (rows of ARowBytes, the filters stepping back APixelBytes) filtered as AFilters say.
std::string FilteredRows(std::string_view ARows, size_t ARowBytes, size_t APixelBytes, TRowFilters AFilters);
