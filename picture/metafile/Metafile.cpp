#include "picture/metafile/Metafile.h"

#include "picture/metafile/MetafileSize.h"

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
    if (AStream.Size() - AStream.Position() > EnhancedMinimum && PeekBytes(AStream, header, EnhancedPeek)
        && IsEnhancedMetafile(header, EnhancedPeek))
        return true;
    return PeekBytes(AStream, header, PlaceablePeek) && IsPlaceableMetafile(header, PlaceablePeek);
}

void TMetafile::LoadFromStream(TStream& AStream)
{
    TBytes data = ReadRest(AStream);
    std::variant<TWmfHeader, TEmfHeader> header;
    if (IsEnhancedMetafile(data.data(), data.size()))
        header = CheckEnhancedMetafile(data);
    else if (IsPlaceableMetafile(data.data(), data.size()))
        header = CheckPlaceableMetafile(data);
    else
        throw InvalidMetafile();
    KeepData(std::move(data));
    FHeader = header;
}

QSize TMetafile::Size() const
{
    return std::visit([](const auto& AHeader) { return AHeader.Size; }, FHeader);
}

QString TMetafile::KindName() const
{
    return Enhanced() ? QStringLiteral("enhanced metafile") : QStringLiteral("metafile");
}

void TMetafile::Draw(QPainter& APainter, QPoint ATopLeft)
{
    if (Width() == 0 || Height() == 0)
        return;
    const QRectF target(ATopLeft, QSizeF(Width(), Height()));
    // On white paper, as on the page it was made for: raster operations combine with what is
    // under them, and masks and inverted images expect white there, not a transparent view.
    APainter.fillRect(target, Qt::white);
    if (const auto* enhanced = std::get_if<TEmfHeader>(&FHeader))
        FLastPlayWork = PlayEnhancedMetafile(Data(), *enhanced, APainter, target);
    else
        FLastPlayWork = PlayPlaceableMetafile(Data(), std::get<TWmfHeader>(FHeader), APainter, target);
}
