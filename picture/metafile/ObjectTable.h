#pragma once
// The objects a GDI metafile makes, and the table of them that records select and delete by
// number: pens, brushes, fonts, palettes and regions.
#include <QBrush>
#include <QImage>
#include <QPen>
#include <QRectF>
#include <QRgb>
#include <QString>
#include <cstdint>
#include <set>
#include <variant>
#include <vector>

struct TLogFont {
    int Height = -12;
    int Width = 0;      // the average character width, 0 for the font's own
    int Escapement = 0; // tenths of a degree
    int Weight = 400;
    bool Italic = false, Underline = false, StrikeOut = false;
    unsigned CharSet = 1; // the default set
    QString Face;
};

struct TNullPen {};
// A logical palette: the colours of bitmaps whose colour tables index it.
struct TPalette {
    std::vector<QRgb> Colours;
};
// A region, as rectangles in logical units.
struct TRegionObject {
    std::vector<QRectF> Rects;
};
// A pattern brush of one bit a pixel: it paints in the text colour where its bit is clear (black
// here) and in the background colour where it is set (white), as those colours are when it paints.
struct TMonoBrush {
    QImage Pattern;
};
// Pattern bitmaps and the like: they take a place in the object table but change no drawing.
struct TOtherObject {};
using TGdiObject = std::variant<std::monostate, QPen, TNullPen, QBrush, TMonoBrush, TLogFont, TPalette, TRegionObject, TOtherObject>;

class TObjectTable {
public:
    // Puts AObject at AIndex (of at most 65536 slots), in place of what was there.
    void Set(size_t AIndex, TGdiObject AObject);
    // The first free index, as standard metafiles number their objects.
    size_t FreeIndex() const;
    void Delete(uint32_t AIndex);
    // The object at AIndex of a kind, if one of that kind is there.
    template <typename T>
    const T* Find(uint32_t AIndex) const
    {
        return AIndex < FObjects.size() ? std::get_if<T>(&FObjects[AIndex]) : nullptr;
    }
    // What is at AIndex; nothing (an empty object) beyond the table.
    const TGdiObject& At(uint32_t AIndex) const;

    // The palette at AIndex, if one is there: its colours from AStart on changed, or cut short or
    // lengthened (with black), within a bound on what all palettes of the table may gain so.
    void SetPaletteEntries(uint32_t AIndex, size_t AStart, const std::vector<QRgb>& AColours);
    void ResizePalette(uint32_t AIndex, size_t ACount);

private:
    std::vector<TGdiObject> FObjects;
    std::set<size_t> FFree;    // the empty slots, so that the first is found at once
    size_t FPaletteGrowth = 0; // the colours palettes have gained by resizing
};
