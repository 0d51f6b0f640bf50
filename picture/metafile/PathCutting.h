#pragma once
// Paths cut to the box they can show in, and filled so that no edge costs more than the rows it
// covers there. A rasteriser walks every edge whole, inside the clip or not, and walks all of a
// shape's edges again for each band of rows its cell memory holds: a few thousand edges a million
// pixels long, or a few thousand crossing every row, take minutes to fill. Cut to the box and
// filled a band at a time, the same shapes cost what the box's size and their edges allow.
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>
#include <cstdint>

// The area APath fills, as far as it lies within ABox, as closed polygons: its figures flattened
// and cut to the box (Sutherland and Hodgman's clipping). A point inside the box is wound round
// as often as before, so either fill rule fills the same pixels there.
QPainterPath CutToBox(const QPainterPath& APath, const QRectF& ABox);

// Whether a shape of AEdges edges over ARows rows is filled band by band.
bool FillsInBands(int64_t AEdges, double ARows);

// Fills ACut, polygons as CutToBox gives them, with ABrush on APainter, band by band where
// FillsInBands says; each band is cut to its whole rows, so every pixel is filled once, as the
// whole shape would fill it. AWork is what the bands may cost, in cells, by the figures' points cut
// and filled in every band (shapes of many figures that each span the whole shape pass all of them to
// every band): it is lessened by what they cost, and once it is spent nothing more is filled.
void FillInBands(QPainter& APainter, const QPainterPath& ACut, const QBrush& ABrush, int64_t& AWork);

// What rasterising APath, mapped by AToOutput, costs within ABox, in cells visited: each edge's
// reach in pixels, as far as the box spans, and a few cells more for setting it up.
int64_t EdgeWork(const QPainterPath& APath, const QTransform& AToOutput, const QRectF& ABox);
