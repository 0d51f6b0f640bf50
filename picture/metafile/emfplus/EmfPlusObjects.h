#pragma once
// EMF+ objects and the fields of EMF+ records, read into the canvas's terms: colours, rectangles,
// points, transforms and units (ObjectFields.cpp); brushes, pens, paths, images, fonts and string
// formats (a file of each).
#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <cstdint>
#include <map>
#include <optional>
#include <variant>
#include <vector>

#include "picture/metafile/MetafileCanvas.h"
#include "picture/metafile/Record.h"

namespace emfplus {

constexpr uint16_t ColourFlag = 0x8000;           // a brush given as a colour, not an object
constexpr uint16_t ShortFlag = 0x4000;            // coordinates as 16-bit integers, not floats
constexpr uint16_t ContinuedFlag = 0x8000;        // an object whose data goes on in the next records
constexpr uint16_t AfterFlag = 0x2000;            // a transform applied after the world's
constexpr uint16_t WindingFlag = 0x2000;          // a closed curve filled by winding, not alternately
enum : uint32_t { ObjectBrush = 1, ObjectPen = 2, ObjectPath = 3, ObjectImage = 5, ObjectFont = 6, ObjectStringFormat = 7 };
// Characters of one string at most: longer strings reach thousands of pictures' widths.
constexpr qsizetype MaxStringCharacters = 1 << 14;

// A font object: the em size in its unit, the style, the face.
struct TFontObject {
    double EmSize = 0;
    uint32_t Unit = 0;
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
    QString Face;
};
// Of a string format, how lines are placed across and down the layout box: near, centre, far.
struct TStringFormat {
    uint32_t Across = 0, Down = 0;
};

QColor Argb(const TRecord& AData, size_t AOffset);
std::vector<QRectF> Rects(const TRecord& AData, size_t AOffset, uint32_t ACount, bool AShort);
QPolygonF Points(const TRecord& AData, size_t AOffset, uint32_t ACount, bool AShort);
TMetafileCanvas::TClipCombine ClipMode(uint16_t AFlags);
QPainterPath PathObject(const TRecord& AData);
QPainterPath CardinalSpline(const QPolygonF& APoints, double ATension, bool AClosed, size_t AFirst = 0, size_t ASegments = SIZE_MAX);
QPainterPath Arc(const QRectF& ABox, double AStart, double ASweep, bool APie);
QTransform Matrix(const TRecord& AData, size_t AOffset);
double PixelsPerUnit(uint16_t AUnit, double ADpi);
QPen PenObject(const TRecord& AData, double ADpi);
TFontObject FontObject(const TRecord& AData);
std::vector<QPainterPath> StringOutlines(const QString& AText, const TFontObject& AFont, double AEm, const QRectF& ABox, const TStringFormat& AFormat);
QImage ImageObject(const TRecord& AData, TMetafileCanvas& ACanvas);
std::optional<QBrush> BrushObject(const TRecord& AData, TMetafileCanvas& ACanvas);

using TObject = std::variant<QBrush, QPen, QPainterPath, TFontObject, TStringFormat, QImage>;

// The object of kind T numbered AId, if there is one.
template <class T>
const T* ObjectOf(const std::map<uint8_t, TObject>& AObjects, uint32_t AId)
{
    const auto found = AObjects.find(static_cast<uint8_t>(AId & 0xFF));
    return found == AObjects.end() ? nullptr : std::get_if<T>(&found->second);
}

std::optional<QBrush> BrushOf(const std::map<uint8_t, TObject>& AObjects, uint16_t AFlags, uint32_t AId, const TRecord& AData, size_t AColourAt);
std::optional<QPen> PenOf(const std::map<uint8_t, TObject>& AObjects, uint32_t AId);

} // namespace emfplus
