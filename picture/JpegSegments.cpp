/*
 * Splits JPEG data into its marker segments, from the start of image up to and including the start
 * of scan. Each segment holds its marker and its payload without the two length bytes. Reading
 * stops at the first marker whose length is invalid or runs past the data, and returns what was
 * read so far.
 */
#include "picture/JpegSegments.h"

namespace {

constexpr unsigned char StartOfScan = 0xDA;
constexpr unsigned char FillByte = 0xFF;

bool Standalone(unsigned char AMarker)
{
    return AMarker == 0x01 || (AMarker >= 0xD0 && AMarker <= 0xD7); // TEM and RSTn carry no length
}

} // namespace

std::vector<TJpegSegment> JpegSegments(std::string_view AData)
{
    std::vector<TJpegSegment> segments;
    if (!AData.starts_with("\xFF\xD8"))
        return segments;
    size_t at = 2;
    // The loop ends wherever a byte other than 0xFF follows a segment.
    while (at < AData.size() && static_cast<unsigned char>(AData[at]) == FillByte) {
        while (at < AData.size() && static_cast<unsigned char>(AData[at]) == FillByte) // fill bytes may stand before a marker
            ++at;
        if (at >= AData.size())
            break;
        const auto marker = static_cast<unsigned char>(AData[at++]);
        if (Standalone(marker))
            continue;
        if (AData.size() - at < 2)
            break;
        const size_t length = size_t(static_cast<unsigned char>(AData[at])) << 8 | static_cast<unsigned char>(AData[at + 1]);
        // The length counts its own two bytes, so a value below 2 is invalid.
        if (length < 2 || length > AData.size() - at)
            break;
        segments.push_back({marker, AData.substr(at + 2, length - 2)});
        at += length;
        // Entropy-coded data follows the scan header and has no segment lengths to follow.
        if (marker == StartOfScan)
            break;
    }
    return segments;
}
