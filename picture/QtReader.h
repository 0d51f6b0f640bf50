#pragma once
// Pictures inside other pictures read with Qt's readers: only PNG, GIF, TIFF and WebP, each named to
// its reader alone (nothing detected from the content), and each file's structure walked first, so
// that its size and what reading it will take, in bytes and in time, are known and allowed before
// the reader is asked anything. Text chunks of PNG files are left out and GIF files end after their first picture.
#include <QImage>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

enum class TQtFormat { Png, Gif, Tiff, WebP };

// The format whose signature the data starts with, of those pictures hold inside them: WebP is
// read only where it is asked for by name.
std::optional<TQtFormat> QtFormatOf(const unsigned char* AData, size_t ASize);

// Asked with the picture's size and the bytes each of its pixels takes while it is read (the
// reader's own pixels and their conversion): whether to read it.
using TReadAllowance = std::function<bool(QSize ASize, int64_t ABytesPerPixel)>;

// The picture as ARGB32, or as RGBA64 where AKeepSixteenBits and its samples have more than 8 bits
// (so that a comparison sees every bit); a null image when its structure is unsound, it is beyond
// the walk's bounds or AAllowed refuses it, or the reader cannot read it.
QImage ReadWithQt(const unsigned char* AData, size_t ASize, TQtFormat AFormat, const TReadAllowance& AAllowed, bool AKeepSixteenBits = false);
