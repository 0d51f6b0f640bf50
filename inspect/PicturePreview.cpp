/*
 * Builds a preview image and caption for a payload by trying, in order, the picture container, the
 * bounded Qt raster reader and the SVG renderer, chosen by the kind the bytes show. Each failure
 * becomes a caption with a null image. TPreviewBudget keeps one total of pixel bytes that
 * concurrent raster reads draw on. A TRead hands its allowance to the reader, adds every grant to
 * the total under one mutex and gives all of it back when destroyed, so the TRead must outlive the
 * reading that uses its allowance.
 */
#include "inspect/PicturePreview.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "inspect/Base64Diagnosis.h"
#include "inspect/DataKind.h"
#include "picture/Picture.h"
#include "picture/PictureKind.h"
#include "picture/PixelBudget.h"
#include "picture/QtReader.h"
#include "picture/SvgReader.h"
#include "platform/Exception.h"
#include "platform/PointerStream.h"
#include "translations/Translated.h"

namespace {

const unsigned char* Data(std::string_view ABytes)
{
    return reinterpret_cast<const unsigned char*>(ABytes.data());
}

double FitScale(QSizeF ASize, QSize ABox)
{
    // The picture is never enlarged: the factor is at most 1, otherwise the smaller of the two
    // fits; for example 800×400 into a 200×200 box gives 0.25.
    return std::min({1.0, ABox.width() / ASize.width(), ABox.height() / ASize.height()});
}

QImage Fitted(const QImage& AImage, QSize ABox)
{
    // A picture already within the box is returned unscaled.
    if (AImage.width() <= ABox.width() && AImage.height() <= ABox.height())
        return AImage;
    return AImage.scaled(ABox, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

String Caption(const char* AKind, QSize ASize)
{
    // A picture with no size is captioned by its kind alone.
    if (ASize.isEmpty())
        return KindName(AKind);
    return Format(u"%s %s × %s", {KindName(AKind), Utf8ToString(std::to_string(ASize.width())), Utf8ToString(std::to_string(ASize.height()))});
}

// Through the picture container, as the right-hand button would show it, drawn scaled. The bytes
// are read in place: a picture refused costs no copy of them.
TPreview ContainerPreview(std::string_view ABytes, QSize ABox)
{
    TPicture picture;
    try {
        TPointerStream stream(ABytes.data(), static_cast<int64_t>(ABytes.size()));
        picture.LoadFromStream(stream);
    } catch (const Exception& AError) {
        return {{}, Filled(Translated("PicturePreview", "读不出图片：%1"), {AError.Message()})};
    }
    TGraphic& graphic = *picture.Graphic();
    const QSize size(graphic.Width(), graphic.Height());
    TPreview preview {{}, Caption(PictureKindOf(ABytes).Name, size)};
    if (size.isEmpty())
        return preview;
    const double scale = FitScale(QSizeF(size), ABox);
    // Each side is at least one pixel, so a very thin picture scaled down still gets an image to
    // draw into.
    preview.Image = QImage(std::max(1, static_cast<int>(size.width() * scale)), std::max(1, static_cast<int>(size.height() * scale)),
        QImage::Format_ARGB32_Premultiplied);
    preview.Image.fill(Qt::transparent);
    QPainter painter(&preview.Image);
    // Scaling the painter draws the picture straight at the reduced size instead of drawing it
    // full size and shrinking it afterwards.
    painter.scale(scale, scale);
    graphic.Draw(painter, QPoint(0, 0));
    return preview;
}

} // namespace

TPreview PreviewPicture(std::string_view ABytes, QSize ABox, const TReadAllowance& AAllowed)
{
    const TPictureKind& kind = PictureKindOf(ABytes);
    // An empty payload is answered before any reader runs.
    if (ABytes.empty())
        return {{}, Translated("PicturePreview", "没有数据")};
    // Only the leading signature bytes decide whether the container reads the kind.
    if (PictureReads(ABytes.substr(0, KindSignatureBytes)))
        return ContainerPreview(ABytes, ABox);
    const String unreadable = Filled(Translated("PicturePreview", "%1：读不出图片"), {KindName(kind.Name)});
    // WebP is sent to Qt by its kind name; other kinds get their format from QtFormatOf.
    if (const std::optional<TQtFormat> format = std::string_view(kind.Name) == "WebP" ? TQtFormat::WebP : QtFormatOf(Data(ABytes), ABytes.size())) {
        const QImage image = ReadWithQt(Data(ABytes), ABytes.size(), *format, AAllowed);
        if (image.isNull())
            return {{}, unreadable};
        return {Fitted(image, ABox), Caption(kind.Name, image.size())};
    }
    // Gzip data is passed to the SVG renderer as well, alongside data whose kind is named SVG.
    if (std::string_view(kind.Name) == "SVG" || IsGzipData(Data(ABytes), ABytes.size())) {
        TSvgPicture svg = RenderSvg(Data(ABytes), ABytes.size(), ABox);
        if (svg.Image.isNull())
            return {{}, Translated("PicturePreview", "SVG：不予显示（文档有误、太大，或引用了文档以外的东西）")};
        return {std::move(svg.Image), Caption("SVG", svg.Size)};
    }
    return {{}, Filled(Translated("PicturePreview", "%1：不是能显示的图片"), {KindName(kind.Name)})};
}

TPreviewBudget& TPreviewBudget::Shared()
{
    // One budget for the whole program, created on first use.
    static TPreviewBudget budget;
    return budget;
}

int64_t TPreviewBudget::InUse() const
{
    const std::lock_guard lock(FLock);
    return FInUse;
}

TPreviewBudget::TRead::TRead(TPreviewBudget& ABudget)
    : FBudget(ABudget)
    , FAllowance([this](QSize ASize, int64_t ABytesPerPixel) {
        const std::lock_guard lock(FBudget.FLock);
        // A request is refused when it has no positive bytes per pixel or does not fit beside
        // FInUse. For example, a granted 1000×1000 picture at 4 bytes per pixel adds 4,000,000
        // bytes until the TRead ends.
        if (ABytesPerPixel <= 0 || !FitsPixelBudget(ASize.width(), ASize.height(), ABytesPerPixel, FBudget.FInUse))
            return false;
        const int64_t bytes = int64_t(ASize.width()) * ASize.height() * ABytesPerPixel;
        FBudget.FInUse += bytes;
        // FGranted sums every grant made through this read, so the destructor returns them all at
        // once.
        FGranted += bytes;
        return true;
    })
{
}

TPreviewBudget::TRead::~TRead()
{
    // This takes the same lock as the allowance, so a release never interleaves with a grant.
    const std::lock_guard lock(FBudget.FLock);
    FBudget.FInUse -= FGranted;
}
