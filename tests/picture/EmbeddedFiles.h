#pragma once
// Files of the kinds other pictures hold inside them, made byte by byte: PNG files with chunks of
// our own, a one-pixel GIF, a TIFF header with its first directory.
#include <QByteArray>
#include <QRect>
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "PictureFiles.h"

// CRC-32 as PNG chunks are checked by (ISO 3309).
inline uint32_t Crc32(const unsigned char* AData, size_t ASize)
{
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < ASize; ++i) {
        crc ^= AData[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? 0xEDB88320 ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

inline void PutBigEndian(TFile& AFile, uint32_t AValue)
{
    PutBytes(AFile, {int(AValue >> 24), int(AValue >> 16 & 0xFF), int(AValue >> 8 & 0xFF), int(AValue & 0xFF)});
}

// The PNG file with AChunks (type and data) inserted after its header chunk.
inline TFile WithChunks(const QByteArray& APng, const std::vector<std::pair<std::string, TFile>>& AChunks)
{
    constexpr size_t HeaderEnd = 8 + 12 + 13;
    TFile file(APng.begin(), APng.begin() + HeaderEnd);
    for (const auto& [type, data] : AChunks) {
        PutBigEndian(file, static_cast<uint32_t>(data.size()));
        TFile checked(type.begin(), type.end());
        checked.insert(checked.end(), data.begin(), data.end());
        file.insert(file.end(), checked.begin(), checked.end());
        PutBigEndian(file, Crc32(checked.data(), checked.size()));
    }
    file.insert(file.end(), APng.begin() + HeaderEnd, APng.end());
    return file;
}

// A compressed text chunk's data: a keyword, the method, then AText bytes of text deflated.
inline TFile CompressedText(size_t AText)
{
    TFile data = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
    const QByteArray deflated = qCompress(QByteArray(static_cast<qsizetype>(AText), 'a'), 9).mid(4); // without Qt's length
    data.insert(data.end(), deflated.begin(), deflated.end());
    return data;
}

// ACodes (LZW data of AMinCodeSize) cut into sub-blocks of 255 bytes and an empty one.
inline TFile GifSubBlocks(const TFile& ACodes, int AMinCodeSize)
{
    TFile blocks = {static_cast<unsigned char>(AMinCodeSize)};
    for (size_t at = 0; at < ACodes.size(); at += 255) {
        const size_t length = std::min<size_t>(255, ACodes.size() - at);
        blocks.push_back(static_cast<unsigned char>(length));
        blocks.insert(blocks.end(), ACodes.begin() + static_cast<long>(at), ACodes.begin() + static_cast<long>(at + length));
    }
    blocks.push_back(0);
    return blocks;
}

// A GIF of a logical screen of AWidth x AHeight with a colour table of black and white, and one
// picture at AFrame whose sub-blocks are ASubBlocks.
inline TFile GifOf(int AWidth, int AHeight, QRect AFrame, const TFile& ASubBlocks)
{
    TFile gif = {'G', 'I', 'F', '8', '9', 'a'};
    PutWord(gif, static_cast<unsigned>(AWidth));
    PutWord(gif, static_cast<unsigned>(AHeight));
    PutBytes(gif, {0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF});
    PutBytes(gif, {0x2C});
    for (int v : {AFrame.x(), AFrame.y(), AFrame.width(), AFrame.height()})
        PutWord(gif, static_cast<unsigned>(v));
    PutBytes(gif, {0});
    gif.insert(gif.end(), ASubBlocks.begin(), ASubBlocks.end());
    PutBytes(gif, {0x3B});
    return gif;
}

// A GIF of one black pixel on a logical screen of AWidth x AHeight.
inline TFile OnePixelGif(int AWidth = 1, int AHeight = 1)
{
    return GifOf(AWidth, AHeight, QRect(0, 0, 1, 1), GifSubBlocks({0x44, 0x01}, 2));
}

// LZW codes of 2-bit pixels that decode to ACycles times 8.4 million black pixels: after each
// clear code, a pixel, then every code the one just added to the table (a string one longer each
// time) until the table is full; then the end code.
inline TFile LongRunCodes(int ACycles)
{
    constexpr uint32_t Clear = 4, End = 5, First = 6, Full = 4096;
    TFile codes;
    uint32_t bits = 0, count = 0;
    auto put = [&](uint32_t ACode, uint32_t AWidth) {
        bits |= ACode << count;
        for (count += AWidth; count >= 8; count -= 8, bits >>= 8)
            codes.push_back(static_cast<unsigned char>(bits));
    };
    auto width = [](uint32_t ACode) { uint32_t w = 3; while (ACode >> w) ++w; return w; };
    for (int cycle = 0; cycle < ACycles; ++cycle) {
        put(Clear, cycle == 0 ? 3 : 12);
        put(0, 3);
        for (uint32_t code = First; code < Full; ++code)
            put(code, width(code));
    }
    put(End, 12);
    if (count > 0)
        codes.push_back(static_cast<unsigned char>(bits));
    return codes;
}

// The offset of what follows a little-endian TIFF's first directory of AEntries entries.
constexpr uint32_t TiffTail(size_t AEntries)
{
    return static_cast<uint32_t>(8 + 2 + 12 * AEntries + 4);
}

// A little-endian TIFF header, one directory of AEntries (tag, type, count, value) in the order
// given, and ATail after it.
inline TFile TiffOf(const std::vector<std::tuple<unsigned, unsigned, uint32_t, uint32_t>>& AEntries, const TFile& ATail = {})
{
    TFile tiff = {'I', 'I', 42, 0};
    PutDWord(tiff, 8);
    PutWord(tiff, static_cast<unsigned>(AEntries.size()));
    for (const auto& [tag, type, count, value] : AEntries) {
        PutWord(tiff, tag);
        PutWord(tiff, type);
        PutDWord(tiff, count);
        PutDWord(tiff, value);
    }
    PutDWord(tiff, 0);
    tiff.insert(tiff.end(), ATail.begin(), ATail.end());
    return tiff;
}

// A little-endian TIFF header and a directory of AWidth x AHeight of 8-bit samples with AStrips
// strip offsets (their values not in the file).
inline TFile TiffDirectory(uint32_t AWidth, uint32_t AHeight, uint32_t AStrips)
{
    return TiffOf({{256u, 4u, 1u, AWidth}, {257u, 4u, 1u, AHeight}, {258u, 3u, 1u, 8u}, {273u, 4u, AStrips, 62u}});
}

// An icon of one entry of ASide pixels square held as the file AEntry (a PNG).
inline TFile IconOf(const TFile& AEntry, int ASide)
{
    TFile icon;
    for (unsigned v : {0, 1, 1})
        PutWord(icon, v);
    PutBytes(icon, {ASide % 256, ASide % 256, 0, 0});
    PutWord(icon, 1);
    PutWord(icon, 32);
    PutDWord(icon, static_cast<uint32_t>(AEntry.size()));
    PutDWord(icon, 6 + 16);
    icon.insert(icon.end(), AEntry.begin(), AEntry.end());
    return icon;
}

// The PNG file with its header chunk saying AWidth x AHeight (and its check made again); its data
// stays that of the small one.
inline TFile ResizedPng(TFile APng, uint32_t AWidth, uint32_t AHeight)
{
    constexpr size_t Dimensions = 16, HeaderType = 12, HeaderCheck = 29;
    TFile size;
    PutBigEndian(size, AWidth);
    PutBigEndian(size, AHeight);
    std::copy(size.begin(), size.end(), APng.begin() + Dimensions);
    TFile check;
    PutBigEndian(check, Crc32(APng.data() + HeaderType, 4 + 13));
    std::copy(check.begin(), check.end(), APng.begin() + HeaderCheck);
    return APng;
}
