/*
 * Filters packed PNG rows: each output row is one filter byte followed by the row's bytes minus
 * what that filter predicts from the byte a pixel back, the byte above and the byte above-left.
 * FilteredRows either applies one fixed filter to every row or tries all five on each row in a
 * scratch row and keeps the cheapest by Magnitude or Entropy. The row above is always the
 * unfiltered previous row, so each row's choice is independent of the others.
 */
#include "shrink/PngFilters.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// The values are PNG's filter numbers 0 to 4; they are written before each row, and the fixed
// TRowFilters are cast to them.
enum TFilter : unsigned char { None, Sub, Up, Average, Paeth };

unsigned char PaethPredictor(int ALeft, int AAbove, int AAboveLeft)
{
    // Ties go to left, then above; e.g. left 10, above 20, above-left 15 give estimate 15 and
    // distances 5, 5, 0, so above-left 15 is chosen.
    const int estimate = ALeft + AAbove - AAboveLeft;
    const int toLeft = std::abs(estimate - ALeft), toAbove = std::abs(estimate - AAbove), toAboveLeft = std::abs(estimate - AAboveLeft);
    if (toLeft <= toAbove && toLeft <= toAboveLeft)
        return static_cast<unsigned char>(ALeft);
    return static_cast<unsigned char>(toAbove <= toAboveLeft ? AAbove : AAboveLeft);
}

// ARow filtered by AFilter after AAbove (zeros for the first row) into AOut, its number first.
void FilterRow(const unsigned char* ARow, const unsigned char* AAbove, size_t ARowBytes, size_t APixelBytes, TFilter AFilter, unsigned char* AOut)
{
    *AOut++ = AFilter;
    for (size_t i = 0; i < ARowBytes; ++i) {
        // Bytes of the first pixel have no left or above-left neighbour and take 0; stepping back
        // whole pixels predicts each sample from the same sample of the pixel before.
        const int left = i >= APixelBytes ? ARow[i - APixelBytes] : 0, above = AAbove[i], aboveLeft = i >= APixelBytes ? AAbove[i - APixelBytes] : 0;
        int predicted = 0;
        switch (AFilter) {
        case None: break;
        case Sub: predicted = left; break;
        case Up: predicted = above; break;
        // The sum is taken in int, so it does not wrap before halving: left 255 and above 1
        // predict 128.
        case Average: predicted = (left + above) / 2; break;
        case Paeth: predicted = PaethPredictor(left, above, aboveLeft); break;
        }
        // Differences wrap modulo 256: byte 3 predicted as 250 is stored as 9.
        AOut[i] = static_cast<unsigned char>(ARow[i] - predicted);
    }
}

// The sum of a filtered row's bytes taken as signed: small where the filter predicts well.
uint64_t Magnitude(const unsigned char* AFiltered, size_t ARowBytes)
{
    uint64_t sum = 0;
    for (size_t i = 0; i < ARowBytes; ++i)
        sum += static_cast<uint64_t>(std::abs(static_cast<int>(static_cast<signed char>(AFiltered[i]))));
    return sum;
}

// The bits a row's bytes need by their frequencies: small where few values repeat.
double Entropy(const unsigned char* AFiltered, size_t ARowBytes)
{
    std::array<uint32_t, 256> counts {};
    for (size_t i = 0; i < ARowBytes; ++i)
        ++counts[AFiltered[i]];
    double bits = 0;
    for (uint32_t count : counts)
        if (count > 0)
            bits -= count * std::log2(double(count) / double(ARowBytes));
    return bits;
}

} // namespace

std::string FilteredRows(std::string_view ARows, size_t ARowBytes, size_t APixelBytes, TRowFilters AFilters)
{
    // A zero row width gives no rows, and a trailing partial row is dropped by the division.
    const size_t rowCount = ARowBytes == 0 ? 0 : ARows.size() / ARowBytes;
    std::string filtered(rowCount * (ARowBytes + 1), '\0');
    // The row above the first is all zeros.
    const std::string zeros(ARowBytes, '\0');
    std::string trial(ARowBytes + 1, '\0');
    auto* out = reinterpret_cast<unsigned char*>(filtered.data());
    for (size_t y = 0; y < rowCount; ++y, out += ARowBytes + 1) {
        const auto* row = reinterpret_cast<const unsigned char*>(ARows.data() + y * ARowBytes);
        const auto* above = reinterpret_cast<const unsigned char*>(y == 0 ? zeros.data() : ARows.data() + (y - 1) * ARowBytes);
        // The fixed choices share their numbers with TFilter, so the cast picks that filter.
        if (AFilters != TRowFilters::SmallestSum && AFilters != TRowFilters::SmallestEntropy) {
            FilterRow(row, above, ARowBytes, APixelBytes, static_cast<TFilter>(AFilters), out);
            continue;
        }
        double smallest = INFINITY;
        for (TFilter filter : {None, Sub, Up, Average, Paeth}) {
            auto* candidate = reinterpret_cast<unsigned char*>(trial.data());
            FilterRow(row, above, ARowBytes, APixelBytes, filter, candidate);
            // The cost skips the filter byte.
            const double cost = AFilters == TRowFilters::SmallestSum ? double(Magnitude(candidate + 1, ARowBytes)) : Entropy(candidate + 1, ARowBytes);
            // A strict comparison keeps the earliest filter on a tie, so None wins where all cost
            // the same; the first cost is always below infinity, so every row is written.
            if (cost < smallest) {
                smallest = cost;
                // Copies the whole scratch row, filter byte included, over this row's slot.
                filtered.replace(size_t(out - reinterpret_cast<unsigned char*>(filtered.data())), ARowBytes + 1, trial);
            }
        }
    }
    return filtered;
}
