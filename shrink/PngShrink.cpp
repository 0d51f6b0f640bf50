// PNG made smaller by trials: each exact layout of the pixels with each way of choosing the rows'
// filters, ranked by zlib's quick deflating, and the best deflated at its best. The result is
// read back and compared with the original's pixels before it is given.
#include <optional>

#include "shrink/PngAncillary.h"
#include "shrink/PngColourType.h"
#include "shrink/PngDeflate.h"
#include "shrink/PngFilters.h"
#include "shrink/PngWriter.h"
#include "shrink/SamePixels.h"
#include "shrink/Shrink.h"
#include "translations/Translated.h"

namespace {

// Beyond a megabyte a picture is deflated by zlib alone: zopfli would take many seconds.
constexpr size_t ZopfliBytes = size_t(1) << 20;
constexpr size_t ChunkOverhead = 12;
constexpr int TrialShare = 3;
// The trials keep the pixels at 8 bytes each, and rows and their filtered copies besides: beyond
// 32 megapixels (a 7,680 x 4,320 picture takes 33) that would be gigabytes.
constexpr uint64_t MostPixels = uint64_t(1) << 25;

struct TTrial {
    const TPngLayout* Layout = nullptr;
    std::string Filtered, Deflated;

    size_t Bytes() const
    {
        const auto chunk = [](const std::string& AData) { return AData.empty() ? 0 : AData.size() + ChunkOverhead; };
        return chunk(Layout->Palette) + chunk(Layout->Transparency) + Deflated.size();
    }
};

TShrunk Kept(std::string_view ABytes, String AReason)
{
    return {std::string(ABytes), {}, std::move(AReason)};
}

TColourFamily FamilyOf(const TPngHeader& AHeader, const TAncillary& AAncillary)
{
    if (!AAncillary.KeepsProfile)
        return TColourFamily::Any;
    return AHeader.ColourType == PngGrey || AHeader.ColourType == PngGreyAlpha ? TColourFamily::Grey : TColourFamily::Colour;
}

std::string Written(const TPngHeader& AHeader, const TPngLayout& ALayout, const TAncillary& AAncillary, std::string_view AData)
{
    TPngWriter writer;
    writer.Header({AHeader.Width, AHeader.Height, ALayout.Depth, ALayout.ColourType, 0});
    for (const TPngChunk& chunk : AAncillary.Kept)
        writer.Chunk(chunk.Type, chunk.Data);
    if (!ALayout.Palette.empty())
        writer.Chunk("PLTE", ALayout.Palette);
    if (!ALayout.Transparency.empty())
        writer.Chunk("tRNS", ALayout.Transparency);
    writer.Chunk("IDAT", AData);
    return writer.Finished();
}

// The layout and filtering whose quick deflating is smallest, of those that fitted before the
// deadline, each taken to last as long as the one before (the first always tried): each way of
// filtering in turn for every layout, the likeliest first, so that a short time still tries every
// layout; none where the work was cancelled.
std::optional<TTrial> BestTrial(const QImage& APixels, const std::vector<TPngLayout>& ALayouts, const TShrinkWork& AWork)
{
    std::vector<std::string> rows;
    for (const TPngLayout& layout : ALayouts)
        rows.push_back(PackedRows(APixels, layout));
    std::optional<TTrial> best;
    double seconds = 0;
    for (TRowFilters filters : AllRowFilters)
        for (size_t i = 0; i < ALayouts.size(); ++i) {
            if (AWork.Cancelled())
                return std::nullopt;
            if (best && AWork.SecondsLeft() < seconds)
                return best;
            const auto start = std::chrono::steady_clock::now();
            const TPngLayout& layout = ALayouts[i];
            TTrial trial {&layout, FilteredRows(rows[i], RowBytes(static_cast<uint32_t>(APixels.width()), layout), PixelBytes(layout), filters), {}};
            trial.Deflated = QuickDeflated(trial.Filtered);
            if (!best || trial.Bytes() < best->Bytes())
                best = std::move(trial);
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    return best;
}

} // namespace

TShrunk ShrinkPng(std::string_view ABytes, const TShrinkWork& AWork)
{
    const std::optional<TPngChunks> chunks = ReadPngChunks(ABytes);
    if (!chunks)
        return Kept(ABytes, Translated("Shrink", "文件已损坏或不完整"));
    std::optional<String> whyNot;
    const std::optional<TAncillary> ancillary = SortAncillary(*chunks, whyNot);
    if (!ancillary)
        return Kept(ABytes, *whyNot);
    if (uint64_t(chunks->Header.Width) * chunks->Header.Height > MostPixels)
        return Kept(ABytes, Translated("Shrink", "图片太大"));
    if (!PngDataWhole(*chunks))
        return Kept(ABytes, Translated("Shrink", "图片数据不完整"));
    const QImage original = PngPixels(ABytes);
    if (original.isNull())
        return Kept(ABytes, Translated("Shrink", "图片无法读取"));
    const QImage pixels = original.convertedTo(QImage::Format_RGBA64);
    const std::vector<TPngLayout> layouts = ExactLayouts(pixels, FamilyOf(chunks->Header, *ancillary));
    // The trials take a third of the time left, so that the best is deflated at its best in the rest.
    const auto now = std::chrono::steady_clock::now();
    std::optional<TTrial> best = BestTrial(pixels, layouts, {now + (AWork.Deadline - now) / TrialShare, AWork.Cancel});
    const String cancelled = Translated("Shrink", "已取消");
    if (!best)
        return Kept(ABytes, cancelled);
    const std::string deflated = BestDeflated(best->Filtered, std::move(best->Deflated), AWork, ABytes.size() <= ZopfliBytes);
    if (deflated.empty())
        return Kept(ABytes, cancelled);
    std::string shrunk = Written(chunks->Header, *best->Layout, *ancillary, deflated);
    if (shrunk.size() >= ABytes.size())
        return Kept(ABytes, Translated("Shrink", "原图已是最小"));
    if (const std::optional<String> difference = ImageDifference(original, PngPixels(shrunk)))
        return Kept(ABytes, *difference);
    std::vector<String> removed = ancillary->Removed;
    if (chunks->Header.Interlace != 0)
        removed.push_back(Translated("Shrink", "隔行扫描"));
    return {std::move(shrunk), std::move(removed), std::nullopt};
}
