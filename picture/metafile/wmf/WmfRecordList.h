#pragma once
// The list of Windows metafile records: for each function its name and its handler, in the order
// of their numbers.
#include <vector>

#include "picture/metafile/wmf/WmfHandlers.h"
#include "picture/metafile/wmf/WmfRecords.h"

namespace wmf {

struct TEntry {
    TWmfRecord Number;
    const char* Name;
    THandler Play; // none for the end record
};

const std::vector<TEntry>& Entries();
// The function's entry; none for functions the list lacks.
const TEntry* EntryOf(TWmfRecord AFunction);

} // namespace wmf
