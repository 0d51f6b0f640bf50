/*
 * Plays the two WMF text records. Both decode the record's single-byte text through the canvas's
 * AnsiText and pass it to TextOut with a reference point; the extended record also passes advances
 * and the boxes its options ask for.
 */
#include "picture/metafile/wmf/WmfHandlers.h"

#include <optional>
#include <vector>

#include "picture/metafile/gdi/Text.h"

namespace wmf {

// Text: count, the bytes padded to a word, then y, x.
void PlayTextOut(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    const size_t count = AP.U(0);
    // The text is padded to whole words: 5 bytes take 3 words, so y and x follow at parameter 4.
    const size_t words = (count + 1) / 2;
    // A record too short for its text is skipped, unless its count is zero.
    if (2 + 2 * words > AP.Bytes() && count > 0)
        return;
    std::vector<double> noAdvances;
    ACanvas.TextOut(AP.YX(1 + words), ACanvas.AnsiText(Bytes(AP.At(2), count), noAdvances), {}, std::nullopt, std::nullopt);
}

// Extended text: y, x, count, options, [box], text, [advances].
void PlayExtTextOut(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    const QPointF reference = AP.YX(0);
    const size_t count = AP.U(2);
    const unsigned options = AP.U(3);
    size_t index = 4;
    std::optional<QRectF> box;
    if (options & (gdi::TextOpaque | gdi::TextClipped)) {
        // The box is present only with the opaque or clipped option, read left, top, right,
        // bottom, and moves the text from parameter 4 to 8.
        box = QRectF(QPointF(AP.I(4), AP.I(5)), QPointF(AP.I(6), AP.I(7)));
        index = 8;
    }
    if (2 * index + count > AP.Bytes())
        return;
    std::vector<double> dx;
    // The advances follow the padded text, one signed word per character.
    const size_t dxIndex = index + (count + 1) / 2;
    for (size_t i = 0; i < count && dxIndex + i < AP.Count(); ++i)
        dx.push_back(AP.I(dxIndex + i));
    // An incomplete list is dropped entirely rather than used in part.
    if (dx.size() != count)
        dx.clear();
    const QString text = ACanvas.AnsiText(Bytes(AP.At(2 * index), count), dx);
    // The box clips only with TextClipped and is filled only with TextOpaque.
    ACanvas.TextOut(reference, text, dx, options & gdi::TextClipped ? box : std::nullopt, options & gdi::TextOpaque ? box : std::nullopt);
}

} // namespace wmf
