/*
 * Reads enhanced metafiles and placeable Windows metafiles into a TMetafile and plays them.
 * CanLoadFromStream peeks at the next bytes for either kind's header. LoadFromStream reads the
 * rest of the stream, checks its structure, keeps the bytes and takes the size from the check.
 * Draw plays the kept bytes at that size.
 */
#include "picture/Metafile.h"

#include "picture/EnhancedMetafile.h"
#include "picture/MetafileSize.h"
#include "picture/PlaceableMetafile.h"

const TGraphicClass TMetafile::Class = {&TMetafile::CanLoadFromStream, [] { return std::unique_ptr<TGraphic>(new TMetafile); }};

namespace {

// What the kinds' tests look at: an enhanced metafile's signature, within a stream long enough for
// its header record and another; the placeable header.
constexpr int64_t EnhancedMinimum = 108;
constexpr int EnhancedPeek = 44;
constexpr int PlaceablePeek = 22;

} // namespace

bool TMetafile::CanLoadFromStream(TStream& AStream)
{
    unsigned char header[EnhancedPeek];
    // The enhanced test runs only when more than EnhancedMinimum bytes remain; otherwise, or when
    // it fails, the placeable header is tested.
    if (AStream.Size() - AStream.Position() > EnhancedMinimum && PeekBytes(AStream, header, EnhancedPeek)
        && IsEnhancedMetafile(header, EnhancedPeek))
        return true;
    return PeekBytes(AStream, header, PlaceablePeek) && IsPlaceableMetafile(header, PlaceablePeek);
}

void TMetafile::LoadFromStream(TStream& AStream)
{
    TBytes data = ReadRest(AStream);
    bool enhanced;
    QSize size;
    if (IsEnhancedMetafile(data.data(), data.size())) {
        enhanced = true;
        size = CheckEnhancedMetafile(data);
    } else if (IsPlaceableMetafile(data.data(), data.size())) {
        enhanced = false;
        size = CheckPlaceableMetafile(data);
    } else {
        throw InvalidMetafile();
    }
    // Nothing is kept or changed until a test and its check have passed, because the checks throw
    // on broken structure.
    KeepData(std::move(data));
    FEnhanced = enhanced;
    FWidth = size.width();
    FHeight = size.height();
}

QString TMetafile::KindName() const
{
    return FEnhanced ? QStringLiteral("enhanced metafile") : QStringLiteral("metafile");
}

void TMetafile::Draw(QPainter& APainter, QPoint ATopLeft)
{
    // A zero width or height draws nothing and leaves LastPlayWork as the previous play left it.
    if (FWidth == 0 || FHeight == 0)
        return;
    const QRectF target(ATopLeft, QSizeF(FWidth, FHeight));
    FLastPlayWork = FEnhanced ? PlayEnhancedMetafile(Data(), APainter, target) : PlayPlaceableMetafile(Data(), APainter, target);
}
