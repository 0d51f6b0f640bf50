/*
 * Finds the EMF+ records held inside an enhanced metafile's comment records and plays a subset of
 * them on a TMetafileCanvas: solid brushes and pens kept by object id, fills and strokes of
 * rectangles, ellipses, polygons and lines, and world and page transforms with save and restore.
 * WalkEmfPlus does the finding and feeds each record's type, flags and data to a visitor.
 * IsEmfPlusOnly uses it to tell whether a file holds nothing but EMF+ drawing. PlayEmfPlus keeps
 * the object table, the world and page transforms and a stack of saved worlds across visits, and
 * sends world times page to the canvas after every change.
 */
#include "picture/EmfPlus.h"

#include <QPainterPath>
#include <cstring>
#include <map>
#include <variant>
#include <vector>

#include "picture/EnhancedMetafile.h"
#include "picture/LittleEndianRecord.h"
#include "picture/MetafileCanvas.h"

namespace {

// Compared with the four bytes at offset 12 of a comment record.
constexpr uint32_t EmfPlusSignature = 0x2B464D45; // "EMF+", after a comment's data size
constexpr size_t CommentStart = 16;               // type, size, data size, signature
constexpr size_t RecordHeader = 12;               // type, flags, size, data size
constexpr uint16_t ColourFlag = 0x8000;           // a brush given as a colour, not an object
constexpr uint16_t ShortFlag = 0x4000;            // coordinates as 16-bit integers, not floats
enum : uint32_t { ObjectBrush = 1, ObjectPen = 2 };
constexpr uint32_t SolidBrush = 0;

QColor Argb(const TRecord& AData, size_t AOffset)
{
    const uint32_t v = AData.U32(AOffset);
    // The top byte is alpha, followed by red, green and blue; 0x80FF0000 is half-transparent red.
    return QColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF, v >> 24);
}

// ACount rectangles from AOffset, as 16-bit integers or floats.
std::vector<QRectF> Rects(const TRecord& AData, size_t AOffset, uint32_t ACount, bool AShort)
{
    std::vector<QRectF> rects;
    const size_t each = AShort ? 8 : 16;
    for (uint32_t i = 0; i < ACount && AData.Has(AOffset + each * size_t(i), each); ++i) {
        const size_t at = AOffset + each * size_t(i);
        rects.push_back(AShort ? QRectF(AData.I16(at), AData.I16(at + 2), AData.I16(at + 4), AData.I16(at + 6))
                               : QRectF(AData.F32(at), AData.F32(at + 4), AData.F32(at + 8), AData.F32(at + 12)));
    }
    return rects;
}

// ACount points from AOffset, as 16-bit integers or floats.
QPolygonF Points(const TRecord& AData, size_t AOffset, uint32_t ACount, bool AShort)
{
    QPolygonF points;
    const size_t each = AShort ? 4 : 8;
    for (uint32_t i = 0; i < ACount && AData.Has(AOffset + each * size_t(i), each); ++i) {
        const size_t at = AOffset + each * size_t(i);
        points << (AShort ? QPointF(AData.I16(at), AData.I16(at + 2)) : QPointF(AData.F32(at), AData.F32(at + 4)));
    }
    return points;
}

QTransform Matrix(const TRecord& AData, size_t AOffset)
{
    return QTransform(AData.F32(AOffset), AData.F32(AOffset + 4), AData.F32(AOffset + 8), AData.F32(AOffset + 12), AData.F32(AOffset + 16),
        AData.F32(AOffset + 20));
}


// Calls AVisit(type, flags, data) for each EMF+ record of the comments, in order, until it answers
// false.
template <class TVisit>
void WalkEmfPlus(const TBytes& AData, TVisit&& AVisit)
{
    TEmfRecords records(AData);
    while (records.Next()) {
        // Only comment records that carry the signature are searched; every other record is
        // skipped.
        if (records.Type() != TEmfRecord::GdiComment || records.Size() < CommentStart || DWord(records.Data() + 12) != EmfPlusSignature)
            continue;
        // The comment's data size counts from offset 12 and is capped by the record's size; a data
        // size of 100 gives an end of 112.
        const size_t end = std::min<size_t>(records.Size(), 12 + size_t(DWord(records.Data() + 8)));
        for (size_t at = CommentStart; at + RecordHeader <= end;) {
            const unsigned char* record = records.Data() + at;
            const uint32_t size = DWord(record + 4);
            const uint32_t dataSize = DWord(record + 8);
            // A malformed record ends the walk of this comment only; later comments are still
            // visited.
            if (size < RecordHeader || size > end - at || dataSize > size - RecordHeader)
                break;
            // The record type is the first 16 bits and the flags the next 16; the visitor sees
            // only the data after the 12-byte header.
            if (!AVisit(static_cast<TEmfPlusRecord>(Word(record)), Word(record + 2), TRecord(record + RecordHeader, dataSize)))
                return;
            at += size;
        }
    }
}

// Pixels per unit of the page units the format names: world, display, pixel, point, inch,
// document, millimetre.
double PixelsPerUnit(uint16_t AUnit, double ADpi)
{
    // Points are 1/72 inch, document units 1/300 inch and millimetres 1/25.4 inch; at 96 dpi a
    // point is 1.333 pixels, and world, display and pixel units count 1.
    switch (AUnit) {
    case 3: return ADpi / 72;
    case 4: return ADpi;
    case 5: return ADpi / 300;
    case 6: return ADpi / 25.4;
    default: return 1;
    }
}

using TObject = std::variant<QBrush, QPen>;

// With the colour flag set, the brush field is itself an ARGB colour read at AColourAt; otherwise
// its low byte is an object id. A missing id or one that holds a pen gives nullopt, and callers
// then draw nothing.
std::optional<QBrush> BrushOf(const std::map<uint8_t, TObject>& AObjects, uint16_t AFlags, uint32_t AId, const TRecord& AData, size_t AColourAt)
{
    if (AFlags & ColourFlag)
        return QBrush(Argb(AData, AColourAt));
    const auto found = AObjects.find(static_cast<uint8_t>(AId));
    if (found != AObjects.end())
        if (const auto* brush = std::get_if<QBrush>(&found->second))
            return *brush;
    return std::nullopt;
}

std::optional<QPen> PenOf(const std::map<uint8_t, TObject>& AObjects, uint16_t AFlags)
{
    // The pen's id is the low byte of the record's flags.
    const auto found = AObjects.find(static_cast<uint8_t>(AFlags & 0xFF));
    if (found != AObjects.end())
        if (const auto* pen = std::get_if<QPen>(&found->second))
            return *pen;
    return std::nullopt;
}

} // namespace

bool IsEmfPlusOnly(const TBytes& AData)
{
    // Producers set the header's "dual" flag also on files that hold nothing else: what counts is
    // whether any EMF record besides the header, the comments and the end is there.
    TEmfRecords records(AData);
    // Any record other than the header, comments and end means the plain EMF records must be
    // played as well.
    while (records.Next())
        if (records.Type() != TEmfRecord::Header && records.Type() != TEmfRecord::GdiComment && records.Type() != TEmfRecord::Eof)
            return false;
    bool header = false;
    // The visitor stops after the first EMF+ record, so the answer is true only when that record
    // is the EMF+ header.
    WalkEmfPlus(AData, [&](TEmfPlusRecord AType, uint16_t, const TRecord&) {
        header = AType == TEmfPlusRecord::Header;
        return false;
    });
    return header;
}

void PlayEmfPlus(const TBytes& AData, TMetafileCanvas& ACanvas, double ADpi)
{
    std::map<uint8_t, TObject> objects;
    QTransform world;
    QTransform page; // the page unit and scale, in reference device pixels
    std::vector<QTransform> saved;
    // The world transform comes first in QTransform's row-vector product, so points are mapped by
    // world and then by page.
    auto apply = [&] { ACanvas.SetWorldTransform(world * page); };
    auto path = [](const std::vector<QRectF>& ARects, bool AEllipse) {
        QPainterPath shape;
        for (const QRectF& rect : ARects)
            AEllipse ? shape.addEllipse(rect) : shape.addRect(rect);
        return shape;
    };
    // Starts the canvas from identity world and page transforms before any record changes them.
    apply();
    WalkEmfPlus(AData, [&](TEmfPlusRecord AType, uint16_t AFlags, const TRecord& AD) {
        const bool isShort = AFlags & ShortFlag;
        switch (AType) {
        case TEmfPlusRecord::EndOfFile: return false;
        case TEmfPlusRecord::Object: { // a brush or a pen of one colour; other objects are not drawn
            // The object kind is in bits 8 to 14 of the flags and the id in the low byte; a later
            // object with the same id replaces the earlier one. A solid brush has its type at 4
            // and its colour at 8.
            const uint32_t kind = (AFlags >> 8) & 0x7F;
            if (kind == ObjectBrush && AD.U32(4) == SolidBrush) {
                objects[static_cast<uint8_t>(AFlags & 0xFF)] = QBrush(Argb(AD, 8));
            } else if (kind == ObjectPen) {
                // Version, type, data flags, unit, width, then (with no optional data) the brush.
                const size_t brushAt = 20;
                QPen pen(Argb(AD, brushAt + 8));
                // The width is the float at 16 in the unit given at 12, turned into reference
                // pixels.
                pen.setWidthF(AD.F32(16) * PixelsPerUnit(static_cast<uint16_t>(AD.U32(12)), ADpi));
                objects[static_cast<uint8_t>(AFlags & 0xFF)] = pen;
            }
            break;
        }
        case TEmfPlusRecord::FillRects:
            // The brush or colour is at 0, the count at 4 and the rectangles from 8.
            if (const auto brush = BrushOf(objects, AFlags, AD.U32(0), AD, 0); brush)
                ACanvas.Fill(path(Rects(AD, 8, AD.U32(4), isShort), false), *brush);
            break;
        case TEmfPlusRecord::DrawRects:
            // The count is at 0 and the rectangles from 4, with the pen taken from the flags.
            if (const auto pen = PenOf(objects, AFlags); pen)
                ACanvas.Stroke(path(Rects(AD, 4, AD.U32(0), isShort), false), *pen);
            break;
        case TEmfPlusRecord::FillEllipse:
            if (const auto brush = BrushOf(objects, AFlags, AD.U32(0), AD, 0); brush)
                ACanvas.Fill(path(Rects(AD, 4, 1, isShort), true), *brush);
            break;
        case TEmfPlusRecord::DrawEllipse:
            if (const auto pen = PenOf(objects, AFlags); pen)
                ACanvas.Stroke(path(Rects(AD, 0, 1, isShort), true), *pen);
            break;
        case TEmfPlusRecord::FillPolygon:
            if (const auto brush = BrushOf(objects, AFlags, AD.U32(0), AD, 0); brush) {
                QPainterPath shape;
                shape.addPolygon(Points(AD, 8, AD.U32(4), isShort));
                shape.closeSubpath();
                ACanvas.Fill(shape, *brush);
            }
            break;
        case TEmfPlusRecord::DrawLines:
            if (const auto pen = PenOf(objects, AFlags); pen) {
                QPainterPath shape;
                shape.addPolygon(Points(AD, 4, AD.U32(0), isShort));
                ACanvas.Stroke(shape, *pen);
            }
            break;
        // Only the world transform is pushed; the page transform is left as it is across a save
        // and restore.
        case TEmfPlusRecord::Save: saved.push_back(world); break;
        case TEmfPlusRecord::Restore:
            if (!saved.empty()) {
                world = saved.back();
                saved.pop_back();
                apply();
            }
            break;
        case TEmfPlusRecord::SetWorldTransform: world = Matrix(AD, 0); apply(); break;
        case TEmfPlusRecord::ResetWorldTransform: world = QTransform(); apply(); break;
        case TEmfPlusRecord::MultiplyWorldTransform: // flag 0x2000: the matrix comes after the world's
            // With flag 0x2000 the matrix is applied after the current world; without it, the
            // matrix is applied before.
            world = AFlags & 0x2000 ? world * Matrix(AD, 0) : Matrix(AD, 0) * world;
            apply();
            break;
        case TEmfPlusRecord::TranslateWorldTransform: {
            const QTransform move = QTransform::fromTranslate(AD.F32(0), AD.F32(4));
            world = AFlags & 0x2000 ? world * move : move * world;
            apply();
            break;
        }
        case TEmfPlusRecord::ScaleWorldTransform: {
            const QTransform scale = QTransform::fromScale(AD.F32(0), AD.F32(4));
            world = AFlags & 0x2000 ? world * scale : scale * world;
            apply();
            break;
        }
        case TEmfPlusRecord::SetPageTransform: {
            // The scale float at 0 multiplied by the page unit in the flags' low byte; at 96 dpi,
            // scale 1 in points gives 1.333.
            const double factor = AD.F32(0) * PixelsPerUnit(AFlags & 0xFF, ADpi);
            page = QTransform::fromScale(factor, factor);
            apply();
            break;
        }
        default: break;
        }
        // Any record kept or ignored lets the walk continue.
        return true;
    });
}
