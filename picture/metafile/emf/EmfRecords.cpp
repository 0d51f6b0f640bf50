/*
 * Steps through the records, finding each start from the previous record's offset and size.
 */
#include "picture/metafile/emf/EmfRecords.h"

namespace {

constexpr size_t HeaderSize = 88; // the header record up to its device size in millimetres

} // namespace

bool TEmfRecords::Next()
{
    if (FEnded)
        return false;
    const size_t at = FStarted ? FAt + FSize : 0;
    const size_t size = FData.size();
    if (at > size || size - at < 8)
        return false;
    const uint32_t recordSize = DWord(FData.data() + at + 4);
    // Comparing with size - at, not at + recordSize, cannot overflow; a failed check leaves FEnded
    // false.
    if (recordSize < 8 || recordSize % 4 != 0 || recordSize > size - at || (at == 0 && recordSize < HeaderSize))
        return false;
    FStarted = true;
    FAt = at;
    FSize = recordSize;
    FEnded = Type() == TEmfRecord::Eof;
    return true;
}
