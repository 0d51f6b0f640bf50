#include "picture/metafile/emfplus/EmfPlusRecordList.h"

#include "picture/metafile/RecordList.h"

namespace emfplus {

namespace {

// Record types of the format run from 0x4000 up to below 0x4100.
constexpr size_t FirstNumber = 0x4000;
constexpr size_t NumberBound = 0x4100;

} // namespace

const std::vector<TEntry>& Entries()
{
#define TESSALY_EMFPLUS_ENTRY(Name, Number, Handler) {TEmfPlusRecord::Name, #Name, Handler},
    static const std::vector<TEntry> entries {TESSALY_EMFPLUS_RECORDS(TESSALY_EMFPLUS_ENTRY)};
#undef TESSALY_EMFPLUS_ENTRY
    return entries;
}

const TEntry* EntryOf(TEmfPlusRecord AType)
{
    return EntryByNumber<TEntry, FirstNumber, NumberBound>(Entries(), static_cast<size_t>(AType));
}

} // namespace emfplus
