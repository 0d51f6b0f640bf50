#pragma once
// Filtered rows deflated into a zlib stream: zlib's best for a quick trial and for large
// pictures, zopfli's slower and smaller search where there is time for it.
#include <string>
#include <string_view>

#include "shrink/Shrink.h"

// zlib at level 9 with its default memory and strategy: what the trials are ranked by.
std::string QuickDeflated(std::string_view AData);
// The smallest of AQuick and zopfli's deflating where its time, measured on a sample of the rows,
// fits before the deadline (zopfli taken only where AZopfliAllowed), else of zlib's best settings
// tried before it; empty where the work was cancelled.
std::string BestDeflated(std::string_view AData, std::string AQuick, const TShrinkWork& AWork, bool AZopfliAllowed);
