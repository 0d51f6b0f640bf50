#pragma once
// The drawing state both metafile players keep while they play: pens, brushes, fonts, colours,
// text alignment, the mapping from logical to device units, the world transform, the saved states,
// the current position, the path being built and the clip; drawing in it within the play's budget
// (PlayBudget.h), with the objects of the file's table (ObjectTable.h). Nothing is drawn outside
// the target rectangle, and the clip is a region of whole output pixels within it, so that no
// sequence of clip records costs more than the target's size allows. Shapes are drawn in
// MetafileCanvas.cpp, text in CanvasText.cpp, images in CanvasImages.cpp, paths and the clip in
// CanvasClip.cpp.
#include <QBrush>
#include <QByteArrayView>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRegion>
#include <QTransform>
#include <array>
#include <optional>
#include <variant>
#include <vector>

#include "picture/Dib.h"
#include "picture/metafile/ObjectTable.h"
#include "picture/metafile/PlayBudget.h"
#include "picture/metafile/RasterOperations.h"
#include "picture/metafile/gdi/StockObjects.h"

class TMetafileCanvas {
public:
    enum TMapMode { MmText = 1, MmLoMetric, MmHiMetric, MmLoEnglish, MmHiEnglish, MmTwips, MmIsotropic, MmAnisotropic };
    // How a new area combines with the clip, by the numbers the formats store: the common part,
    // both, either but not both, the clip less the area, the area alone.
    enum class TClipCombine : int { And = 1, Or = 2, Xor = 3, Diff = 4, Copy = 5 };

    // ADevice maps device units onto APainter's coordinates; ADeviceDpi is the reference device's;
    // ATarget, in APainter's coordinates, is the rectangle the picture is drawn into.
    TMetafileCanvas(QPainter& APainter, const QTransform& ADevice, QSizeF ADeviceDpi, const QRectF& ATarget);

    // ---- state
    void SetMapMode(int AMode) { FState.MapMode = AMode; }
    void SetWindowOrg(QPointF AOrg) { FState.WindowOrg = AOrg; }
    void SetWindowExt(QSizeF AExt);
    void SetViewportOrg(QPointF AOrg) { FState.ViewportOrg = AOrg; }
    void SetViewportExt(QSizeF AExt);
    void OffsetWindowOrg(QPointF AOffset) { FState.WindowOrg += AOffset; }
    void OffsetViewportOrg(QPointF AOffset) { FState.ViewportOrg += AOffset; }
    void ScaleWindowExt(double AX, double AY);
    void ScaleViewportExt(double AX, double AY);
    void SetWorldTransform(const QTransform& ATransform) { FState.World = ATransform; }
    // How a transform changes the world transform, by the numbers the formats store: back to the
    // identity, applied before it, applied after it, in place of it.
    enum class TWorldChange : int { Identity = 1, Before = 2, After = 3, Set = 4 };
    void ModifyWorldTransform(const QTransform& ATransform, TWorldChange AChange);
    void SetTextColor(QColor AColour);
    void SetBkColor(QColor AColour);
    void SetBkMode(int AMode) { FState.Opaque = AMode == 2; }
    void SetPolyFillMode(int AMode) { FState.FillRule = AMode == 2 ? Qt::WindingFill : Qt::OddEvenFill; }
    void SetTextAlign(unsigned AAlign) { FState.TextAlign = AAlign; }
    void SetArcClockwise(bool AClockwise) { FState.ArcClockwise = AClockwise; }
    // How pens and brushes combine with what is there: the binary raster operations, by the
    // numbers the formats store (those this canvas draws; any other draws the colour).
    enum class TRop2 : int { Black = 1, Not = 6, XorPen = 7, MaskPen = 9, Nop = 11, CopyPen = 13, MergePen = 15, White = 16 };
    void SetRop2(int AMode) { FState.Rop2 = static_cast<TRop2>(AMode); }
    // How bitmaps are stretched: smoothly in the halftone mode, else pixel by pixel, as the
    // other modes keep whole source pixels.
    static constexpr int HalftoneStretch = 4;
    void SetStretchMode(int AMode) { FState.StretchMode = AMode; }
    // False when as many states are saved as are kept.
    bool SaveDC();
    void RestoreDC(int ARelative);

    // ---- objects
    void SetObject(size_t AIndex, TGdiObject AObject) { FObjects.Set(AIndex, std::move(AObject)); }
    // The first free index, as standard metafiles number their objects.
    size_t FreeIndex() const { return FObjects.FreeIndex(); }
    void SelectObject(uint32_t AIndex);
    void DeleteObject(uint32_t AIndex) { FObjects.Delete(AIndex); }
    void SelectPen(const TGdiObject& APen);
    const QBrush& CurrentBrush() const { return FState.Brush; }
    // The palette at AIndex (or the stock default palette) becomes the one bitmaps index; its
    // colours from AStart on can be changed, and it can be cut short or lengthened (with black).
    void SelectPalette(uint32_t AIndex) { FState.Palette = AIndex; }
    uint32_t SelectedPalette() const { return FState.Palette; }
    void SetPaletteEntries(uint32_t AIndex, size_t AStart, const std::vector<QRgb>& AColours) { FObjects.SetPaletteEntries(AIndex, AStart, AColours); }
    void ResizePalette(uint32_t AIndex, size_t ACount) { FObjects.ResizePalette(AIndex, ACount); }
    // The region at AIndex of the object table, if one is there.
    const std::vector<QRectF>* ObjectRegion(uint32_t AIndex) const
    {
        const TRegionObject* region = FObjects.Find<TRegionObject>(AIndex);
        return region ? &region->Rects : nullptr;
    }
    // The brush at AIndex of the object table, if one is there.
    std::optional<QBrush> ObjectBrush(uint32_t AIndex);

    // ---- drawing, in logical coordinates
    void MoveTo(QPointF APoint);
    void LineTo(QPointF APoint);
    void Polyline(const QPolygonF& APoints);
    void PolylineTo(const QPolygonF& APoints);
    void Polygon(const QPolygonF& APoints);
    void PolyPolygon(const std::vector<QPolygonF>& APolygons);
    void PolyBezier(const QPolygonF& APoints, bool AFromCurrent);
    void Rectangle(QRectF ABox);
    void RoundRect(QRectF ABox, QSizeF ACorner);
    void Ellipse(QRectF ABox);
    // Arc, chord or pie of the ellipse in ABox from the radial through AStart to that through AEnd.
    enum class TArc { Arc, ArcTo, Chord, Pie };
    void Arc(QRectF ABox, QPointF AStart, QPointF AEnd, TArc AKind);
    void SetPixel(QPointF APoint, QColor AColour);
    // A line from the current position to the arc's start, then the arc of the circle round
    // ACentre from AStart through ASweep degrees, counter-clockwise on the screen.
    void AngleArc(QPointF ACentre, double ARadius, double AStart, double ASweep);
    // Figures from the current position: each point's type says 6 move, 2 line or 4 curve (three
    // points), with 1 added where the figure closes.
    void PolyDraw(const QPolygonF& APoints, const std::vector<unsigned char>& ATypes);
    // Regions given as rectangles in logical units: filled, framed with strokes of AFrame, or
    // inverted.
    void FillRegion(const std::vector<QRectF>& ARects, const QBrush& ABrush);
    void FrameRegion(const std::vector<QRectF>& ARects, const QBrush& ABrush, QSizeF AFrame);
    void InvertRegion(const std::vector<QRectF>& ARects);
    // The corners' colours spread over rectangles, left to right (AVertical false) or top to
    // bottom, or over triangles, each point mixing its triangle's corners by how near it lies.
    struct TGradientVertex {
        QPointF Point;
        QColor Colour;
    };
    void GradientRects(const std::vector<TGradientVertex>& AVertices, const std::vector<std::pair<uint32_t, uint32_t>>& ARects, bool AVertical);
    // A shape filled or outlined with a brush or pen of its own, as the current raster operation
    // combines them.
    void Fill(const QPainterPath& AShape, const QBrush& ABrush) { FillArea(AShape, ABrush, FState.Rop2); }
    void Stroke(const QPainterPath& AShape, const QPen& APen);
    void GradientTriangles(const std::vector<TGradientVertex>& AVertices, const std::vector<std::array<uint32_t, 3>>& ATriangles);
    // AReference is where the text is anchored; ADx, when given, the advance of each character;
    // AClipBox clips the text, AOpaqueBox is filled with the background colour first. With
    // AGlyphIndices each unit of AText is the number of a glyph of the selected font.
    void TextOut(QPointF AReference, const QString& AText, const std::vector<double>& ADx, std::optional<QRectF> AClipBox,
        std::optional<QRectF> AOpaqueBox, bool AGlyphIndices = false);
    // 8-bit text in the code page of the selected font's character set; ADx as DecodeCharacterSet.
    QString AnsiText(QByteArrayView ABytes, std::vector<double>& ADx) const;
    // ASource of a picture stretched into ADest (logical).
    void DrawImage(QRectF ADest, const QImage& AImage, QRectF ASource);
    // A bit-block transfer: ASource of AImage onto ADest, combined with the brush and what is there
    // by the ternary raster operation of the published value ARop; those that need no source need
    // no image.
    void Blit(QRectF ADest, const QImage& AImage, QRectF ASource, uint32_t ARop);
    // A bit-block transfer through a 1-bit mask: where the mask's bit is set ASource of AImage is
    // combined by AForeground (a published value), elsewhere by the operation of index
    // ABackground; AMaskAt is the mask's pixel under the source's corner. Without a mask all is
    // combined by AForeground.
    void MaskBlit(QRectF ADest, const QImage& AImage, QRectF ASource, const QImage& AMask, QPoint AMaskAt, uint32_t AForeground,
        unsigned ABackground);
    // ASource of AImage onto the parallelogram with the corners ACorners (those of the source's
    // top left, top right and bottom left), as far as a mask placed as MaskBlit's has its bit set.
    void ParallelogramBlit(const std::array<QPointF, 3>& ACorners, const QImage& AImage, QRectF ASource, const QImage& AMask, QPoint AMaskAt);
    // ASource of AImage onto ADest, with the opacity AConstantAlpha (0 to 255), through the
    // image's own alpha where AOwnAlpha says it has one.
    void AlphaBlit(QRectF ADest, QImage AImage, QRectF ASource, int AConstantAlpha, bool AOwnAlpha);
    // ASource of AImage onto ADest, its pixels of colour ATransparent left out.
    void TransparentBlit(QRectF ADest, const QImage& AImage, QRectF ASource, QColor ATransparent);
    // A source rectangle whose rows count from the bottom, as those of a bottom-up bitmap do, as
    // rows of AImage.
    static QRectF FromBottom(QRectF ASource, const QImage& AImage)
    {
        return QRectF(ASource.left(), AImage.height() - ASource.top() - ASource.height(), ASource.width(), ASource.height());
    }
    // A bitmap held in a record, decoded within what is left of the play's budget for bitmaps; a
    // null image beyond it. With APaletteIndices its colour table indexes the selected palette.
    QImage Bitmap(TDibSource ASource, bool APaletteIndices = false);
    // Whether a bitmap of AWidth × AHeight pixels of ABytesPerPixel each while it is decoded fits
    // what is left of that budget; it is taken from it when it does.
    bool TakeBitmapPixels(int64_t AWidth, int64_t AHeight, int64_t ABytesPerPixel = sizeof(QRgb))
    {
        return FBudget.TakeBitmapPixels(AWidth, AHeight, ABytesPerPixel);
    }
    // A JPEG file held in a record, decoded within what is left of that budget and of the draw
    // work, which the blocks its scans visit are taken from; a null image beyond them.
    QImage Jpeg(const unsigned char* AData, size_t ASize);
    void FillRect(QRectF ABox, const QBrush& ABrush);

    // ---- paths and clipping
    void BeginPath();
    void EndPath() { FInPath = false; }
    void AbortPath();
    void CloseFigure();
    void FillPath() { DrawPath(false, true); }
    void StrokePath() { DrawPath(true, false); }
    void StrokeAndFillPath() { DrawPath(true, true); }
    // Mode 1 and, 2 or, 3 xor, 4 diff, 5 copy.
    void SelectClipPath(TClipCombine AMode);
    // The area of APath (logical) combined with the clip, as SelectClipPath combines.
    void ClipToPath(QPainterPath APath, TClipCombine AMode);
    void IntersectClipRect(QRectF ABox);
    void ExcludeClipRect(QRectF ABox);
    // A region's rectangles in device units; none resets the clip.
    void SelectClipRegion(std::optional<std::vector<QRectF>> ADeviceRects, TClipCombine AMode);
    void OffsetClipRegion(QPointF AOffset);
    // Where drawing may land now, in output pixels.
    const QRegion& ClipRegion() const { return FState.Clip ? *FState.Clip : FLimit; }

    QTransform LogicalToDevice() const;
    // The mapping from world units (logical units after the world transform) to device units.
    QTransform PageToDevice() const;

    // ---- the play's work
    TPlayWork Work() const { return FBudget.Work(); }
    // Whether the play has spent its clip, edge or draw work: it draws nothing more.
    bool WorkExhausted() const { return FBudget.Exhausted(); }
    // Counts building the outlines of AGlyphs glyphs, to be filled as a shape: false when that
    // leaves nothing to spend.
    bool SpendGlyphOutlines(int64_t AGlyphs) { return FBudget.SpendGlyphOutlines(AGlyphs); }

private:
    struct TState {
        QPen Pen {Qt::black, 0};
        bool NullPen = false;
        QBrush Brush {Qt::white};
        QImage MonoPattern; // the selected brush's, when it is a TMonoBrush
        TLogFont Font;
        QColor TextColour {Qt::black};
        QColor BkColour {Qt::white};
        bool Opaque = true;
        Qt::FillRule FillRule = Qt::OddEvenFill;
        unsigned TextAlign = 0;
        bool ArcClockwise = false;
        TRop2 Rop2 = TRop2::CopyPen;
        int StretchMode = 1; // black on white
        uint32_t Palette = gdi::IndexOf(gdi::TStockObject::DefaultPalette);

        int MapMode = MmText;
        QPointF WindowOrg {0, 0}, ViewportOrg {0, 0};
        QSizeF WindowExt {1, 1}, ViewportExt {1, 1};
        QTransform World;
        QPointF Current;
        std::optional<QRegion> Clip; // output pixels, within FLimit; none is all of FLimit
    };

    // Logical units to output pixels; none when the mapping is degenerate or not finite.
    std::optional<QTransform> LogicalToOutput() const;
    // The painter's transform and clip for drawing in logical units, for one drawing also within
    // AAlsoWithin (logical); false when nothing can be drawn for the mapping.
    bool Apply(std::optional<QRectF> AAlsoWithin = std::nullopt);
    // The pixels whose centres lie in the area (output units), within FLimit.
    QRegion RegionOf(const QPainterPath& AOutputArea);
    QRegion RegionOfRect(const QRectF& ABox, const QTransform& AToOutput);
    void Combine(const QRegion& AArea, TClipCombine AMode);
    // The pixels of AOutputBounds within the clip's box.
    int64_t PixelsWithinClip(const QRectF& AOutputBounds) const;
    // What filling a pixel with ABrush costs, and setting the brush up for one fill.
    int64_t PixelCost(const QBrush& ABrush) const;
    static int64_t BrushSetUp(const QBrush& ABrush);
    // The part of ABox (in the units AToOutput maps to output pixels) that can show within the
    // clip.
    QRectF VisiblePart(const QRectF& ABox, const QTransform& AToOutput) const;
    // Whether the gaps of ABrush, a hatch, are filled with the background colour first, as they are
    // in the opaque background mode.
    bool HatchGapsFilled(const QBrush& ABrush) const;
    // Fills ABox (in the units of the painter's transform) with ABrush as far as it can show.
    void FillVisible(const QRectF& ABox, const QBrush& ABrush);
    // Draws ASource of AImage stretched onto ADest (in the units of the painter's transform), as far
    // as it can show: whole source pixels, and one more round them for smoothing, so every pixel
    // shown is what drawing the whole would give.
    void DrawVisibleImage(const QRectF& ADest, const QImage& AImage, const QRectF& ASource);
    void DrawShape(const QPainterPath& APath, bool AStroke, bool AFill);
    // The clip's bounds in output pixels, a pixel wider all round.
    QRectF ClipBox() const;
    // Fills APath (logical) with ABrush, cut to the clip's box first where it reaches beyond or
    // has edges enough to be filled in bands.
    void FillWithinClip(const QPainterPath& APath, const QBrush& ABrush, const QTransform& AToOutput);
    // Fills ACut, cut to the clip's box, in bands, their work taken from the edge work.
    void FillInTiles(QPainter& APainter, const QPainterPath& ACut, const QBrush& ABrush);
    void DrawPath(bool AStroke, bool AFill);
    QPen EffectivePen() const;
    // A TMonoBrush's pattern in the text and background colours; its pixels are counted as drawn.
    QBrush MonoBrush(const QImage& APattern);
    // Sets the painter for the binary raster operation: false when it leaves everything as is.
    // ABrush and APen receive black or white where the operation asks for them.
    bool ApplyRop2(QBrush* ABrush, QPen* APen);
    // Fills AArea with ABrush and the raster operation, without outline, outside any path.
    void FillArea(const QPainterPath& AArea, const QBrush& ABrush, TRop2 ARop2);
    // Draws AShape at once, even within a path bracket, in the state AState; the canvas's own
    // state is as it was afterwards.
    void DrawAside(const QPainterPath& AShape, const TState& AState, bool AStroke, bool AFill);
    // The grey mask over APart of a source whose rectangle ASource has the mask's pixel AMaskAt
    // under its corner; clear beyond the mask.
    static QImage PlacedMask(const QRect& APart, QRectF ASource, const QImage& AMask, QPoint AMaskAt);
    // The whole pixels of ASource of AImage onto ADest, combined by the operations of the indices
    // (the background one where AMask, when given, is clear).
    void CombinedBlit(QRectF ADest, const QImage& AImage, QRectF ASource, unsigned AForeground, unsigned ABackground, const QImage& AMask,
        QPoint AMaskAt);
    // The two images of a combination drawn, ASource of each onto ADest.
    void DrawCombined(const QRectF& ADest, const TRopImages& AImages, const QRectF& ASource);
    // The text's steps: the selected font at the mapping's scale, and where a run of AWidth
    // starts from the reference point, as the text alignment asks.
    QFont TextFont(double AScaleX, double AScaleY) const;
    // Output pixels from the text's own frame at AReference: its x axis along the baseline, its y
    // axis down the glyphs, both a pixel long; AScale receives the output pixels a logical unit
    // makes along each.
    QTransform TextFrame(const QTransform& AToOutput, QPointF AReference, QSizeF& AScale) const;
    QPointF TextStart(double AWidth, const QFontMetricsF& AMetrics) const;
    QSizeF MetricScale() const; // device units per logical unit in the fixed mapping modes

    QPainter& FPainter;
    QTransform FDevice; // device units to output pixels
    QSizeF FDeviceDpi;
    QRegion FLimit;            // the target within what the painter may show, in output pixels
    bool FClipApplied = false; // whether the painter holds the state's clip
    TPlayBudget FBudget {0};
    TState FState;
    std::vector<TState> FSaved;
    TObjectTable FObjects;
    bool FInPath = false;
    QPainterPath FPath; // logical units
};
