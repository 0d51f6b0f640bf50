#include <gtest/gtest.h>

#include <zlib.h>

#include "CraftedPng.h"
#include "shrink/PngDeflate.h"

// Rows deflated at their best inflate to themselves: large ones are deflated in pieces side by
// side and their bits joined, small ones whole.
namespace {

std::string Inflated(const std::string& ADeflated, size_t ASize)
{
    std::string out(ASize + 1, '\0');
    uLongf size = static_cast<uLongf>(out.size());
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(ADeflated.data()), static_cast<uLong>(ADeflated.size())) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

TEST(PngDeflate, InflatesToTheRows)
{
    for (size_t size : {size_t(100), size_t(5000), size_t(600) << 10}) {
        SCOPED_TRACE(size);
        std::string rows(size, '\0');
        for (size_t i = 0; i < size; ++i)
            rows[i] = static_cast<char>(i / 7 % 13 + (Noise(static_cast<unsigned>(i), 0, 0) % 5 == 0 ? Noise(static_cast<unsigned>(i), 1, 0) : 0));
        const std::string quick = QuickDeflated(rows);
        const std::string best = BestDeflated(rows, quick, {std::chrono::steady_clock::now() + std::chrono::minutes(5)}, true);
        EXPECT_LT(best.size(), quick.size()); // zopfli's, not zlib's, so that the pieces are tested
        EXPECT_EQ(Inflated(best, size), rows);
    }
}

TEST(PngDeflate, CancelledGivesNothing)
{
    const std::atomic<bool> cancel = true;
    const std::string rows(100000, 'x');
    EXPECT_TRUE(BestDeflated(rows, QuickDeflated(rows), {std::chrono::steady_clock::now() + std::chrono::minutes(5), &cancel}, false).empty());
}

} // namespace
