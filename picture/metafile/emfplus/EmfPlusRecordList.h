#pragma once
// The list of EMF+ records: for each type its name and its handler, in the order of their numbers.
#include <vector>

#include "picture/metafile/emfplus/EmfPlusHandlers.h"

namespace emfplus {

struct TEntry {
    TEmfPlusRecord Number;
    const char* Name;
    THandler Play; // none for the records only the walk reads
};

const std::vector<TEntry>& Entries();
// The type's entry; none for types the list lacks.
const TEntry* EntryOf(TEmfPlusRecord AType);

} // namespace emfplus
