/*
 * Builds the record table once from the record macro, in the macro's number order, and looks up a
 * type's entry by its number within the bounds below.
 */
#include "picture/metafile/emf/EmfRecordList.h"

#include "picture/metafile/RecordList.h"

namespace emf {

namespace {

// Record numbers of the format stay below this.
constexpr size_t FirstNumber = 0;
constexpr size_t NumberBound = 128;

} // namespace

const std::vector<TEntry>& Entries()
{
#define TESSALY_EMF_ENTRY(Name, Number, Handler) {TEmfRecord::Name, #Name, Handler},
    // Built on the first call and shared by every later one.
    static const std::vector<TEntry> entries {TESSALY_EMF_RECORDS(TESSALY_EMF_ENTRY)};
#undef TESSALY_EMF_ENTRY
    return entries;
}

const TEntry* EntryOf(TEmfRecord AType)
{
    return EntryByNumber<TEntry, FirstNumber, NumberBound>(Entries(), static_cast<size_t>(AType));
}

} // namespace emf
