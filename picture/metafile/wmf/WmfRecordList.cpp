#include "picture/metafile/wmf/WmfRecordList.h"

#include <array>

namespace wmf {

namespace {

// Record functions of the format stay below this.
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
    static const std::array<const TEntry*, NumberBound> byNumber = [] {
        std::array<const TEntry*, NumberBound> table {};
        for (const TEntry& entry : Entries())
            table[static_cast<size_t>(entry.Number)] = &entry;
        return table;
    }();
    const auto number = static_cast<size_t>(AFunction);
    return number < NumberBound ? byNumber[number] : nullptr;
}

} // namespace wmf
