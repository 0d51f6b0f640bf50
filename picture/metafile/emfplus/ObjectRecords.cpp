#include "picture/metafile/emfplus/EmfPlusHandlers.h"

#include <algorithm>

namespace emfplus {

// A brush or a pen of one colour, a path, a font or a string format.
void PlayObject(TPlay& APlay, uint16_t AFlags, const TRecord& AData, TEmfPlusRecord)
{
    const uint32_t kind = (AFlags >> 8) & 0x7F;
    const uint8_t id = AFlags & 0xFF;
    // An object too large for one record: each part but the last starts with the whole
    // object's size.
    if (AFlags & ContinuedFlag) {
        std::vector<unsigned char>& part = APlay.Parts[id];
        const size_t whole = AData.U32(0);
        if (AData.Size() > 4 && part.size() < whole)
            part.insert(part.end(), AData.At(4), AData.At(4) + std::min(AData.Size() - 4, whole - part.size()));
        return;
    }
    std::vector<unsigned char> joined;
    if (const auto found = APlay.Parts.find(id); found != APlay.Parts.end()) {
        joined = std::move(found->second);
        APlay.Parts.erase(found);
        joined.insert(joined.end(), AData.At(0), AData.At(0) + AData.Size());
    }
    const TRecord data = joined.empty() ? AData : TRecord(joined.data(), joined.size());
    if (kind == ObjectImage)
        APlay.Objects[id] = ImageObject(data, APlay.Canvas);
    else if (kind == ObjectPath)
        APlay.Objects[id] = PathObject(data);
    else if (kind == ObjectFont)
        APlay.Objects[id] = FontObject(data);
    else if (kind == ObjectStringFormat) // version, flags, language, then the alignments
        APlay.Objects[id] = TStringFormat {data.U32(12), data.U32(16)};
    else if (const std::optional<QBrush> brush = kind == ObjectBrush ? BrushObject(data, APlay.Canvas) : std::nullopt)
        APlay.Objects[id] = *brush;
    else if (kind == ObjectPen)
        APlay.Objects[id] = PenObject(data, APlay.Dpi);
}

} // namespace emfplus
