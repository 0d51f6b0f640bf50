#include "picture/metafile/wmf/PlaceableMetafile.h"

#include "picture/metafile/MetafileCanvas.h"
#include "picture/metafile/MetafileSize.h"
#include "picture/metafile/wmf/WmfRecordList.h"

namespace {

constexpr uint32_t PlaceableKey = 0x9AC6CDD7;

bool PlaceableChecksumMatches(const unsigned char* AHeader)
{
    uint16_t sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= Word(AHeader + 2 * i);
    return sum == Word(AHeader + 20);
}

} // namespace

bool IsPlaceableMetafile(const unsigned char* AData, size_t ASize)
{
    return ASize >= PlaceableHeaderSize && DWord(AData) == PlaceableKey && PlaceableChecksumMatches(AData);
}

TWmfHeader CheckPlaceableMetafile(const TBytes& AData)
{
    const unsigned char* d = AData.data();
    if (AData.size() < PlaceableHeaderSize + MetaHeaderSize)
        throw InvalidMetafile();
    const int inch = Word(d + 14);
    const unsigned char* meta = d + PlaceableHeaderSize;
    if (inch == 0 || (Word(meta) != 1 && Word(meta) != 2) || Word(meta + 2) != MetaHeaderSize / 2)
        throw InvalidMetafile();
    TWmfRecords records(AData);
    while (records.Next()) {
    }
    if (!records.Ended())
        throw InvalidMetafile();
    // The bounding box, in units of which the header says how many make an inch.
    const QSize size(ScreenPixels(int64_t(static_cast<int16_t>(Word(d + 10))) - static_cast<int16_t>(Word(d + 6)), inch),
        ScreenPixels(int64_t(static_cast<int16_t>(Word(d + 12))) - static_cast<int16_t>(Word(d + 8)), inch));
    const QRectF box(QPointF(static_cast<int16_t>(Word(d + 6)), static_cast<int16_t>(Word(d + 8))),
        QPointF(static_cast<int16_t>(Word(d + 10)), static_cast<int16_t>(Word(d + 12))));
    return {size, box};
}

TPlayWork PlayPlaceableMetafile(const TBytes& AData, const TWmfHeader& AHeader, QPainter& APainter, const QRectF& ATarget)
{
    const QRectF& box = AHeader.Box;
    if (box.width() == 0 || box.height() == 0 || AHeader.Size.isEmpty())
        return {};
    APainter.save();
    // The player owns the viewport: the box, in logical units, fills the picture at its own size,
    // whose pixels are the device units, stretched onto the target. The metafile's own window
    // records, and its viewport offsets and scales, move and scale what it draws within that.
    const QSizeF own(AHeader.Size);
    const QTransform device = QTransform::fromScale(ATarget.width() / own.width(), ATarget.height() / own.height())
        * QTransform::fromTranslate(ATarget.left(), ATarget.top());
    TMetafileCanvas canvas(APainter, device, QSizeF(96, 96), ATarget);
    canvas.SetMapMode(TMetafileCanvas::MmAnisotropic);
    canvas.SetWindowOrg(box.topLeft());
    canvas.SetWindowExt(box.size());
    canvas.SetViewportOrg(QPointF(0, 0));
    canvas.SetViewportExt(own);

    TWmfRecords records(AData);
    while (records.Next() && !records.Ended())
        if (const wmf::TEntry* entry = wmf::EntryOf(records.Function()); entry && entry->Play)
            entry->Play(canvas, wmf::TParameters(records.Parameters(), records.ParameterBytes()));
    APainter.restore();
    return canvas.Work();
}
