#pragma once
// Fields of Windows metafile records read into the canvas's terms: the 16-bit parameters, fonts,
// DIBs, palettes, regions and boxes, each only as far as the record holds it.
#include <QByteArrayView>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <vector>

#include "picture/Bytes.h"
#include "picture/metafile/MetafileCanvas.h"

namespace wmf {

// One record's 16-bit parameters, after its size and function: reads past its end give zeros.
class TParameters {
public:
    TParameters(const unsigned char* AData, size_t ASize) : FData(AData), FSize(ASize) {}
    size_t Count() const { return FSize / 2; }
    size_t Bytes() const { return FSize; }
    const unsigned char* At(size_t AByte) const { return FData + AByte; }
    int16_t I(size_t AIndex) const { return AIndex < Count() ? static_cast<int16_t>(Word(FData + 2 * AIndex)) : 0; }
    uint16_t U(size_t AIndex) const { return static_cast<uint16_t>(I(AIndex)); }
    uint32_t U32(size_t AIndex) const { return uint32_t(U(AIndex)) | uint32_t(U(AIndex + 1)) << 16; }
    QColor Colour(size_t AIndex) const { return QColor(U(AIndex) & 0xFF, U(AIndex) >> 8, U(AIndex + 1) & 0xFF); }
    // A point stored y first, as most records store them.
    QPointF YX(size_t AIndex) const { return QPointF(I(AIndex + 1), I(AIndex)); }
    // A box stored bottom, right, top, left.
    QRectF Box(size_t AIndex) const { return QRectF(QPointF(I(AIndex + 3), I(AIndex + 2)), QPointF(I(AIndex + 1), I(AIndex))); }
    QPolygonF Points(size_t AIndex, size_t ACount) const
    {
        QPolygonF points;
        for (size_t i = 0; i < ACount && AIndex + 2 * i + 1 < Count(); ++i)
            points << QPointF(I(AIndex + 2 * i), I(AIndex + 2 * i + 1));
        return points;
    }

private:
    const unsigned char* FData;
    size_t FSize;
};

QByteArrayView Bytes(const unsigned char* AText, size_t ACount);
TLogFont Font(const TParameters& AP);
QImage RecordDib(TMetafileCanvas& ACanvas, const TParameters& AP, size_t AIndex, unsigned AUsage = 0);
std::vector<QRgb> PaletteColours(const TParameters& AP, size_t AIndex, size_t ACount);
std::vector<QRectF> RegionRects(const TParameters& AP);
QRectF Box(const TParameters& AP, size_t ALeft, size_t ATop, size_t AWidth, size_t AHeight);
void DibBlock(TMetafileCanvas& ACanvas, const TParameters& AP, QRectF ADest, QRectF ASource, size_t ADibAt, unsigned AUsage = 0);

} // namespace wmf
