#pragma once
// SVG documents drawn with Qt's renderer only once they are known to be bounded and closed: plain
// or gzipped text of at most MaxSvgBytes, well-formed, every reference within the document
// (a "#" fragment: no files, addresses or embedded pictures are fetched or decoded), and at most
// MaxSvgElements elements once every <use> is expanded. They are drawn no larger than the box, and
// smaller where their elements times the pixels would exceed the draw budget.
#include <QImage>
#include <QSize>
#include <cstddef>
#include <cstdint>

constexpr int64_t MaxSvgBytes = int64_t(16) << 20;
constexpr int64_t MaxSvgElements = 50000;
// Elements times pixels drawn: a few seconds of drawing at most, in the worst case.
constexpr int64_t SvgDrawBudget = int64_t(1) << 31;

// Whether the data is gzip's (an SVG document may be).
bool IsGzipData(const unsigned char* AData, size_t ASize);

struct TSvgPicture {
    QImage Image;     // null when the document is refused or cannot be drawn
    QSize Size;       // the document's own size in pixels, where it says one
};

TSvgPicture RenderSvg(const unsigned char* AData, size_t ASize, QSize ABox);
