#pragma once
// The marker segments of a JPEG file up to its first scan (ITU T.81, B.1.1): their markers and
// payloads, read without the library, each within the data.
#include <string_view>
#include <vector>

struct TJpegSegment {
    unsigned char Marker;    // 0xE0 for APP0, 0xFE for COM, ...
    std::string_view Payload; // what follows the segment's length
};

// The segments after SOI up to and with the first SOS; those before where the data breaks off or
// stops being marker segments. Nothing for data that does not start with SOI.
std::vector<TJpegSegment> JpegSegments(std::string_view AData);
