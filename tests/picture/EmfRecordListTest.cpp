#include <gtest/gtest.h>

#include <set>
#include <string>

#include "picture/metafile/emf/EmfRecordList.h"

// The list is the one place a record type is named: numbers and names each once, in order, and
// every entry found again by its number; numbers it lacks have none.
TEST(EmfRecordListTest, EachTypeIsListedOnceAndFoundByItsNumber)
{
    std::set<std::string> names;
    uint32_t last = 0;
    for (const emf::TEntry& entry : emf::Entries()) {
        SCOPED_TRACE(entry.Name);
        EXPECT_GT(static_cast<uint32_t>(entry.Number), last);
        last = static_cast<uint32_t>(entry.Number);
        EXPECT_TRUE(names.insert(entry.Name).second);
        EXPECT_EQ(emf::EntryOf(entry.Number), &entry);
    }
    EXPECT_EQ(emf::EntryOf(TEmfRecord::Header)->Play, nullptr);
    EXPECT_NE(emf::EntryOf(TEmfRecord::Polygon16)->Play, nullptr);
    for (const uint32_t unknown : {0u, 13u, 120u, 127u, 128u, 0xFFFFFFFFu})
        EXPECT_EQ(emf::EntryOf(static_cast<TEmfRecord>(unknown)), nullptr);
}
