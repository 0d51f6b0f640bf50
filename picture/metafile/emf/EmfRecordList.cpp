#include "picture/metafile/emf/EmfRecordList.h"

#include <array>

namespace emf {

namespace {

// Record numbers of the format stay below this.
constexpr size_t NumberBound = 128;

} // namespace

const std::vector<TEntry>& Entries()
{
#define TESSALY_EMF_ENTRY(Name, Number, Handler) {TEmfRecord::Name, #Name, Handler},
    static const std::vector<TEntry> entries {TESSALY_EMF_RECORDS(TESSALY_EMF_ENTRY)};
#undef TESSALY_EMF_ENTRY
    return entries;
}

const TEntry* EntryOf(TEmfRecord AType)
{
    static const std::array<const TEntry*, NumberBound> byNumber = [] {
        std::array<const TEntry*, NumberBound> table {};
        for (const TEntry& entry : Entries())
            table[static_cast<size_t>(entry.Number)] = &entry;
        return table;
    }();
    const auto number = static_cast<size_t>(AType);
    return number < NumberBound ? byNumber[number] : nullptr;
}

} // namespace emf
