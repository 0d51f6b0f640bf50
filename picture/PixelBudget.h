#pragma once
// The one cap on what a picture's decoded pixels may take, whatever its kind: beyond it a picture
// is refused with its kind's message, so that no forged header can take the machine's memory.
#include <cstdint>

constexpr int64_t MaxPixelBytes = int64_t(512) << 20;

// Whether AWidth × AHeight pixels of ABytesPerPixel bytes each, with ABesides bytes the picture
// keeps beside them (its file's data), stay within the cap; no product overflows for any
// dimensions of up to 32 bits.
constexpr bool FitsPixelBudget(int64_t AWidth, int64_t AHeight, int64_t ABytesPerPixel, int64_t ABesides = 0)
{
    return AWidth >= 0 && AHeight >= 0 && AWidth <= MaxPixelBytes && AHeight <= MaxPixelBytes && ABesides >= 0 && ABesides <= MaxPixelBytes
        && AWidth * AHeight <= (MaxPixelBytes - ABesides) / ABytesPerPixel;
}
