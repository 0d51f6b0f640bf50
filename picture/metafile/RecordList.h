#pragma once
// What every format's list of records shares: finding an entry by its record number through a
// table made once, for numbers from AFirst up to below ABound.
#include <array>
#include <cstddef>
#include <vector>

template <class TEntry, size_t AFirst, size_t ABound>
const TEntry* EntryByNumber(const std::vector<TEntry>& AEntries, size_t ANumber)
{
    static const std::array<const TEntry*, ABound - AFirst> byNumber = [&] {
        std::array<const TEntry*, ABound - AFirst> table {};
        for (const TEntry& entry : AEntries)
            table[static_cast<size_t>(entry.Number) - AFirst] = &entry;
        return table;
    }();
    return ANumber >= AFirst && ANumber < ABound ? byNumber[ANumber - AFirst] : nullptr;
}
