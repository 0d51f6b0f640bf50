// Writes the picture target's generated seeds into the folder named by its argument: progressive,
// grey-scale, CMYK and arithmetic-coded JPEGs, an icon whose largest entry is a bitmap with a
// transparency mask, icons of PNG entries with compressed text and 16-bit samples, run-length
// bitmaps with long runs and deltas, a few records of every crafted kind of drawing work, a Windows
// metafile of pattern blocks, offsets, clip regions and a monochrome brush, and EMF+ images of
// every file kind; for the checker's readers, WebP (lossy and lossless) and SVG
// documents, plain and gzipped, with uses and gradients. Into a second folder, the preview target's
// crafted inputs of every class its readers are bounded against. Made at build time, so none is
// kept in the tree.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <zlib.h>

#include "EmbeddedFiles.h"
#include "HostileMetafiles.h"
#include "HostilePreviews.h"
#include "JpegFiles.h"
#include "common/PictureBytes.h"

namespace {

void Write(const std::string& AFolder, const char* AName, const TFile& ABytes)
{
    FILE* file = std::fopen((AFolder + "/" + AName).c_str(), "wb");
    if (!file || std::fwrite(ABytes.data(), 1, ABytes.size(), file) != ABytes.size() || std::fclose(file) != 0) {
        std::perror(AName);
        std::exit(1);
    }
}

TFile Jpeg(int AComponents, J_COLOR_SPACE ASpace, bool AProgressive, bool AArithmetic = false)
{
    TJpegSettings settings;
    settings.Width = 48;
    settings.Height = 32;
    settings.Components = AComponents;
    settings.Space = ASpace;
    settings.Progressive = AProgressive;
    settings.AdobeMarker = ASpace == JCS_CMYK;
    settings.Arithmetic = AArithmetic;
    return LibraryJpeg(settings);
}

// A 16 x 16 RLE8 bitmap whose records run far past its edges: runs of 255, or deltas.
TFile RleBitmap(bool ADeltas)
{
    TFile dib;
    PutInfoHeader(dib, 16, 16, 8, 1, 4);
    for (uint32_t colour : {0x000000u, 0xFF0000u, 0x00FF00u, 0x0000FFu})
        PutDWord(dib, colour);
    for (int i = 0; i < 64; ++i) {
        if (ADeltas)
            PutBytes(dib, {0, 2, 255, 0});
        else
            PutBytes(dib, {255, i % 4});
    }
    PutBytes(dib, {0, 0, 4, 1, 0, 2, 3, 1, 0, 1});
    return BitmapFile(dib, 14 + 40 + 16);
}

// An icon of a 16 x 16 4-bit entry and a 32 x 32 24-bit entry, each with its 1-bit mask.
TFile MaskedIcon()
{
    auto entry = [](int ASize, int ABits) {
        TFile dib;
        PutInfoHeader(dib, ASize, 2 * ASize, ABits);
        if (ABits <= 8)
            for (int i = 0; i < (1 << ABits); ++i)
                PutDWord(dib, static_cast<uint32_t>(i * 0x111111));
        const int stride = (ASize * ABits + 31) / 32 * 4;
        for (int i = 0; i < stride * ASize; ++i)
            dib.push_back(static_cast<unsigned char>(i * 13));
        const int maskStride = (ASize + 31) / 32 * 4;
        for (int i = 0; i < maskStride * ASize; ++i)
            dib.push_back(i % 3 ? 0x00 : 0xF0);
        return dib;
    };
    const TFile small = entry(16, 4), large = entry(32, 24);
    TFile file;
    for (unsigned v : {0, 1, 2})
        PutWord(file, v);
    uint32_t offset = 6 + 2 * 16;
    for (const auto& [dib, size, bits] : {std::tuple(&small, 16, 4), std::tuple(&large, 32, 24)}) {
        PutBytes(file, {size, size, 0, 0});
        PutWord(file, 1);
        PutWord(file, static_cast<unsigned>(bits));
        PutDWord(file, static_cast<uint32_t>(dib->size()));
        PutDWord(file, offset);
        offset += static_cast<uint32_t>(dib->size());
    }
    file.insert(file.end(), small.begin(), small.end());
    file.insert(file.end(), large.begin(), large.end());
    return file;
}

TFile Gzipped(const std::string& AText)
{
    z_stream stream {};
    deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    TFile out(deflateBound(&stream, AText.size()));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AText.data()));
    stream.avail_in = static_cast<uInt>(AText.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// A Windows metafile of a monochrome pattern brush, pattern blocks with and without a bitmap's
// place, window and viewport offsets, a viewport scale, a clip region selected and turned off.
TFile WmfOfPatternsAndOffsets()
{
    TWmfWriter writer;
    writer.Record(0x06FF, {0, 6, 0, 0, 0, 1, 2, 0, 0, 720, 1440, 2, 0, 1440, 0, 720, 2}) // a region
        .Record(0x0142, WithWords({3, 0}, OneBitDib(8, 8, 0x0F))) // the style of a monochrome bitmap's brush, its colours
        .Record(0x012D, {1})
        .Record(0x0209, {0x00FF, 0})
        .Record(0x020F, {10, -20})
        .Record(0x0211, {3, 4})
        .Record(0x0412, {1, 2, 3, 4})
        .Record(0x012C, {0})
        .Record(0x061D, {0x0049, 0x005A, 720, 720, 0, 0})
        .Record(0x0940, {0x0746, 0x00E2, 0, 0, 0, 720, 720, 0, 720})
        .Record(0x012C, {1})
        .Record(0x0B41, {0x0021, 0x00F0, 10, 10, 0, 0, 0, 720, 720, 720, 0});
    return writer.Finished();
}

} // namespace

int main(int AArgc, char** AArgv)
{
    if (AArgc != 3) {
        std::fprintf(stderr, "usage: %s <picture folder> <preview folder>\n", AArgv[0]);
        return 2;
    }
    const std::string folder = AArgv[1];
    Write(folder, "progressive.jpg", Jpeg(3, JCS_RGB, true));
    Write(folder, "greyscale.jpg", Jpeg(1, JCS_GRAYSCALE, false));
    Write(folder, "greyscale-progressive.jpg", Jpeg(1, JCS_GRAYSCALE, true));
    Write(folder, "cmyk.jpg", Jpeg(4, JCS_CMYK, false));
    Write(folder, "masked.ico", MaskedIcon());
    Write(folder, "rle-runs.bmp", RleBitmap(false));
    Write(folder, "rle-deltas.bmp", RleBitmap(true));
    Write(folder, "arithmetic-progressive.jpg", RepeatedScans(Jpeg(3, JCS_RGB, true, true), 3));
    auto file = [](const QByteArray& ABytes) { return TFile(ABytes.begin(), ABytes.end()); };
    const TFile png = file(PictureBytes(Filled(QSize(16, 16), Qt::darkCyan), "png"));
    Write(folder, "png-text.ico", IconOf(WithChunks(QByteArray(reinterpret_cast<const char*>(png.data()), qsizetype(png.size())),
                                            {{"zTXt", CompressedText(1 << 16)}, {"tEXt", {'a', 0, 'b'}}}), 16));
    Write(folder, "png-16-bit.ico", IconOf(file(PictureBytes(Filled(QSize(16, 16), Qt::red, QImage::Format_RGBA64), "png")), 16));
    const TFile embedded[] = {png, Jpeg(3, JCS_RGB, true), OnePixelGif(), TiffDirectory(16, 16, 1), {0x1F, 0x8B, 8, 0, 0, 0, 0, 0}};
    for (size_t i = 0; i < std::size(embedded); ++i)
        Write(folder, ("emfplus-image-" + std::to_string(i) + ".emf").c_str(), hostile::EmfPlusFileImage(embedded[i], 2));
    for (size_t i = 0; i < hostile::Kinds().size(); ++i)
        Write(folder, ("drawing-" + std::to_string(i) + ".emf").c_str(), hostile::Kinds()[i].Make(3));
    Write(folder, "patterns-and-offsets.wmf", WmfOfPatternsAndOffsets());
    const QImage gradient = Filled(QSize(24, 16), Qt::darkMagenta, QImage::Format_ARGB32);
    Write(folder, "lossy.webp", file(PictureBytes(gradient, "webp", false, 50)));
    Write(folder, "lossless.webp", file(PictureBytes(gradient, "webp", false, 100)));
    const std::string svg = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                            "width=\"64\" height=\"48\" viewBox=\"0 0 64 48\"><defs><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"red\"/>"
                            "<stop offset=\"1\" stop-color=\"blue\"/></linearGradient><path id=\"p\" d=\"M4 4 C 20 40 40 0 60 44 Z\"/></defs>"
                            "<use xlink:href=\"#p\" fill=\"url(#g)\"/><use href=\"#p\" transform=\"rotate(30 32 24)\" stroke=\"black\"/>"
                            "<text x=\"8\" y=\"40\" font-size=\"12\">Tessaly</text></svg>";
    Write(folder, "uses.svg", TFile(svg.begin(), svg.end()));
    Write(folder, "uses.svgz", Gzipped(svg));
    for (const hostile_preview::TCase& crafted : hostile_preview::Cases())
        Write(AArgv[2], crafted.FileName, crafted.Make());
    return 0;
}
