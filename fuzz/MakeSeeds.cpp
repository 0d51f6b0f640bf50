// Writes the picture target's generated seeds into the folder named by its argument: progressive,
// grey-scale and CMYK JPEGs, an icon whose largest entry is a bitmap with a transparency mask, and
// run-length bitmaps with long runs and deltas. Made at build time, so none is kept in the tree.
#include <cstdio>
#include <cstdint>
#include <jpeglib.h>
#include <string>
#include <tuple>
#include <vector>

namespace {

using TBytes = std::vector<unsigned char>;

void Put16(TBytes& ABytes, unsigned AValue)
{
    ABytes.push_back(static_cast<unsigned char>(AValue));
    ABytes.push_back(static_cast<unsigned char>(AValue >> 8));
}

void Put32(TBytes& ABytes, uint32_t AValue)
{
    Put16(ABytes, AValue & 0xFFFF);
    Put16(ABytes, AValue >> 16);
}

void Write(const std::string& AFolder, const char* AName, const TBytes& ABytes)
{
    FILE* file = std::fopen((AFolder + "/" + AName).c_str(), "wb");
    if (!file || std::fwrite(ABytes.data(), 1, ABytes.size(), file) != ABytes.size() || std::fclose(file) != 0) {
        std::perror(AName);
        std::exit(1);
    }
}

TBytes Jpeg(int AComponents, J_COLOR_SPACE ASpace, bool AProgressive)
{
    constexpr int Width = 48, Height = 32;
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = Width;
    info.image_height = Height;
    info.input_components = AComponents;
    info.in_color_space = ASpace;
    jpeg_set_defaults(&info);
    if (AProgressive)
        jpeg_simple_progression(&info);
    if (ASpace == JCS_CMYK)
        info.write_Adobe_marker = TRUE;
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(Width * AComponents));
    while (info.next_scanline < info.image_height) {
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<unsigned char>(i * 7 + info.next_scanline * 5);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    TBytes bytes(out, out + size);
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}

// A bitmap info header; ASizeImage 0 for uncompressed pictures.
void InfoHeader(TBytes& ABytes, int AWidth, int AHeight, int ABits, uint32_t ACompression, uint32_t ASizeImage)
{
    Put32(ABytes, 40);
    Put32(ABytes, static_cast<uint32_t>(AWidth));
    Put32(ABytes, static_cast<uint32_t>(AHeight));
    Put16(ABytes, 1);
    Put16(ABytes, static_cast<unsigned>(ABits));
    Put32(ABytes, ACompression);
    Put32(ABytes, ASizeImage);
    for (int i = 0; i < 4; ++i)
        Put32(ABytes, 0);
}

// A 16 × 16 RLE8 bitmap whose records run far past its edges: runs of 255, and deltas.
TBytes RleBitmap(bool ADeltas)
{
    TBytes pixels;
    for (int i = 0; i < 64; ++i) {
        if (ADeltas) {
            pixels.insert(pixels.end(), {0, 2, 255, 0});
        } else {
            pixels.insert(pixels.end(), {255, static_cast<unsigned char>(i % 4)});
        }
    }
    pixels.insert(pixels.end(), {0, 0, 4, 1, 0, 2, 3, 1, 0, 1});
    TBytes file {'B', 'M'};
    const uint32_t offset = 14 + 40 + 4 * 256;
    Put32(file, offset + static_cast<uint32_t>(pixels.size()));
    Put32(file, 0);
    Put32(file, offset);
    InfoHeader(file, 16, 16, 8, 1, static_cast<uint32_t>(pixels.size()));
    for (int i = 0; i < 256; ++i)
        Put32(file, static_cast<uint32_t>(i * 0x010203));
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

// An icon of a 16 × 16 4-bit entry and a 32 × 32 24-bit entry with its 1-bit mask.
TBytes MaskedIcon()
{
    auto entry = [](int ASize, int ABits) {
        TBytes dib;
        InfoHeader(dib, ASize, 2 * ASize, ABits, 0, 0);
        if (ABits <= 8)
            for (int i = 0; i < (1 << ABits); ++i)
                Put32(dib, static_cast<uint32_t>(i * 0x111111));
        const int stride = (ASize * ABits + 31) / 32 * 4;
        for (int i = 0; i < stride * ASize; ++i)
            dib.push_back(static_cast<unsigned char>(i * 13));
        const int maskStride = (ASize + 31) / 32 * 4;
        for (int i = 0; i < maskStride * ASize; ++i)
            dib.push_back(i % 3 ? 0x00 : 0xF0);
        return dib;
    };
    const TBytes small = entry(16, 4), large = entry(32, 24);
    TBytes file;
    Put16(file, 0);
    Put16(file, 1);
    Put16(file, 2);
    uint32_t offset = 6 + 2 * 16;
    for (const auto& [dib, size, bits] : {std::tuple(&small, 16, 4), std::tuple(&large, 32, 24)}) {
        file.insert(file.end(), {static_cast<unsigned char>(size), static_cast<unsigned char>(size), 0, 0});
        Put16(file, 1);
        Put16(file, static_cast<unsigned>(bits));
        Put32(file, static_cast<uint32_t>(dib->size()));
        Put32(file, offset);
        offset += static_cast<uint32_t>(dib->size());
    }
    file.insert(file.end(), small.begin(), small.end());
    file.insert(file.end(), large.begin(), large.end());
    return file;
}

} // namespace

int main(int AArgc, char** AArgv)
{
    if (AArgc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", AArgv[0]);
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
    return 0;
}
