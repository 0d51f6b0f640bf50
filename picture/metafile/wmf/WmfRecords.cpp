/*
 * Steps from record to record by the size each one states, starting past both headers.
 */
#include "picture/metafile/wmf/WmfRecords.h"

TWmfRecords::TWmfRecords(const TBytes& AData)
    : FData(AData)
    , FAt(PlaceableHeaderSize + MetaHeaderSize)
{
}

bool TWmfRecords::Next()
{
    if (FEnded)
        return false;
    const size_t at = FAt + FSize;
    const size_t size = FData.size();
    if (at > size || size - at < 6)
        return false;
    // The size counts 16-bit words. For example, 3 words gives 6 bytes, just the size and function
    // with no parameters, the least accepted.
    const uint64_t recordSize = uint64_t(DWord(FData.data() + at)) * 2;
    if (recordSize < 6 || recordSize > size - at)
        return false;
    FAt = at;
    FSize = static_cast<size_t>(recordSize);
    FEnded = Function() == TWmfRecord::Eof;
    return true;
}
