#pragma once
// Metafiles written record by record, for tests, seeds and benchmarks.
#include <QColor>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "PictureFiles.h"

inline uint32_t ColourRef(QColor AColour)
{
    return uint32_t(AColour.red()) | uint32_t(AColour.green()) << 8 | uint32_t(AColour.blue()) << 16;
}

inline uint32_t Bits(float AValue)
{
    uint32_t value;
    std::memcpy(&value, &AValue, 4);
    return value;
}

// An enhanced metafile of 100 x 100 pixels, or as many as asked, on a 96 dots-per-inch reference
// device, so that one logical unit is one pixel unless a record maps otherwise.
class TEmfWriter {
public:
    explicit TEmfWriter(int AWidth = 100, int AHeight = 100)
    {
        PutDWord(FFile, 1);
        PutDWord(FFile, 108);
        // The bounds in pixels, the frame in hundredths of a millimetre.
        for (int v : {0, 0, AWidth - 1, AHeight - 1, 0, 0, (AWidth * 2540 + 48) / 96, (AHeight * 2540 + 48) / 96})
            PutDWord(FFile, static_cast<uint32_t>(v));
        PutDWord(FFile, 0x464D4520);
        PutDWord(FFile, 0x10000);
        for (int i = 0; i < 6; ++i)
            PutDWord(FFile, 0);
        for (int v : {960, 960, 254, 254})
            PutDWord(FFile, static_cast<uint32_t>(v));
        FFile.resize(108, 0);
    }
    TEmfWriter& Record(uint32_t AType, std::initializer_list<int64_t> AValues)
    {
        PutDWord(FFile, AType);
        PutDWord(FFile, static_cast<uint32_t>(8 + 4 * AValues.size()));
        for (int64_t v : AValues)
            PutDWord(FFile, static_cast<uint32_t>(v));
        return *this;
    }
    TEmfWriter& Raw(uint32_t AType, const TFile& ABody)
    {
        PutDWord(FFile, AType);
        PutDWord(FFile, static_cast<uint32_t>(8 + ABody.size()));
        FFile.insert(FFile.end(), ABody.begin(), ABody.end());
        return *this;
    }
    TEmfWriter& SolidBrush(uint32_t AIndex, QColor AColour) { return Record(39, {AIndex, 0, ColourRef(AColour), 0}).Record(37, {AIndex}); }
    TEmfWriter& NoPen() { return Record(37, {0x80000008}); }
    TFile Finished()
    {
        Record(14, {0, 16, 20});
        return FFile;
    }

private:
    TFile FFile;
};

// A placeable metafile one inch square, at 1440 units an inch, written record by record.
class TWmfWriter {
public:
    TWmfWriter()
        : FFile(PlaceableHeader(1440, 1440, 1440))
    {
        for (int v : {1, 9, 0x300, 0, 0, 0, 0, 0, 0})
            PutWord(FFile, static_cast<unsigned>(v));
        Record(0x020B, {0, 0});       // window origin
        Record(0x020C, {1440, 1440}); // window extent
    }
    TWmfWriter& Record(unsigned AFunction, std::initializer_list<int> AParameters) { return Record(AFunction, std::vector<int>(AParameters)); }
    TWmfWriter& Record(unsigned AFunction, const std::vector<int>& AParameters)
    {
        PutDWord(FFile, static_cast<uint32_t>(3 + AParameters.size()));
        PutWord(FFile, AFunction);
        for (int p : AParameters)
            PutWord(FFile, static_cast<unsigned>(p));
        return *this;
    }
    TFile Finished()
    {
        Record(0x0000, {});
        return FFile;
    }

private:
    TFile FFile;
};

inline constexpr int WmfRedBrush[] = {0, 0x00FF, 0, 0};
inline constexpr int WmfBlueBrush[] = {0, 0x0000, 0x00FF, 0};

inline TWmfWriter& CreateBrush(TWmfWriter& AWriter, const int (&ABrush)[4])
{
    return AWriter.Record(0x02FC, {ABrush[0], ABrush[1], ABrush[2], ABrush[3]});
}

// EMF+ records in a comment record's body.
class TEmfPlusWriter {
public:
    TEmfPlusWriter& Record(unsigned AType, unsigned AFlags, std::initializer_list<uint32_t> AData)
    {
        TFile data;
        for (uint32_t v : AData)
            PutDWord(data, v);
        return Raw(AType, AFlags, data);
    }
    TEmfPlusWriter& Raw(unsigned AType, unsigned AFlags, TFile AData)
    {
        AData.resize((AData.size() + 3) / 4 * 4, 0);
        PutWord(FRecords, AType);
        PutWord(FRecords, AFlags);
        PutDWord(FRecords, static_cast<uint32_t>(12 + AData.size()));
        PutDWord(FRecords, static_cast<uint32_t>(AData.size()));
        FRecords.insert(FRecords.end(), AData.begin(), AData.end());
        return *this;
    }
    TFile Comment(bool ADual = false) const
    {
        TFile records;
        PutWord(records, 0x4001);
        PutWord(records, ADual ? 1 : 0);
        for (uint32_t v : {28u, 16u, 0xDBC01002u, 0u, 96u, 96u}) // sizes, version, flags, resolution
            PutDWord(records, v);
        records.insert(records.end(), FRecords.begin(), FRecords.end());
        for (uint32_t v : {0x4002u, 12u, 0u}) // the end: type and flags, sizes
            PutDWord(records, v);
        TFile body;
        PutDWord(body, static_cast<uint32_t>(4 + records.size()));
        PutDWord(body, 0x2B464D45);
        body.insert(body.end(), records.begin(), records.end());
        return body;
    }

private:
    TFile FRecords;
};

// A font record: object 3 of the given height, width, escapement and weight (bold unless asked
// otherwise), in DejaVu Sans.
inline TFile FontRecord(int32_t AHeight, int32_t AWidth, int32_t AEscapement = 0, unsigned ACharSet = 0, std::u16string_view AFace = u"DejaVu Sans",
    uint32_t AWeight = 700)
{
    TFile font;
    PutDWord(font, 3);
    PutDWord(font, static_cast<uint32_t>(AHeight));
    PutDWord(font, static_cast<uint32_t>(AWidth));
    PutDWord(font, static_cast<uint32_t>(AEscapement));
    PutDWord(font, 0);
    PutDWord(font, AWeight);
    PutDWord(font, ACharSet << 24); // not italic, underlined or struck out; the character set
    PutDWord(font, 0);
    for (char16_t c : AFace)
        PutWord(font, c);
    font.resize(4 + 92, 0);
    return font;
}

// A record body of these 32-bit values, then AThen.
inline TFile Body(std::initializer_list<int64_t> AValues, const TFile& AThen = {})
{
    TFile body;
    for (int64_t v : AValues)
        PutDWord(body, static_cast<uint32_t>(v));
    body.insert(body.end(), AThen.begin(), AThen.end());
    return body;
}

// A DIB of a red and a green pixel, and a 1-bit mask as wide with only its left bit set.
inline TFile RedAndGreen()
{
    TFile dib;
    PutInfoHeader(dib, 2, 1, 24);
    PutBytes(dib, {0, 0, 255, 0, 255, 0, 0, 0});
    return dib;
}

// A stretched-block record body of the layout alpha blends and transparent blocks share: all of
// ADib (of ASourceWidth x ASourceHeight) stretched over ADest (x, y, width, height); AMode is the
// blend or the transparent colour.
inline TFile StretchedBlock(uint32_t AMode, std::array<int, 4> ADest, const TFile& ADib, int ASourceWidth, int ASourceHeight)
{
    TFile body;
    for (int v : {0, 0, 100, 100}) // bounds
        PutDWord(body, static_cast<uint32_t>(v));
    for (int v : ADest) // position and size
        PutDWord(body, static_cast<uint32_t>(v));
    PutDWord(body, AMode);
    PutDWord(body, 0); // source position
    PutDWord(body, 0);
    for (float v : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f})
        PutDWord(body, Bits(v));
    const uint32_t header = 40, fixed = 108;
    for (uint32_t v : {0u, 0u, fixed, header, fixed + header, static_cast<uint32_t>(ADib.size() - header), uint32_t(ASourceWidth),
             uint32_t(ASourceHeight)}) // background, usage, DIB header and bits, source size
        PutDWord(body, v);
    body.insert(body.end(), ADib.begin(), ADib.end());
    return body;
}

// A 2 x 1 DIB of a red and a green pixel stretched over ADest (the top half of 100 x 100).
inline TFile BlockOfRedAndGreen(uint32_t AMode, std::array<int, 4> ADest = {0, 0, 100, 50})
{
    return StretchedBlock(AMode, ADest, RedAndGreen(), 2, 1);
}

// A DIB of one bit a pixel, black where a bit is clear and white where it is set, every byte of
// its rows AFill; without its colour table when asked.
inline TFile OneBitDib(int AWidth, int AHeight, unsigned char AFill, bool AColourTable = true)
{
    TFile dib;
    PutInfoHeader(dib, AWidth, AHeight, 1);
    if (AColourTable)
        PutBytes(dib, {0, 0, 0, 0, 255, 255, 255, 0});
    dib.resize(dib.size() + size_t(AWidth + 31) / 32 * 4 * size_t(AHeight), AFill);
    return dib;
}

// A Windows metafile record's parameters: AHead, then ABytes (of an even count) as 16-bit words.
inline std::vector<int> WithWords(std::vector<int> AHead, const TFile& ABytes)
{
    for (size_t i = 0; i + 1 < ABytes.size(); i += 2)
        AHead.push_back(ABytes[i] | ABytes[i + 1] << 8);
    return AHead;
}

inline TFile LeftBitMask()
{
    TFile mask;
    PutInfoHeader(mask, 2, 1, 1);
    PutBytes(mask, {0, 0, 0, 0, 255, 255, 255, 0, 0x80, 0, 0, 0});
    return mask;
}

// The words of a record body from the bounds on, a unit transform after AHead, then ATail, the
// source DIB and, when AMasked, the mask; AHead and ATail leave the DIBs' places to be filled in
// as offsets from the record's start, in order: source header, bits, mask header, bits.
inline TFile BlockWithMask(std::vector<int64_t> AHead, std::vector<int64_t> ATail, bool AMasked)
{
    const TFile source = RedAndGreen(), mask = LeftBitMask();
    const size_t fixed = 8 + 4 * (AHead.size() + 6 + ATail.size());
    const int64_t places[] = {int64_t(fixed), 40, int64_t(fixed + 40), 8, AMasked ? int64_t(fixed + 48) : 0, AMasked ? 48 : 0,
        AMasked ? int64_t(fixed + 48 + 40 + 8) : 0, AMasked ? 4 : 0};
    size_t place = 0;
    TFile body;
    auto put = [&](const std::vector<int64_t>& AWords) {
        for (int64_t v : AWords)
            PutDWord(body, static_cast<uint32_t>(v == -1 ? places[place++] : v));
    };
    put(AHead);
    for (float v : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f})
        PutDWord(body, Bits(v));
    put(ATail);
    body.insert(body.end(), source.begin(), source.end());
    if (AMasked)
        body.insert(body.end(), mask.begin(), mask.end());
    return body;
}

// The rectangles (left, top, right, bottom) as a region's data: its header, then the rectangles.
inline TFile RegionData(const std::vector<std::array<int, 4>>& ARects)
{
    TFile data;
    for (uint32_t v : {32u, 1u, static_cast<uint32_t>(ARects.size()), static_cast<uint32_t>(16 * ARects.size()), 0u, 0u, 100u, 100u})
        PutDWord(data, v);
    for (const auto& rect : ARects)
        for (int v : rect)
            PutDWord(data, static_cast<uint32_t>(v));
    return data;
}
