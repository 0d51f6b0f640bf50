#include "picture/metafile/emfplus/EmfPlusRecordList.h"

#include <array>

namespace emfplus {

namespace {

// Record types of the format run from 0x4000 up to below this.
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
    static const std::array<const TEntry*, NumberBound - FirstNumber> byNumber = [] {
        std::array<const TEntry*, NumberBound - FirstNumber> table {};
        for (const TEntry& entry : Entries())
            table[static_cast<size_t>(entry.Number) - FirstNumber] = &entry;
        return table;
    }();
    const auto number = static_cast<size_t>(AType);
    return number >= FirstNumber && number < NumberBound ? byNumber[number - FirstNumber] : nullptr;
}

} // namespace emfplus
