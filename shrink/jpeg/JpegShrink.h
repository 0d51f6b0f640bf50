#pragma once
// A JPEG picture made smaller without changing a pixel: its coefficients written again with
// Huffman tables made for them, sequential or progressive, whichever is smaller, and its markers
// left out but for what changes how the picture shows: the ICC profile, the EXIF orientation (as
// an EXIF block of that one field) and the Adobe marker that names the colour transform. The
// result is decoded beside the original and kept only where every pixel is the same.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/String.h"

struct TJpegShrunk {
    std::string Bytes;                 // the smaller picture; the original where it is kept
    std::vector<String> Removed;       // what the smaller picture leaves out, each named with its bytes
    std::optional<String> KeptBecause; // why the original is kept
};

// AData made smaller; trials stop when ADeadline has passed or AStop (when given) says so, and
// the smallest proved so far is kept.
TJpegShrunk ShrinkJpeg(std::string_view AData, std::chrono::steady_clock::time_point ADeadline,
    const std::function<bool()>& AStop = {});
