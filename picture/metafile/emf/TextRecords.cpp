#include "picture/metafile/emf/EmfHandlers.h"

#include <optional>
#include <vector>

#include "picture/metafile/emf/EmfFields.h"
#include "picture/metafile/gdi/Text.h"

namespace {

// The options of text records beside those of both kinds: no box in a small text record, its
// characters bytes, advances given as pairs.
enum : uint32_t {
    TextWithoutBox = 0x0100,  // a small text record holds no box
    TextSmallChars = 0x0200,  // a small text record's characters are bytes
    TextVerticalAdvances = 0x2000,
};

} // namespace

namespace emf {

namespace {

// A text at AAt of the record: reference, count, offset, options, clip box, advances.
void PlayText(TMetafileCanvas& ACanvas, const TRecord& ARecord, size_t AAt, bool AWide)
{
    const QPointF reference = ARecord.Point(AAt);
    const uint32_t count = ARecord.U32(AAt + 8);
    const uint32_t offset = ARecord.U32(AAt + 12);
    const uint32_t options = ARecord.U32(AAt + 16);
    const QRectF box = ARecord.Box(AAt + 20);
    const uint32_t dxAt = ARecord.U32(AAt + 36);
    // With vertical advances too, each character has a pair: the horizontal one first.
    const size_t dxStep = options & TextVerticalAdvances ? 8 : 4;
    std::vector<double> dx;
    for (uint32_t i = 0; dxAt && i < count && ARecord.Has(dxAt + dxStep * size_t(i), 4); ++i)
        dx.push_back(ARecord.I32(dxAt + dxStep * size_t(i)));
    const QString text = AWide ? ARecord.Utf16(offset, count) : ACanvas.AnsiText(AnsiBytes(ARecord, offset, count), dx);
    ACanvas.TextOut(reference, text, dx, options & gdi::TextClipped ? std::optional<QRectF>(box) : std::nullopt,
        options & gdi::TextOpaque ? std::optional<QRectF>(box) : std::nullopt, AWide && (options & gdi::TextGlyphIndices));
}

constexpr size_t TextSize = 40;

} // namespace

// After the bounds, graphics mode and scales, one text.
void PlayExtTextOut(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord AType)
{
    PlayText(ACanvas, ARecord, 36, AType == TEmfRecord::ExtTextOutW);
}

// After the bounds, graphics mode and scales, a count of texts and the texts.
void PlayPolyTextOut(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord AType)
{
    constexpr size_t TextsAt = 40;
    const uint32_t count = ARecord.U32(36);
    for (size_t i = 0; i < count && ARecord.Has(TextsAt + TextSize * i, TextSize) && !ACanvas.WorkExhausted(); ++i)
        PlayText(ACanvas, ARecord, TextsAt + TextSize * i, AType == TEmfRecord::PolyTextOutW);
}

// Reference, count, options, graphics mode, scales, the box unless left out, the text.
void PlaySmallTextOut(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    const uint32_t count = ARecord.U32(16), options = ARecord.U32(20);
    const size_t textAt = options & TextWithoutBox ? 36 : 52;
    const QRectF box = ARecord.Box(36);
    std::vector<double> dx;
    const bool small = options & TextSmallChars;
    const QString text = small ? ACanvas.AnsiText(AnsiBytes(ARecord, textAt, count), dx) : ARecord.Utf16(textAt, count);
    const bool hasBox = !(options & TextWithoutBox);
    ACanvas.TextOut(ARecord.Point(8), text, dx, hasBox && (options & gdi::TextClipped) ? std::optional<QRectF>(box) : std::nullopt,
        hasBox && (options & gdi::TextOpaque) ? std::optional<QRectF>(box) : std::nullopt, !small && (options & gdi::TextGlyphIndices));
}

} // namespace emf
