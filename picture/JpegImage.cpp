#include "picture/JpegImage.h"

#include <QPainter>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include "picture/PixelBudget.h"

const TGraphicClass TJPEGImage::Class = {&TJPEGImage::CanLoadFromStream, [] { return std::unique_ptr<TGraphic>(new TJPEGImage); }};

namespace {

// Pictures may have no more pixels than this many per byte of data, so that a forged header
// cannot make the decoder allocate what its data could never fill.
constexpr int64_t MaxPixelsPerByte = 4096;
// Forged progressive data can hold endless scans, each of which visits every block of the
// components it names; real pictures have a few dozen scans and a few million blocks each. A block
// of arithmetic-coded data costs about eight times one of Huffman-coded data to decode.
constexpr int MaxScans = 1000;
constexpr int64_t MaxScannedBlocks = int64_t(1) << 25;
constexpr int64_t ArithmeticBlockCost = 8;

struct TErrorManager {
    jpeg_error_mgr Library;
    jmp_buf Exit;
};

void ExitToCaller(j_common_ptr AInfo)
{
    longjmp(reinterpret_cast<TErrorManager*>(AInfo->err)->Exit, 1);
}

void IgnoreMessage(j_common_ptr, int)
{
}

// The scans read so far and the blocks they visited.
struct TProgress {
    jpeg_progress_mgr Library;
    int Scan = 0;
    int64_t Blocks = 0;
    int64_t Limit = MaxScannedBlocks;
};

// Called as the library reads each row of blocks of a picture of several scans.
void LimitScans(j_common_ptr AInfo)
{
    auto* info = reinterpret_cast<j_decompress_ptr>(AInfo);
    auto* progress = reinterpret_cast<TProgress*>(info->progress);
    if (info->input_scan_number == progress->Scan)
        return;
    progress->Scan = info->input_scan_number;
    const int64_t cost = info->arith_code ? ArithmeticBlockCost : 1;
    for (int i = 0; i < info->comps_in_scan; ++i)
        progress->Blocks += cost * int64_t(info->cur_comp_info[i]->width_in_blocks) * info->cur_comp_info[i]->height_in_blocks;
    if (info->input_scan_number > MaxScans || progress->Blocks > progress->Limit)
        ERREXIT(info, JERR_NOT_COMPILED); // refuse, as the library refuses what it cannot do
}

// What decoding the picture takes besides its data: the pixels, and for data of several scans the
// library's buffers of every block's coefficients, which it holds until the last scan.
int64_t DecodingBytes(const jpeg_decompress_struct& AInfo)
{
    const bool grey = AInfo.num_components == 1;
    int64_t bytes = int64_t(AInfo.image_width) * AInfo.image_height * (grey ? 1 : 4);
    if (AInfo.progressive_mode || AInfo.comps_in_scan < AInfo.num_components) {
        for (int i = 0; i < AInfo.num_components; ++i) {
            const jpeg_component_info& component = AInfo.comp_info[i];
            const int64_t rows = (int64_t(component.height_in_blocks) + component.v_samp_factor - 1) / component.v_samp_factor
                * component.v_samp_factor;
            bytes += int64_t(component.width_in_blocks) * rows * DCTSIZE2 * int64_t(sizeof(JCOEF));
        }
    }
    return bytes;
}

// The decompressor and its error manager, released in every case. The library's own buffers are
// held within the pixel budget too.
struct TDecompressor {
    jpeg_decompress_struct Info {};
    TErrorManager Errors {};
    TProgress Progress {};

    TDecompressor()
    {
        Info.err = jpeg_std_error(&Errors.Library);
        Errors.Library.error_exit = ExitToCaller;
        Errors.Library.emit_message = IgnoreMessage; // warnings are not errors
        jpeg_create_decompress(&Info);
        Info.mem->max_memory_to_use = MaxPixelBytes;
        Progress.Library.progress_monitor = LimitScans;
        Info.progress = &Progress.Library;
    }
    ~TDecompressor() { jpeg_destroy_decompress(&Info); }
    TDecompressor(const TDecompressor&) = delete;
    TDecompressor& operator=(const TDecompressor&) = delete;
};

// The one place where the library's error exit lands: runs AStep, a plain function that holds
// nothing needing release, and answers 0 or the number of the library's message.
int Guarded(TDecompressor& ADecompressor, void (*AStep)(TDecompressor&, void*), void* AContext)
{
    if (setjmp(ADecompressor.Errors.Exit))
        return ADecompressor.Errors.Library.msg_code == 0 ? -1 : ADecompressor.Errors.Library.msg_code;
    AStep(ADecompressor, AContext);
    return 0;
}

struct TSource {
    const unsigned char* Data;
    size_t Size;
};

void ReadHeader(TDecompressor& ADecompressor, void* ASource)
{
    const auto* source = static_cast<TSource*>(ASource);
    jpeg_mem_src(&ADecompressor.Info, source->Data, static_cast<unsigned long>(source->Size));
    jpeg_read_header(&ADecompressor.Info, TRUE);
    // A picture that could not be decoded within the budget is refused as the library refuses
    // what it has no memory for.
    if (DecodingBytes(ADecompressor.Info) > MaxPixelBytes)
        ERREXIT1(&ADecompressor.Info, JERR_OUT_OF_MEMORY, 0);
}

struct TPixelJob {
    QRect Part;       // asked for; receives the part decoded, widened to whole blocks
    QImage Image;
    JDIMENSION Rows = 0; // how many rows arrived before an error, if one came
};

void DecodePixels(TDecompressor& ADecompressor, void* AJob)
{
    auto* job = static_cast<TPixelJob*>(AJob);
    jpeg_decompress_struct& info = ADecompressor.Info;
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
    TSource source {data.Data(), data.Size()};
    if (const int code = Guarded(decompressor, ReadHeader, &source))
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
        decompressor.Progress.Limit = std::clamp<int64_t>(*ABlockWork, 0, MaxScannedBlocks);
    struct TSpent { // whatever way the decoding ends
        const TProgress& Progress;
        int64_t* Work;
        ~TSpent() { if (Work) *Work -= Progress.Blocks; }
    } spent {decompressor.Progress, ABlockWork};
    TSource source {AData, ASize};
    if (Guarded(decompressor, ReadHeader, &source) != 0)
        return {};
    const jpeg_decompress_struct& info = decompressor.Info;
    const QSize size(static_cast<int>(info.image_width), static_cast<int>(info.image_height));
    const int64_t pixels = int64_t(size.width()) * size.height();
    if (pixels == 0 || pixels > int64_t(ASize) * MaxPixelsPerByte || !AAllowed(size))
        return {};
    TPixelJob job;
    job.Part = APart.isNull() ? QRect(QPoint(0, 0), size) : APart;
    // Data that breaks off still shows the rows that arrived.
    if (Guarded(decompressor, DecodePixels, &job) != 0 && job.Rows == 0)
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
