#pragma once
// The one cap on what a picture's decoded pixels may take, whatever its kind: beyond it a picture
// is refused with its kind's message, so that no forged header can take the machine's memory.
#include <cstdint>

constexpr int64_t MaxPixelBytes = int64_t(512) << 20;

// Whether AWidth × AHeight pixels of ABytesPerPixel bytes each (plus AExtraBytes the decoder needs
// besides) stay within the cap; no product can overflow for any int dimensions.
constexpr bool FitsPixelBudget(int64_t AWidth, int64_t AHeight, int64_t ABytesPerPixel, int64_t AExtraBytes = 0)
{
    if (AWidth < 0 || AHeight < 0 || AWidth > MaxPixelBytes || AHeight > MaxPixelBytes)
        return false;
    const int64_t pixels = AWidth * AHeight; // below 2^58
    return pixels <= (MaxPixelBytes - AExtraBytes) / ABytesPerPixel && AExtraBytes <= MaxPixelBytes;
}
