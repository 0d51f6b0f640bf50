#pragma once
// Small picture files built by the tests, byte by byte, and helpers to load and draw them.
#include <QImage>
#include <QPainter>
#include <string>
#include <vector>

#include "picture/Picture.h"
#include "platform/Exception.h"
#include "platform/MemoryStream.h"
#include "platform/PointerStream.h"

using TFile = std::vector<unsigned char>;

inline void PutWord(TFile& AFile, unsigned AValue)
{
    AFile.push_back(static_cast<unsigned char>(AValue));
    AFile.push_back(static_cast<unsigned char>(AValue >> 8));
}

inline void PutDWord(TFile& AFile, uint32_t AValue)
{
    PutWord(AFile, AValue & 0xFFFF);
    PutWord(AFile, AValue >> 16);
}

inline void PutBytes(TFile& AFile, std::initializer_list<int> ABytes)
{
    for (int b : ABytes)
        AFile.push_back(static_cast<unsigned char>(b));
}

// An info header (40 bytes) for AWidth x AHeight at ABitCount, uncompressed unless told.
inline void PutInfoHeader(TFile& AFile, int AWidth, int AHeight, int ABitCount, uint32_t ACompression = 0, uint32_t AColors = 0)
{
    PutDWord(AFile, 40);
    PutDWord(AFile, static_cast<uint32_t>(AWidth));
    PutDWord(AFile, static_cast<uint32_t>(AHeight));
    PutWord(AFile, 1);
    PutWord(AFile, ABitCount);
    PutDWord(AFile, ACompression);
    for (int i = 0; i < 3; ++i)
        PutDWord(AFile, 0);
    PutDWord(AFile, AColors);
    PutDWord(AFile, 0);
}

// A bitmap file around a DIB of AInfo (header, colours, pixels).
inline TFile BitmapFile(const TFile& ADib, uint32_t APixelOffset = 0)
{
    TFile file {'B', 'M'};
    PutDWord(file, static_cast<uint32_t>(14 + ADib.size()));
    PutDWord(file, 0);
    PutDWord(file, APixelOffset);
    file.insert(file.end(), ADib.begin(), ADib.end());
    return file;
}

inline void Fill(TMemoryStream& AStream, const TFile& ABytes)
{
    AStream.WriteBuffer(ABytes.data(), static_cast<int64_t>(ABytes.size()));
    AStream.SetPosition(0);
}

// The 22-byte placeable header of a metafile whose box is (0, 0)-(ARight, ABottom) in units of
// which AInch make an inch, with its checksum.
inline TFile PlaceableHeader(int ARight, int ABottom, int AInch)
{
    TFile file;
    PutDWord(file, 0x9AC6CDD7);
    PutWord(file, 0);
    for (int v : {0, 0, ARight, ABottom, AInch})
        PutWord(file, static_cast<unsigned>(v));
    PutDWord(file, 0);
    uint16_t sum = 0;
    for (size_t i = 0; i < 20; i += 2)
        sum ^= static_cast<uint16_t>(file[i] | file[i + 1] << 8);
    PutWord(file, sum);
    return file;
}

// Loads ABytes into APicture, read in place as the preview reads them; the error's message, or
// empty on success.
inline String LoadInto(TPicture& APicture, const TFile& ABytes)
{
    TPointerStream stream(ABytes.data(), int64_t(ABytes.size()));
    try {
        APicture.LoadFromStream(stream);
    } catch (const Exception& error) {
        return error.Message();
    }
    return String();
}

// The picture drawn at its own size on white.
inline QImage Drawn(TGraphic& AGraphic)
{
    QImage image(std::max(1, AGraphic.Width()), std::max(1, AGraphic.Height()), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    AGraphic.Draw(painter, QPoint(0, 0));
    return image;
}

inline TFile ReadFile(const std::string& APath)
{
    FILE* file = std::fopen(APath.c_str(), "rb");
    TFile bytes;
    if (!file)
        return bytes;
    int c;
    while ((c = std::fgetc(file)) != EOF)
        bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(file);
    return bytes;
}
