#pragma once
// Crafted metafiles of each kind of drawing work a play has to count: a few records repeated as
// often as asked, over a picture the size of the view. Small counts for tests and fuzzing seeds,
// large ones for the hostile-input benchmark.
#include <QRect>
#include <QTransform>
#include <functional>

#include "MetafileWriters.h"

constexpr int HostileWidth = 600, HostileHeight = 200;

namespace hostile {

// Binary raster operations by their published values.
constexpr uint32_t Blackness = 0x00000042, PatCopy = 0x00F00021, SrcCopy = 0x00CC0020;
constexpr uint32_t HatchedBrushStyle = 2, DiagonalCrossHatch = 5, HalftoneStretch = 4;

// A picture of the view's size whose world transform is turned by ADegrees, with a hatched brush.
inline TEmfWriter Picture(double ADegrees = 0)
{
    TEmfWriter writer(HostileWidth, HostileHeight);
    if (ADegrees != 0) {
        QTransform turn;
        turn.rotate(ADegrees);
        writer.Record(35, {Bits(float(turn.m11())), Bits(float(turn.m12())), Bits(float(turn.m21())), Bits(float(turn.m22())), 0, 0});
    }
    writer.Record(39, {1, HatchedBrushStyle, ColourRef(QColor(0, 0, 255)), DiagonalCrossHatch}).Record(37, {1});
    return writer;
}

// ACount bit-block transfers of ARop without a source over AWidth x the picture's height.
inline TFile Blits(int ACount, uint32_t ARop, double ADegrees = 0, int64_t AWidth = HostileWidth)
{
    TEmfWriter writer = Picture(ADegrees);
    for (int i = 0; i < ACount; ++i) // bounds, destination, operation, source, its transform, colour, usage, no DIB
        writer.Record(76, {0, 0, HostileWidth, HostileHeight, 0, 0, AWidth, HostileHeight, ARop, 0, 0, Bits(1), 0, 0, Bits(1), 0, 0, 0, 0, 0, 0, 0, 0});
    return writer.Finished();
}

// ACount stretches of a 2 x 1 bitmap over AWidth x the picture's height, smoothed.
inline TFile StretchedBitmaps(int ACount, double ADegrees = 0, int64_t AWidth = HostileWidth)
{
    TEmfWriter writer = Picture(ADegrees);
    writer.Record(21, {HalftoneStretch});
    // bounds, destination, source, DIB header and bits, usage, operation, destination size
    const TFile body = Body({0, 0, HostileWidth, HostileHeight, 0, 0, 0, 0, 2, 1, 80, 40, 120, 8, 0, SrcCopy, AWidth, HostileHeight}, RedAndGreen());
    for (int i = 0; i < ACount; ++i)
        writer.Raw(81, body);
    return writer.Finished();
}

// ACount half-transparent blends of a 2 x 1 bitmap over AWidth x the picture's height.
inline TFile AlphaBlends(int ACount, double ADegrees = 0, int AWidth = HostileWidth)
{
    TEmfWriter writer = Picture(ADegrees);
    const TFile body = BlockOfRedAndGreen(0x00800000, {0, 0, AWidth, HostileHeight}); // a constant alpha of one half
    for (int i = 0; i < ACount; ++i)
        writer.Raw(114, body);
    return writer.Finished();
}

// ACount texts of one character, or of none when AEmpty, whose box, the picture's or ABox, is
// filled first; clipped to it when AClipped.
inline TFile TextBoxes(int ACount, double ADegrees = 0, QRect ABox = QRect(0, 0, HostileWidth, HostileHeight), bool AClipped = false,
    bool AEmpty = false)
{
    constexpr uint32_t Opaque = 0x02, Clipped = 0x04;
    TEmfWriter writer = Picture(ADegrees);
    // bounds, graphics mode, scales; reference, count, offset, options, box, no advances; the text
    TFile body = Body({0, 0, HostileWidth, HostileHeight, 1, 0, 0, 10, 20, AEmpty ? 0 : 1, 76, Opaque | (AClipped ? Clipped : 0), ABox.left(),
        ABox.top(), ABox.left() + ABox.width(), ABox.top() + ABox.height(), 0});
    if (!AEmpty)
        PutDWord(body, 'W');
    for (int i = 0; i < ACount; ++i)
        writer.Raw(84, body);
    return writer.Finished();
}

// ACount records of text of a font AEm pixels high, each of ACharacters characters, at the same
// place.
inline TFile StackedGlyphs(int ACount, int AEm, int ACharacters)
{
    TEmfWriter writer = Picture();
    writer.Raw(82, FontRecord(-AEm, 0)).Record(37, {3}).Record(24, {0});
    TFile text;
    for (int i = 0; i < ACharacters; ++i)
        PutWord(text, 'W');
    text.resize((text.size() + 3) / 4 * 4, 0);
    const TFile body = Body({0, 0, HostileWidth, HostileHeight, 1, 0, 0, 10, 20, ACharacters, 76, 0, 0, 0, 0, 0, 0}, text);
    for (int i = 0; i < ACount; ++i)
        writer.Raw(84, body);
    return writer.Finished();
}

// A region of ARects rectangles, one-pixel ones in rows over the picture or, when ASpanning, each
// reaching beyond all of it, filled (71), framed (72) or inverted (74) ACount times.
inline TFile Regions(int ACount, int ARects, uint32_t AType, bool ASpanning = false)
{
    std::vector<std::array<int, 4>> rects;
    for (int i = 0; i < ARects; ++i) {
        const int x = 2 * (i % (HostileWidth / 2)), y = 2 * (i / (HostileWidth / 2) % (HostileHeight / 2));
        rects.push_back(ASpanning ? std::array<int, 4> {-1 - i, -1 - i, HostileWidth + i, HostileHeight + i} : std::array<int, 4> {x, y, x + 1, y + 1});
    }
    const TFile region = RegionData(rects);
    const uint32_t size = static_cast<uint32_t>(region.size());
    const TFile body = AType == 74 ? Body({0, 0, HostileWidth, HostileHeight, size}, region)
        : AType == 72              ? Body({0, 0, HostileWidth, HostileHeight, size, 1, 2, 2}, region)
                                   : Body({0, 0, HostileWidth, HostileHeight, size, 1}, region);
    TEmfWriter writer = Picture();
    for (int i = 0; i < ACount; ++i)
        writer.Raw(AType, body);
    return writer.Finished();
}

// A gradient fill of ARects rectangles across the picture, every second one beyond it, ACount times.
inline TFile GradientRectangles(int ACount, int ARects)
{
    TFile body = Body({0, 0, HostileWidth, HostileHeight, 2 * ARects, ARects, 0});
    for (int i = 0; i < ARects; ++i) {
        const int x = i % 2 ? -100000 : 0;
        for (int v : {x, 0, 0xFF00, 0}) // a corner, red, green; blue, alpha
            PutDWord(body, static_cast<uint32_t>(v));
        for (int v : {x + HostileWidth, HostileHeight, 0, 0xFF00})
            PutDWord(body, static_cast<uint32_t>(v));
    }
    for (int i = 0; i < ARects; ++i) {
        PutDWord(body, static_cast<uint32_t>(2 * i));
        PutDWord(body, static_cast<uint32_t>(2 * i + 1));
    }
    TEmfWriter writer = Picture();
    for (int i = 0; i < ACount; ++i)
        writer.Raw(118, body);
    return writer.Finished();
}

// ACount texts clipped to boxes under a world transform turned by a third of a right angle.
inline TFile TurnedClippedTexts(int ACount)
{
    return TextBoxes(ACount, 30, QRect(0, 0, HostileWidth, HostileHeight), true);
}

// ACount texts of no character whose boxes, filled, cover the view many times over under a world
// transform turned by a third of a right angle.
inline TFile TurnedEmptyTextBoxes(int ACount)
{
    constexpr int Reach = 3000000;
    return TextBoxes(ACount, 30, QRect(-Reach, -Reach, 2 * Reach, 2 * Reach), false, true);
}

// ACount stretches of a one-bit bitmap of the view's size over it by a ternary raster operation
// of source, brush and destination, whose every pixel is combined before it is drawn.
inline TFile CombinedBitmaps(int ACount)
{
    constexpr uint32_t SourcePaintsBrush = 0x00E20746;
    TEmfWriter writer = Picture();
    const TFile dib = OneBitDib(HostileWidth, HostileHeight, 0x55);
    // bounds, destination, source, DIB header and bits, usage, operation, destination size
    const TFile body = Body({0, 0, HostileWidth, HostileHeight, 0, 0, 0, 0, HostileWidth, HostileHeight, 80, 48, 128, int64_t(dib.size() - 48), 0,
                                SourcePaintsBrush, HostileWidth, HostileHeight},
        dib);
    for (int i = 0; i < ACount; ++i)
        writer.Raw(81, body);
    return writer.Finished();
}

// A monochrome brush of 1024 x 1024 pixels selected, then ACount changes of the text colour, each
// of which paints its pattern anew.
inline TFile RecolouredMonoBrushes(int ACount)
{
    constexpr int Side = 1024;
    TEmfWriter writer = Picture();
    const TFile dib = OneBitDib(Side, Side, 0x0F);
    writer.Raw(93, Body({2, 0, 32, 48, 80, Side / 8 * Side}, dib)).Record(37, {2});
    for (int i = 0; i < ACount; ++i)
        writer.Record(24, {i & 0xFFFFFF});
    return writer.Finished();
}

// ACount mask blocks of the two pixels onto 16 x 1, their mask's origin at AMaskX and the
// source's at ASourceX: where the mask has no bit, nothing is drawn.
inline TFile MaskBlocksAt(int ACount, int64_t AMaskX, int64_t ASourceX)
{
    // bounds, destination, operations, source; then background, usage, source DIB, mask position,
    // usage and DIB (-1 marks the DIBs' places)
    const TFile body = BlockWithMask({0, 0, 100, 100, 0, 0, 16, 1, 0xCCAA0020, ASourceX, 0}, {0, 0, -1, -1, -1, -1, AMaskX, 0, 0, -1, -1, -1, -1}, true);
    TEmfWriter writer = Picture();
    for (int i = 0; i < ACount; ++i)
        writer.Raw(62, body);
    return writer.Finished();
}

// EMF+ records in a file of the view's size.
inline TFile EmfPlusPicture(const TEmfPlusWriter& ARecords);

// ACount EMF+ image objects, each held as the file AFile, each drawn over the picture once.
inline TFile EmfPlusFileImages(const TFile& AFile, int ACount)
{
    TFile image;
    for (uint32_t v : {0xDBC01002u, 1u, 0u, 0u, 0u, 0x0026200Au, 1u}) // a bitmap held as a file
        PutDWord(image, v);
    image.insert(image.end(), AFile.begin(), AFile.end());
    TEmfPlusWriter records;
    for (int i = 0; i < ACount; ++i)
        records.Raw(0x4008, 0x0500 | unsigned(i % 256), image)
            .Record(0x401A, unsigned(i % 256), {0xFFFFFFFFu, 2, 0, 0, Bits(16), Bits(16), 0, 0, Bits(HostileWidth), Bits(HostileHeight)});
    return EmfPlusPicture(records);
}

inline TFile EmfPlusPicture(const TEmfPlusWriter& ARecords)
{
    return TEmfWriter(HostileWidth, HostileHeight).Raw(70, ARecords.Comment()).Finished();
}

// A linear gradient brush of AStops preset colours, filling the picture ACount times.
inline TFile EmfPlusGradientStops(int ACount, int AStops)
{
    constexpr uint32_t LinearGradient = 4, PresetColours = 0x04;
    TFile brush;
    for (uint32_t v : {0xDBC01002u, LinearGradient, PresetColours, 0u, 0u, 0u, Bits(HostileWidth), Bits(HostileHeight), 0xFFFF0000u, 0xFF0000FFu, 0u,
             0u, uint32_t(AStops)})
        PutDWord(brush, v);
    for (int i = 0; i < AStops; ++i)
        PutDWord(brush, Bits(float(i % 97) / 97)); // positions, out of order
    for (int i = 0; i < AStops; ++i)
        PutDWord(brush, 0xFF000000u | uint32_t(i * 2654435761u >> 8));
    TEmfPlusWriter records;
    records.Raw(0x4008, 0x0100, brush); // brush object 0
    for (int i = 0; i < ACount; ++i)
        records.Record(0x400A, 0, {0, 1, 0, 0, Bits(HostileWidth), Bits(HostileHeight)});
    return EmfPlusPicture(records);
}

// A string of AWords words, word-wrapped in a box as wide as the picture, drawn ACount times.
inline TFile EmfPlusWrappedStrings(int ACount, int AWords)
{
    TFile font;
    for (uint32_t v : {0xDBC01002u, Bits(12), 2u, 0u, 0u, 11u}) // version, em size, unit (pixels), style, reserved, face length
        PutDWord(font, v);
    for (char16_t c : std::u16string_view(u"DejaVu Sans"))
        PutWord(font, c);
    TFile text;
    for (uint32_t v : {0xFF000000u, 0xFFFFFFFFu, uint32_t(AWords * 3), 0u, 0u, Bits(HostileWidth), Bits(HostileHeight)})
        PutDWord(text, v);
    for (int i = 0; i < AWords; ++i)
        for (char16_t c : std::u16string_view(u"ab "))
            PutWord(text, c);
    TEmfPlusWriter records;
    records.Raw(0x4008, 0x0600, font); // font object 0
    for (int i = 0; i < ACount; ++i)
        records.Raw(0x401C, 0x8000, text); // the brush a colour
    return EmfPlusPicture(records);
}

// An EMF+ image of a 2 x 1 bitmap drawn over AWidth x the picture's height ACount times, under a
// world transform turned by ADegrees.
inline TFile EmfPlusImages(int ACount, double ADegrees = 0, float AWidth = HostileWidth)
{
    TFile image;
    for (uint32_t v : {0xDBC01002u, 1u, 2u, 1u, 8u, 0x0026200Au, 0u}) // a bitmap 2 x 1, stride 8, 32 bits ARGB, as pixels
        PutDWord(image, v);
    for (uint32_t v : {0xFFFF0000u, 0xFF00FF00u})
        PutDWord(image, v);
    TEmfPlusWriter records;
    records.Raw(0x4008, 0x0500, image); // image object 0
    if (ADegrees != 0)
        records.Record(0x402F, 0, {Bits(float(ADegrees))});
    for (int i = 0; i < ACount; ++i) // attributes, unit, source, destination
        records.Record(0x401A, 0, {0xFFFFFFFFu, 2, 0, 0, Bits(2), Bits(1), 0, 0, Bits(AWidth), Bits(HostileHeight)});
    return EmfPlusPicture(records);
}

// An EMF+ image held as the file AFile (PNG, JPEG, GIF, TIFF or any other), drawn over the
// picture ACount times.
inline TFile EmfPlusFileImage(const TFile& AFile, int ACount)
{
    TFile image;
    for (uint32_t v : {0xDBC01002u, 1u, 0u, 0u, 0u, 0x0026200Au, 1u}) // a bitmap held as a file
        PutDWord(image, v);
    image.insert(image.end(), AFile.begin(), AFile.end());
    TEmfPlusWriter records;
    records.Raw(0x4008, 0x0500, image);
    for (int i = 0; i < ACount; ++i)
        records.Record(0x401A, 0, {0xFFFFFFFFu, 2, 0, 0, Bits(16), Bits(16), 0, 0, Bits(HostileWidth), Bits(HostileHeight)});
    return EmfPlusPicture(records);
}

// Each kind, by name, as made for ACount records.
struct TKind {
    const char* Name;
    std::function<TFile(int ACount)> Make;
};

inline const std::vector<TKind>& Kinds()
{
    static const std::vector<TKind> kinds = {
        {"blackness blits", [](int N) { return Blits(N, Blackness); }},
        {"pattern blits", [](int N) { return Blits(N, PatCopy); }},
        {"ternary pattern blits", [](int N) { return Blits(N, 0x005A0049); }},
        {"turned wide ternary pattern blits", [](int N) { return Blits(N, 0x005A0049, 30, 6000000); }},
        {"combined one-bit bitmaps", [](int N) { return CombinedBitmaps(N); }},
        {"recoloured monochrome brushes", [](int N) { return RecolouredMonoBrushes(N); }},
        {"turned wide pattern blits", [](int N) { return Blits(N, PatCopy, 30, 6000000); }},
        {"stretched bitmaps", [](int N) { return StretchedBitmaps(N); }},
        {"turned wide stretched bitmaps", [](int N) { return StretchedBitmaps(N, 30, 6000000); }},
        {"alpha blends", [](int N) { return AlphaBlends(N); }},
        {"turned wide alpha blends", [](int N) { return AlphaBlends(N, 30, 6000000); }},
        {"opaque text boxes", [](int N) { return TextBoxes(N); }},
        {"turned wide opaque text boxes", [](int N) { return TextBoxes(N, 30, QRect(0, 0, 6000000, HostileHeight)); }},
        {"turned clipped texts", [](int N) { return TurnedClippedTexts(N); }},
        {"turned empty opaque text boxes", [](int N) { return TurnedEmptyTextBoxes(N); }},
        {"stacked huge glyphs", [](int N) { return StackedGlyphs(N, 4000, 1); }},
        {"glyph runs", [](int N) { return StackedGlyphs(N, 200, 200); }},
        {"filled regions", [](int N) { return Regions(N, 3000, 71); }},
        {"framed regions", [](int N) { return Regions(N, 3000, 72); }},
        {"inverted regions", [](int N) { return Regions(N, 3000, 74); }},
        {"framed regions of spanning rectangles", [](int N) { return Regions(N, 100, 72, true); }},
        {"gradient rectangles", [](int N) { return GradientRectangles(N, 200); }},
        {"mask blocks at the edge of the range", [](int N) { return MaskBlocksAt(N, 2147483647, -8); }},
        {"EMF+ gradient stops", [](int N) { return EmfPlusGradientStops(N, 5000); }},
        {"EMF+ wrapped strings", [](int N) { return EmfPlusWrappedStrings(N, 1000); }},
        {"EMF+ images", [](int N) { return EmfPlusImages(N); }},
        {"EMF+ turned wide images", [](int N) { return EmfPlusImages(N, 30, 6e6f); }},
    };
    return kinds;
}

} // namespace hostile
