#pragma once
// Which of a PNG file's chunks besides its pixels change how the picture looks, and so stay: the
// colour chunks unless they say plain sRGB (what an untagged picture is shown as anyway), and the
// Exif data where it turns the picture. The rest is named for the list of what was removed.
#include <optional>
#include <vector>

#include "platform/String.h"
#include "shrink/PngChunks.h"

struct TAncillary {
    std::vector<TPngChunk> Kept; // in the file's order, each written before the palette
    std::vector<String> Removed; // each name once
    bool KeepsProfile = false; // an ICC profile, which binds the colour type's family
};

// The chunks besides the header, palette, transparency, data and end; none where a chunk is
// critical and unknown, or the file is animated, so that the file cannot be rewritten.
std::optional<TAncillary> SortAncillary(const TPngChunks& AChunks, std::optional<String>& AWhyNot);
