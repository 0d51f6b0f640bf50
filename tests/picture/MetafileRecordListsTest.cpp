/*
 * Checks the EMF, WMF and EMF+ record lists through one template: numbers strictly increase, names
 * are distinct, and looking up a number returns that very entry. It then checks that a header or
 * end entry has no player, a drawing entry has one, and unlisted numbers give null.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "picture/metafile/emf/EmfRecordList.h"
#include "picture/metafile/emfplus/EmfPlusRecordList.h"
#include "picture/metafile/wmf/WmfRecordList.h"

namespace {

// A list is the one place a record type is named: numbers and names each once, in order, and every
// entry found again by its number.
template <class TEntry, class TEntryOf>
void CheckList(const std::vector<TEntry>& AEntries, TEntryOf AEntryOf)
{
    std::set<std::string> names;
    // Starts below every unsigned number, so a first entry numbered 0 still passes the
    // strictly-greater check.
    int64_t last = -1;
    for (const TEntry& entry : AEntries) {
        SCOPED_TRACE(entry.Name);
        EXPECT_GT(static_cast<int64_t>(entry.Number), last);
        last = static_cast<int64_t>(entry.Number);
        EXPECT_TRUE(names.insert(entry.Name).second);
        // Compares addresses, so the lookup must point into this same list, not at a copy.
        EXPECT_EQ(AEntryOf(entry.Number), &entry);
    }
}

} // namespace

TEST(MetafileRecordListsTest, EachTypeIsListedOnceAndFoundByItsNumber)
{
    CheckList(emf::Entries(), emf::EntryOf);
    EXPECT_EQ(emf::EntryOf(TEmfRecord::Header)->Play, nullptr);
    EXPECT_NE(emf::EntryOf(TEmfRecord::Polygon16)->Play, nullptr);
    // Zero, gaps inside the range and the largest 32-bit value must all miss.
    for (const uint32_t unknown : {0u, 13u, 120u, 127u, 128u, 0xFFFFFFFFu})
        EXPECT_EQ(emf::EntryOf(static_cast<TEmfRecord>(unknown)), nullptr);

    CheckList(wmf::Entries(), wmf::EntryOf);
    EXPECT_EQ(wmf::EntryOf(TWmfRecord::Eof)->Play, nullptr);
    EXPECT_NE(wmf::EntryOf(TWmfRecord::StretchDib)->Play, nullptr);
    for (const uint16_t unknown : {0x0001, 0x0626, 0x0FFF, 0x1000, 0xFFFF}) // 0x0626: an escape, not drawn
        EXPECT_EQ(wmf::EntryOf(static_cast<TWmfRecord>(unknown)), nullptr);

    CheckList(emfplus::Entries(), emfplus::EntryOf);
    EXPECT_EQ(emfplus::EntryOf(TEmfPlusRecord::Header)->Play, nullptr);
    // Arc and pie entries share one player.
    EXPECT_EQ(emfplus::EntryOf(TEmfPlusRecord::DrawArc)->Play, emfplus::EntryOf(TEmfPlusRecord::DrawPie)->Play);
    for (const uint16_t unknown : {0x0000, 0x3FFF, 0x4003, 0x40FF, 0x4100, 0xFFFF})
        EXPECT_EQ(emfplus::EntryOf(static_cast<TEmfPlusRecord>(unknown)), nullptr);
}
