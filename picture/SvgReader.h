#pragma once
// SVG documents drawn with Qt's renderer only once they are known to be bounded and closed: plain
// or gzipped text of at most MaxSvgBytes, well-formed, and reading nothing but its own bytes: no
// processing instruction but the XML declaration, no DTD that declares anything (so no entity),
// no <image> (Qt would decode its data or open its "#fragment" as a file), every other reference
// within the document (a "#" fragment), and no id defined twice. At most MaxSvgElements elements
// are drawn once every <use> is expanded, and the work Qt does for the document, priced below,
// fits SvgWorkBudgetNs: what drawing smaller does not lessen (reading characters, laying out text,
// matching style rules against elements, dashing strokes) at most half of it, and the drawing, its
// elements (path data and dashed strokes counting as many elements) times the pixels, the rest.
// Documents are drawn no larger than the box, and smaller where their drawing would exceed the rest.
#include <QImage>
#include <QSize>
#include <cstddef>
#include <cstdint>

constexpr int64_t MaxSvgBytes = int64_t(16) << 20;
constexpr int64_t MaxSvgElements = 50000;

// Qt 6.4's work, in nanoseconds, as measured on this project's desktop drawing into a 240 × 180 box.
// An element over a pixel: 2.1–3.7 ns for semi-transparent shapes covering the box.
constexpr double SvgElementPixelNs = 3;
// A character of an attribute or of text not laid out, read: 34 ns in path data, 130 in style declarations.
constexpr double SvgCharacterNs = 130;
// A character laid out and drawn as text: 2,400–3,200 ns for tiny text filling a <textArea>.
constexpr double SvgTextCharacterNs = 3200;
// A <textArea> wraps a word longer than its lines again for every line: 0.86 s for one word of
// 100,000 characters, 3.4 s for 200,000; priced per pair of its characters.
constexpr double SvgTextAreaPairNs = 0.1;
// A style-sheet selector or declaration matched against an element: 19–68 ns (25,000 class rules
// against 10,000 elements).
constexpr double SvgStyleMatchNs = 70;
// Path data drawn: wide strokes across the box cost up to 0.5 ns per character and pixel, as much
// as a sixth of an element.
constexpr double SvgCharactersPerElement = 6;
// A stroke with dashes: Qt draws up to some 16,000 dashes a stroke, 1.0 s for a circle of width 60
// across the box, as many elements; and however small, 3.6 ms (200 such circles in 8 × 6 pixels).
constexpr double SvgDashedElements = 8000;
constexpr double SvgDashedStrokeNs = 4e6;
// About a second of work for a document.
constexpr double SvgWorkBudgetNs = 1e9;

// Whether the data is gzip's (an SVG document may be).
bool IsGzipData(const unsigned char* AData, size_t ASize);

struct TSvgPicture {
    QImage Image;     // null when the document is refused or cannot be drawn
    QSize Size;       // the document's own size in pixels, where it says one
};

TSvgPicture RenderSvg(const unsigned char* AData, size_t ASize, QSize ABox);
