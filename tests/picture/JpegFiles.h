#pragma once
// JPEG files written by the library for tests, seeds and benchmarks, and frame headers made to
// claim another size than their data holds.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <jpeglib.h>

#include "PictureFiles.h"

struct TJpegSettings {
    int Width = 16;
    int Height = 16;
    int Components = 3;
    J_COLOR_SPACE Space = JCS_RGB;
    bool Progressive = false;
    bool AdobeMarker = false;
    J_COLOR_SPACE Stored = JCS_UNKNOWN; // the colour space the data is coded in; the library's choice for Space when unknown
    bool Arithmetic = false; // arithmetic coding instead of Huffman's
    int Quality = 75;
    // Sample AIndex of row ARow, the components of each pixel in turn.
    std::function<unsigned char(int ARow, int AIndex)> Sample = [](int ARow, int AIndex) {
        return static_cast<unsigned char>(AIndex * 7 + ARow * 5);
    };
};

inline TFile LibraryJpeg(const TJpegSettings& ASettings)
{
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(ASettings.Width);
    info.image_height = static_cast<JDIMENSION>(ASettings.Height);
    info.input_components = ASettings.Components;
    info.in_color_space = ASettings.Space;
    jpeg_set_defaults(&info);
    if (ASettings.Stored != JCS_UNKNOWN)
        jpeg_set_colorspace(&info, ASettings.Stored);
    jpeg_set_quality(&info, ASettings.Quality, TRUE);
    if (ASettings.Progressive)
        jpeg_simple_progression(&info);
    info.arith_code = ASettings.Arithmetic ? TRUE : FALSE;
    info.write_Adobe_marker = ASettings.AdobeMarker ? TRUE : FALSE;
    jpeg_start_compress(&info, TRUE);
    if (!info.write_JFIF_header && !info.write_Adobe_marker) { // an application marker of its own, so that the picture test accepts it
        const unsigned char exif[] = {'E', 'x', 'i', 'f', 0, 0};
        jpeg_write_marker(&info, JPEG_APP0 + 1, exif, sizeof exif);
    }
    std::vector<unsigned char> row(static_cast<size_t>(ASettings.Width * ASettings.Components));
    while (info.next_scanline < info.image_height) {
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = ASettings.Sample(static_cast<int>(info.next_scanline), static_cast<int>(i));
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    TFile file(out, out + size);
    jpeg_destroy_compress(&info);
    std::free(out);
    return file;
}

// The JPEG with its frame header saying AWidth x AHeight; its data stays that of the small one.
inline TFile Resized(TFile AJpeg, int AWidth, int AHeight)
{
    for (size_t i = 0; i + 9 < AJpeg.size(); ++i) {
        const unsigned char marker = AJpeg[i + 1];
        if (AJpeg[i] == 0xFF && (marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA)) { // frames of either coding
            AJpeg[i + 5] = static_cast<unsigned char>(AHeight >> 8);
            AJpeg[i + 6] = static_cast<unsigned char>(AHeight);
            AJpeg[i + 7] = static_cast<unsigned char>(AWidth >> 8);
            AJpeg[i + 8] = static_cast<unsigned char>(AWidth);
            return AJpeg;
        }
    }
    return AJpeg;
}

// A progressive JPEG whose last scan is repeated ACount times before the end of the image.
inline TFile RepeatedScans(TFile AJpeg, int ACount)
{
    size_t lastScan = 0;
    for (size_t i = 0; i + 1 < AJpeg.size(); ++i)
        if (AJpeg[i] == 0xFF && AJpeg[i + 1] == 0xDA)
            lastScan = i;
    if (lastScan == 0)
        return AJpeg;
    const TFile scan(AJpeg.begin() + static_cast<std::ptrdiff_t>(lastScan), AJpeg.end() - 2);
    AJpeg.erase(AJpeg.end() - 2, AJpeg.end()); // the end of the image, written again after the scans
    for (int i = 0; i < ACount; ++i)
        AJpeg.insert(AJpeg.end(), scan.begin(), scan.end());
    PutBytes(AJpeg, {0xFF, 0xD9});
    return AJpeg;
}
