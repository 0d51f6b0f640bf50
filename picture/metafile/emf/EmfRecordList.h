#pragma once
// The list of enhanced metafile records: for each type its name and its handler, in the order of
// their numbers.
#include <vector>

#include "picture/metafile/emf/EmfHandlers.h"

namespace emf {

struct TEntry {
    TEmfRecord Number;
    const char* Name;
    THandler Play; // none for the records only the walk and EMF+ read
};

const std::vector<TEntry>& Entries();
// The type's entry; none for types the list lacks.
const TEntry* EntryOf(TEmfRecord AType);

} // namespace emf
