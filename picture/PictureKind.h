#pragma once
// What a block of bytes is, told from its first bytes: the kind of picture, its media type, the
// extension its files take, and its size in pixels where its header says it.
#include <cstdint>
#include <optional>
#include <string_view>

struct TPictureKind {
    const char* Name;      // "PNG", "JPEG", ...; "数据" for bytes of no known kind
    const char* MediaType; // "image/png", ...; "application/octet-stream"
    const char* Extension; // ".png", ...; ".bin"
};

struct TPixelSize {
    int64_t Width;
    int64_t Height;
};

// Enough of the data for every kind's signature; SVG text may open with a long prolog.
constexpr size_t KindSignatureBytes = 256;

// The kind of data starting with these bytes.
const TPictureKind& PictureKindOf(std::string_view AStart);
// The media type of data starting with these bytes; "application/octet-stream" for any other.
const char* MediaTypeOf(std::string_view AStart);
// The picture's width and height as its header gives them, when AStart holds that header whole.
std::optional<TPixelSize> PixelSizeOf(std::string_view AStart);
