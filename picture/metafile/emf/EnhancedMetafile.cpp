/*
 * Recognises an enhanced metafile by its first record and validates it by walking every record to
 * end-of-file. It then derives the picture's sizes from the header and replays the records through
 * a canvas. Playing needs the header that checking returns, and maps the frame onto the caller's
 * target.
 */
#include "picture/metafile/emf/EnhancedMetafile.h"

#include "picture/metafile/emfplus/EmfPlus.h"
#include "picture/metafile/MetafileCanvas.h"
#include "picture/metafile/MetafileSize.h"
#include "picture/metafile/Record.h"
#include "picture/metafile/emf/EmfRecordList.h"

namespace {

constexpr uint32_t Signature = 0x464D4520; // " EMF", at offset 40 of the header
constexpr size_t SignatureEnd = 44;
constexpr int HundredthMmPerInch = 2540;

} // namespace

bool IsEnhancedMetafile(const unsigned char* AData, size_t ASize)
{
    // The size test comes first, so the signature at 40 is read only when present.
    return ASize >= SignatureEnd && DWord(AData) == static_cast<uint32_t>(TEmfRecord::Header) && DWord(AData + 40) == Signature;
}

TEmfHeader CheckEnhancedMetafile(const TBytes& AData)
{
    TEmfRecords records(AData);
    while (records.Next()) {
    }
    // A malformed record stops the walk before end-of-file, so the data is rejected.
    if (!records.Ended())
        throw InvalidMetafile();
    // The frame, in hundredths of a millimetre, shown at the screen's resolution; and on the
    // reference device whose size in pixels and millimetres the header gives.
    const TRecord header(AData.data(), std::min<size_t>(DWord(AData.data() + 4), AData.size()));
    const QRectF frame = header.Box(24);
    TEmfHeader result;
    result.Size = QSize(ScreenPixels(int64_t(header.I32(32)) - header.I32(24), HundredthMmPerInch),
        ScreenPixels(int64_t(header.I32(36)) - header.I32(28), HundredthMmPerInch));
    QSizeF devicePixels(header.I32(72), header.I32(76));
    QSizeF deviceMm(header.I32(80), header.I32(84));
    // Any non-positive device value falls back to 96 pixels per 25.4 mm (96 dpi), which also keeps
    // the divisions below away from zero.
    if (devicePixels.width() <= 0 || devicePixels.height() <= 0 || deviceMm.width() <= 0 || deviceMm.height() <= 0) {
        devicePixels = QSizeF(96, 96);
        deviceMm = QSizeF(25.4, 25.4);
    }
    // For example, 1920 pixels over 508 mm give about 3.78 per mm, so a frame left of 1000
    // hundredths (10 mm) lands at 37.8 pixels, and 3.78 × 25.4 gives 96 dpi.
    const QSizeF pixelsPerMm(devicePixels.width() / deviceMm.width(), devicePixels.height() / deviceMm.height());
    result.FrameDevice = QRectF(frame.left() / 100 * pixelsPerMm.width(), frame.top() / 100 * pixelsPerMm.height(),
        frame.width() / 100 * pixelsPerMm.width(), frame.height() / 100 * pixelsPerMm.height());
    result.ReferenceDpi = QSizeF(pixelsPerMm.width() * 25.4, pixelsPerMm.height() * 25.4);
    result.EmfPlusOnly = IsEmfPlusOnly(AData);
    return result;
}

TPlayWork PlayEnhancedMetafile(const TBytes& AData, const TEmfHeader& AHeader, QPainter& APainter, const QRectF& ATarget)
{
    const QRectF& frameDevice = AHeader.FrameDevice;
    if (frameDevice.width() == 0 || frameDevice.height() == 0)
        return {};
    // Target origin, then scale, then frame origin: a frame at (10,20) sized 100×50 drawn onto a
    // 200×100 target at (0,0) maps (10,20) to (0,0).
    QTransform device;
    device.translate(ATarget.left(), ATarget.top());
    device.scale(ATarget.width() / frameDevice.width(), ATarget.height() / frameDevice.height());
    device.translate(-frameDevice.left(), -frameDevice.top());

    APainter.save();
    TMetafileCanvas canvas(APainter, device, AHeader.ReferenceDpi, ATarget);
    if (AHeader.EmfPlusOnly) {
        PlayEmfPlus(AData, canvas, AHeader.ReferenceDpi.width());
        APainter.restore();
        return canvas.Work();
    }

    TEmfRecords records(AData);
    // Records without an entry or a handler, such as the header, end-of-file and comments, are
    // skipped; both paths restore the painter's saved state.
    while (records.Next())
        if (const emf::TEntry* entry = emf::EntryOf(records.Type()); entry && entry->Play)
            entry->Play(canvas, TRecord(records.Data(), records.Size()), records.Type());
    APainter.restore();
    return canvas.Work();
}
