#pragma once
// Ternary raster operations: how a bit-block transfer combines the bits of the source, of the
// brush (the pattern) and of the destination. An operation's index, the third byte of its
// published 32-bit value, is its truth table: its bit number 4p + 2s + d is the result for the
// pattern bit p, the source bit s and the destination bit d.
#include <QImage>
#include <cstdint>

// The index of the operation of the published value ARop.
constexpr unsigned RopIndex(uint32_t ARop)
{
    return ARop >> 16 & 0xFF;
}

// Indices the painter draws directly.
namespace rop {
constexpr unsigned Source = 0xCC, SourceAnd = 0x88, SourceOr = 0xEE, SourceXor = 0x66, Pattern = 0xF0, Destination = 0xAA;
}

// Whether the result of the operation AIndex depends on the source's bits.
bool RopUsesSource(unsigned AIndex);

// An operation with a solid pattern over an image, as two images whose raster combinations give
// it exactly: the result is Give ^ (Destination & Keep), bit by bit.
struct TRopImages {
    QImage Give, Keep;
    bool KeepsNothing = true; // Keep is clear everywhere: Give is the result
    bool KeepsAll = true;     // Keep is set everywhere: only the exclusive-or is left
    bool GivesNothing = true; // Give is clear everywhere
};

// The colours of ASource (its alpha ignored) combined with the pattern colour APattern by the
// operation AForeground, or by ABackground where AMask (of ASource's size, grey) is dark.
TRopImages CombineByRop(const QImage& ASource, unsigned AForeground, unsigned ABackground, QRgb APattern, const QImage& AMask = QImage());
