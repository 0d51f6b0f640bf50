/*
 * Caps a coder's byte count at what remains after the stream's position, reading negative ABytes
 * as "all". Example: with 100 bytes remaining, 40 gives 40, and -1 or 500 gives 100.
 */
#include "coding/ByteCount.h"

#include <algorithm>
#include <limits>

int32_t CountBytes(TStream& ASrcStream, int32_t ABytes)
{
    const int64_t remaining = std::max<int64_t>(0, ASrcStream.Size() - ASrcStream.Position());
    const int64_t count = (ABytes >= 0 && ABytes < remaining) ? ABytes : remaining;
    if (count > std::numeric_limits<int32_t>::max())
        throw EInputTooLarge(u"The data is 2 GiB or more; Base64 coding handles less than 2 GiB at a time");
    return static_cast<int32_t>(count);
}
