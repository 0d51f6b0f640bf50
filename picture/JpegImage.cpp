#include "picture/JpegImage.h"

#include <QPainter>
#include <algorithm>
#include <jerror.h>

#include "picture/JpegLibrary.h"

const TGraphicClass TJPEGImage::Class = {&TJPEGImage::CanLoadFromStream, [] { return std::unique_ptr<TGraphic>(new TJPEGImage); }};

namespace {

struct TPixelJob {
    TDecompressor* Decompressor = nullptr;
    QRect Part;       // asked for; receives the part decoded, widened to whole blocks
    QImage Image;
    JDIMENSION Rows = 0; // how many rows arrived before an error, if one came
};

void DecodePixels(void* AJob)
{
    auto* job = static_cast<TPixelJob*>(AJob);
    jpeg_decompress_struct& info = job->Decompressor->Info;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : info.num_components == 1 ? JCS_GRAYSCALE : JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    // The library keeps the upsampling context at the part's edges itself, so the part comes out
    // as in the whole picture; it widens the columns to whole blocks.
    const int left = job->Part.left(), right = job->Part.right() + 1;
    const int top = job->Part.top(), bottom = job->Part.bottom() + 1;
    auto x = static_cast<JDIMENSION>(left);
    auto width = static_cast<JDIMENSION>(right - left);
    if (width < info.output_width)
        jpeg_crop_scanline(&info, &x, &width);
    const JDIMENSION first = jpeg_skip_scanlines(&info, static_cast<JDIMENSION>(top));
    job->Part = QRect(static_cast<int>(x), static_cast<int>(first), static_cast<int>(info.output_width), bottom - static_cast<int>(first));
    job->Image = QImage(job->Part.size(), info.num_components == 1 && !cmyk ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (job->Image.isNull())
        ERREXIT1(&info, JERR_OUT_OF_MEMORY, 0);
    job->Image.fill(Qt::white);
    while (static_cast<int>(info.output_scanline) < bottom) {
        JSAMPROW row = job->Image.scanLine(static_cast<int>(info.output_scanline - first));
        jpeg_read_scanlines(&info, &row, 1);
        job->Rows = info.output_scanline - first;
    }
    // The rows below are not needed: the decompressor is destroyed without finishing.
}

// Adobe CMYK (or YCCK) as RGB: photo editors write it inverted, their 0 being full ink.
void CmykToRgb(QImage& AImage, bool AInverted)
{
    for (int y = 0; y < AImage.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(AImage.scanLine(y));
        const auto* ink = reinterpret_cast<const unsigned char*>(line);
        for (int x = 0; x < AImage.width(); ++x) {
            int c = ink[4 * x], m = ink[4 * x + 1], yellow = ink[4 * x + 2], k = ink[4 * x + 3];
            if (!AInverted) {
                c = 255 - c;
                m = 255 - m;
                yellow = 255 - yellow;
                k = 255 - k;
            }
            line[x] = qRgb(c * k / 255, m * k / 255, yellow * k / 255);
        }
    }
}

// The part of the picture a painter can show: its device, its clip, through its transform, with
// a pixel of margin for smooth scaling.
QRect VisiblePart(const QPainter& APainter, QRect APicture)
{
    const QPaintDevice* device = APainter.device();
    const qreal ratio = device->devicePixelRatioF();
    QRectF shown = APainter.worldTransform().inverted().mapRect(QRectF(0, 0, device->width() / ratio, device->height() / ratio));
    if (APainter.hasClipping())
        shown &= APainter.clipBoundingRect();
    return shown.toAlignedRect().adjusted(-1, -1, 1, 1) & APicture;
}

} // namespace

bool TJPEGImage::CanLoadFromStream(TStream& AStream)
{
    unsigned char header[4];
    return PeekBytes(AStream, header, 4) && header[0] == 0xFF && header[1] == 0xD8 && header[2] == 0xFF && (header[3] & 0xE0) == 0xE0;
}

void TJPEGImage::LoadFromStream(TStream& AStream)
{
    TStreamBytes data(AStream);
    TDecompressor decompressor;
    TJpegSource source {&decompressor, data.Data(), data.Size()};
    if (const int code = GuardedJpeg(decompressor.Errors, ReadJpegHeader, &source))
        throw EJPEG(Format(u"JPEG error #%s", {Utf8ToString(std::to_string(code))}));
    const jpeg_decompress_struct& info = decompressor.Info;
    FWidth = static_cast<int>(info.image_width);
    FHeight = static_cast<int>(info.image_height);
    FGrayscale = info.jpeg_color_space == JCS_GRAYSCALE;
    FProgressive = info.progressive_mode != 0;
    KeepData(data.Kept());
    FDecoded = false;
    FDecodedPart = QRect();
    FPixels = QImage();
}

void TJPEGImage::Draw(QPainter& APainter, QPoint ATopLeft)
{
    const QRect part = VisiblePart(APainter, QRect(ATopLeft, QSize(FWidth, FHeight))).translated(-ATopLeft);
    if (part.isEmpty())
        return;
    DecodePart(part);
    if (!FPixels.isNull())
        APainter.drawImage(ATopLeft + FDecodedPart.topLeft(), FPixels);
}

void TJPEGImage::DecodePart(QRect APart)
{
    if (FDecoded && FDecodedPart.contains(APart))
        return;
    FDecoded = true;
    FDecodedPart = QRect(0, 0, FWidth, FHeight); // also what a failure leaves: nothing to draw, not decoded again
    FPixels = DecodeJpegPart(Data().data(), Data().size(), APart, [](QSize) { return true; });
    if (!FPixels.isNull())
        FDecodedPart = APart;
}

bool IsJpegData(const unsigned char* AData, size_t ASize)
{
    return ASize >= 2 && AData[0] == 0xFF && AData[1] == 0xD8;
}

QImage DecodeJpegPart(const unsigned char* AData, size_t ASize, QRect& APart, const std::function<bool(QSize)>& AAllowed, int64_t* ABlockWork)
{
    TDecompressor decompressor;
    if (ABlockWork)
        decompressor.Progress.Limit = std::clamp<int64_t>(*ABlockWork, 0, MaxJpegScannedBlocks);
    struct TSpent { // whatever way the decoding ends
        const TJpegProgress& Progress;
        int64_t* Work;
        ~TSpent() { if (Work) *Work -= Progress.Blocks; }
    } spent {decompressor.Progress, ABlockWork};
    TJpegSource source {&decompressor, AData, ASize};
    if (GuardedJpeg(decompressor.Errors, ReadJpegHeader, &source) != 0)
        return {};
    const jpeg_decompress_struct& info = decompressor.Info;
    const QSize size(static_cast<int>(info.image_width), static_cast<int>(info.image_height));
    const int64_t pixels = int64_t(size.width()) * size.height();
    if (pixels == 0 || pixels > int64_t(ASize) * MaxJpegPixelsPerByte || !AAllowed(size))
        return {};
    TPixelJob job;
    job.Decompressor = &decompressor;
    job.Part = APart.isNull() ? QRect(QPoint(0, 0), size) : APart;
    // Data that breaks off still shows the rows that arrived.
    if (GuardedJpeg(decompressor.Errors, DecodePixels, &job) != 0 && job.Rows == 0)
        return {};
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK)
        CmykToRgb(job.Image, info.saw_Adobe_marker);
    APart = job.Part;
    return std::move(job.Image);
}

QImage DecodeJpeg(const unsigned char* AData, size_t ASize, const std::function<bool(QSize)>& AAllowed, int64_t* ABlockWork)
{
    QRect whole;
    return DecodeJpegPart(AData, ASize, whole, AAllowed, ABlockWork);
}
