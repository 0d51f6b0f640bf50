#pragma once
// The bytes of one record of a metafile, read as the formats store numbers: little-endian, with
// reads past the record's end giving zeros, so that a short record cannot read beyond itself.
#include <QColor>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <cmath>
#include <cstring>

#include "picture/Bytes.h"

class TRecord {
public:
    TRecord(const unsigned char* AData, size_t ASize) : FData(AData), FSize(ASize) {}
    size_t Size() const { return FSize; }
    const unsigned char* At(size_t AOffset) const { return FData + AOffset; }
    bool Has(size_t AOffset, size_t ACount) const { return AOffset <= FSize && ACount <= FSize - AOffset; }
    uint32_t U32(size_t AOffset) const { return Has(AOffset, 4) ? DWord(FData + AOffset) : 0; }
    int32_t I32(size_t AOffset) const { return static_cast<int32_t>(U32(AOffset)); }
    int16_t I16(size_t AOffset) const { return Has(AOffset, 2) ? static_cast<int16_t>(Word(FData + AOffset)) : 0; }
    uint16_t U16(size_t AOffset) const { return Has(AOffset, 2) ? Word(FData + AOffset) : 0; }
    float F32(size_t AOffset) const
    {
        const uint32_t bits = U32(AOffset);
        float value;
        std::memcpy(&value, &bits, 4);
        return std::isfinite(value) ? value : 0.0f;
    }
    QPointF Point(size_t AOffset) const { return QPointF(I32(AOffset), I32(AOffset + 4)); }
    QPointF Point16(size_t AOffset) const { return QPointF(I16(AOffset), I16(AOffset + 2)); }
    QRectF Box(size_t AOffset) const { return QRectF(Point(AOffset), Point(AOffset + 8)); }
    // Up to ACount UTF-16 units from AOffset, as many as the record holds.
    QString Utf16(size_t AOffset, uint32_t ACount) const
    {
        QString text;
        for (uint32_t i = 0; i < ACount && Has(AOffset + 2 * size_t(i), 2); ++i)
            text.append(QChar(U16(AOffset + 2 * size_t(i))));
        return text;
    }

    // ACount points of 8 or 4 bytes from AOffset, as many as the record holds.
    QPolygonF Points(size_t AOffset, uint64_t ACount, bool AShort) const
    {
        const size_t each = AShort ? 4 : 8;
        const uint64_t fit = AOffset <= FSize ? (FSize - AOffset) / each : 0;
        QPolygonF points;
        points.reserve(static_cast<qsizetype>(std::min(ACount, fit)));
        for (uint64_t i = 0; i < ACount && i < fit; ++i)
            points << (AShort ? Point16(AOffset + i * each) : Point(AOffset + i * each));
        return points;
    }

private:
    const unsigned char* FData;
    size_t FSize;
};
