/*
 * Decompresses zlib data only until AMaxBytes of output exist, returning whatever came out even
 * from cut or damaged input; a failed init gives an empty string.
 */
#include "inspect/Inflated.h"

#include <algorithm>
#include <cstdint>
#include <zlib.h>

std::string InflatedStart(std::string_view AData, size_t AMaxBytes)
{
    std::string out(AMaxBytes, '\0');
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return {};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AData.data()));
    stream.avail_in = static_cast<uInt>(std::min<size_t>(AData.size(), UINT32_MAX));
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    inflate(&stream, Z_FINISH); // stops where the output is full
    // Dropping the unused space keeps only the bytes inflate wrote.
    out.resize(out.size() - stream.avail_out);
    inflateEnd(&stream);
    return out;
}
