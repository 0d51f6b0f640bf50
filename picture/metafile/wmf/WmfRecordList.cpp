/*
 * Builds the entry list once from the record table, in the table's order, and looks an entry up by
 * its record number within the bounds below.
 */
#include "picture/metafile/wmf/WmfRecordList.h"

#include "picture/metafile/RecordList.h"

namespace wmf {

namespace {

// Record functions of the format stay below this.
constexpr size_t FirstNumber = 0;
// Every number in TESSALY_WMF_RECORDS, the largest being 0x0F43, lies below this bound.
constexpr size_t NumberBound = 0x1000;

} // namespace

const std::vector<TEntry>& Entries()
{
#define TESSALY_WMF_ENTRY(Name, Number, Handler) {TWmfRecord::Name, #Name, Handler},
    static const std::vector<TEntry> entries {TESSALY_WMF_RECORDS(TESSALY_WMF_ENTRY)};
#undef TESSALY_WMF_ENTRY
    return entries;
}

const TEntry* EntryOf(TWmfRecord AFunction)
{
    return EntryByNumber<TEntry, FirstNumber, NumberBound>(Entries(), static_cast<size_t>(AFunction));
}

} // namespace wmf
