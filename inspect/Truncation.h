#pragma once
// Whether data ends before its structure does: a file cut short in a download, a copy or a paste.
// Told for the kinds whose bytes show where they end: PNG, JPEG, GIF, WebP and WAV, BMP, ICO,
// WOFF, WOFF2, TrueType and OpenType fonts, PDF and ZIP.
#include <cstdint>
#include <optional>
#include <string_view>

struct TTruncation {
    int64_t Have;                 // the bytes there are
    std::optional<int64_t> Needs; // the fewest the structure needs, where the data says it: the whole
                                  // size its header gives, or the end of a part that runs past the data
};

// The truncation of the whole data AData, told by the structure of the kind it starts as; none
// where it is whole, of another kind, or broken in another way than ending early.
std::optional<TTruncation> TruncationOf(std::string_view AData);
