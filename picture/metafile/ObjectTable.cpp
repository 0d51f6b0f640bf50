/*
 * Keeps a metafile's GDI objects in numbered slots, with the empty slots held in an ordered set so
 * that FreeIndex gives the lowest one at once. Set lengthens the table as needed and marks any
 * slots it skips as free. Delete empties a slot and frees it. Palette edits touch only palettes
 * already in the table, and what resizes add is summed over all of them against one bound.
 */
#include "picture/metafile/ObjectTable.h"

#include <algorithm>

#include "picture/metafile/gdi/Palettes.h"

namespace {

// Object numbers are 16-bit.
constexpr size_t MaxObjects = 65536;
// Colours palettes may gain by being resized, all together in one play.
constexpr size_t MaxPaletteGrowth = size_t(1) << 20;

} // namespace

void TObjectTable::Set(size_t AIndex, TGdiObject AObject)
{
    if (AIndex >= MaxObjects)
        return;
    // Skipped slots become free: with 2 slots, Set(5) frees 2, 3 and 4.
    for (size_t i = FObjects.size(); i < AIndex; ++i)
        FFree.insert(FFree.end(), i);
    if (AIndex >= FObjects.size())
        FObjects.resize(AIndex + 1);
    // AIndex may have been freed earlier, by Delete or by this loop.
    FFree.erase(AIndex);
    FObjects[AIndex] = std::move(AObject);
}

size_t TObjectTable::FreeIndex() const
{
    return FFree.empty() ? FObjects.size() : *FFree.begin();
}

void TObjectTable::Delete(uint32_t AIndex)
{
    if (AIndex < FObjects.size()) {
        FObjects[AIndex] = std::monostate {};
        FFree.insert(AIndex);
    }
}

const TGdiObject& TObjectTable::At(uint32_t AIndex) const
{
    // A static empty object lets an out-of-range lookup still return a reference.
    static const TGdiObject none;
    return AIndex < FObjects.size() ? FObjects[AIndex] : none;
}

void TObjectTable::SetPaletteEntries(uint32_t AIndex, size_t AStart, const std::vector<QRgb>& AColours)
{
    if (AIndex >= FObjects.size())
        return;
    // Colours past the palette's end are dropped; the palette is not grown here.
    if (auto* palette = std::get_if<TPalette>(&FObjects[AIndex]))
        for (size_t i = 0; i < AColours.size() && AStart + i < palette->Colours.size(); ++i)
            palette->Colours[AStart + i] = AColours[i];
}

void TObjectTable::ResizePalette(uint32_t AIndex, size_t ACount)
{
    auto* palette = AIndex < FObjects.size() ? std::get_if<TPalette>(&FObjects[AIndex]) : nullptr;
    if (!palette)
        return;
    const size_t count = std::min<size_t>(ACount, gdi::MaxPaletteEntries);
    if (count > palette->Colours.size()) { // colours no record holds: a bound on them all
        FPaletteGrowth += count - palette->Colours.size();
        // The growth stays counted when refused, so every later growing resize is refused too.
        if (FPaletteGrowth > MaxPaletteGrowth)
            return;
    }
    palette->Colours.resize(count, qRgb(0, 0, 0));
}
