#pragma once
// What every use of libjpeg-turbo here shares: its error exit turned into a return code in one
// small function, and decompressors that hold the library's buffers and scans within the limits
// every JPEG picture is decoded in.
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <jpeglib.h>

// Pictures may have no more pixels than this many per byte of data, so that a forged header
// cannot make the decoder allocate what its data could never fill.
constexpr int64_t MaxJpegPixelsPerByte = 4096;
// Forged progressive data can hold endless scans, each of which visits every block of the
// components it names; real pictures have a few dozen scans and a few million blocks each.
constexpr int64_t MaxJpegScannedBlocks = int64_t(1) << 25;

struct TJpegErrors {
    jpeg_error_mgr Library; // counts warnings, prints nothing
    jmp_buf Exit;
};

// AErrors set up as the library's error manager for a compressor or a decompressor.
jpeg_error_mgr* JpegErrorManager(TJpegErrors& AErrors);

// The one place where the library's error exit lands: runs AStep, a plain function that holds
// nothing needing release, and answers 0 or the number of the library's message (-1 for none).
int GuardedJpeg(TJpegErrors& AErrors, void (*AStep)(void*), void* AContext);

// The scans read so far and the blocks they visited.
struct TJpegProgress {
    jpeg_progress_mgr Library;
    int Scan = 0;
    int64_t Blocks = 0;
    int64_t Limit = 0;
};

// The decompressor and its error manager, released in every case; its buffers within the pixel
// budget, its scans and the blocks they visit bounded.
struct TDecompressor {
    jpeg_decompress_struct Info {};
    TJpegErrors Errors {};
    TJpegProgress Progress {};

    TDecompressor();
    ~TDecompressor() { jpeg_destroy_decompress(&Info); }
    TDecompressor(const TDecompressor&) = delete;
    TDecompressor& operator=(const TDecompressor&) = delete;
};

// The library's buffers of every block's coefficients, which it holds for data of several scans
// until the last one, and for a picture read as coefficients.
int64_t JpegCoefficientBytes(const jpeg_decompress_struct& AInfo);
// What decoding the picture takes besides its data: the pixels, and for data of several scans the
// library's buffers of every block's coefficients, which it holds until the last scan.
int64_t JpegDecodingBytes(const jpeg_decompress_struct& AInfo);

// A step for GuardedJpeg: reads the header of the data of a TJpegSource into its decompressor,
// and refuses a picture that could not be decoded within the pixel budget as the library refuses
// what it has no memory for.
struct TJpegSource {
    TDecompressor* Decompressor;
    const unsigned char* Data;
    size_t Size;
};
void ReadJpegHeader(void* ASource);
