#pragma once
// The one cap on what a picture's decoded pixels may take, whatever its kind: beyond it a picture
// is refused with its kind's message, so that no forged header can take the machine's memory.
#include <cstdint>

constexpr int64_t MaxPixelBytes = int64_t(512) << 20;

// Whether AWidth × AHeight pixels of ABytesPerPixel bytes each stay within the cap; no product
// overflows for any dimensions of up to 32 bits.
constexpr bool FitsPixelBudget(int64_t AWidth, int64_t AHeight, int64_t ABytesPerPixel)
{
    return AWidth >= 0 && AHeight >= 0 && AWidth <= MaxPixelBytes && AHeight <= MaxPixelBytes
        && AWidth * AHeight <= MaxPixelBytes / ABytesPerPixel;
}
