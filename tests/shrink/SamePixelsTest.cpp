/*
 * Checks PixelDifference, which compares two PNG byte strings by their decoded pixels and gives
 * std::nullopt when they match. CraftedPng builds each picture from a function of pixel and
 * channel, so one sample can be changed while every other stays as it was.
 */
#include <gtest/gtest.h>

#include "CraftedPng.h"
#include "shrink/SamePixels.h"

// The proof sees every bit of every sample: a change in a 16-bit sample's low byte, in alpha alone,
// or in the size is a difference; the same pixels in another colour type are not.
namespace {

// Masks to 16 bits so that every sample fits a 16-bit depth.
unsigned Pattern(unsigned AX, unsigned AY, unsigned AChannel)
{
    return Noise(AX, AY, AChannel) & 0xFFFF;
}

// Gives a sample function equal to Pattern everywhere except one channel of one pixel, which reads
// AValue.
TSampleAt ChangedAt(unsigned AX, unsigned AY, unsigned AChannel, unsigned AValue)
{
    return [=](unsigned AThisX, unsigned AThisY, unsigned AThisChannel) {
        return AThisX == AX && AThisY == AY && AThisChannel == AChannel ? AValue : Pattern(AThisX, AThisY, AThisChannel);
    };
}

TEST(SamePixels, FindsEveryDifference)
{
    const std::string original = CraftedPng({.ColourType = 6, .Depth = 16, .Sample = Pattern});
    // XOR with 1 changes only the low byte of a 16-bit sample. XOR with 0x100 changes the high
    // byte of channel 3, the alpha of colour type 6, and leaves the colour alone.
    const unsigned low = Pattern(4, 2, 1) ^ 1, alpha = Pattern(9, 7, 3) ^ 0x100;
    // Interlacing reorders the stored bytes but not the pixels, so the first case matches. Keeping
    // only the high byte loses the low one: 0x1234 becomes 0x12, which widens to 0x1212, so the
    // 8-bit case differs.
    const struct {
        const char* Name;
        std::string Png;
        bool Same;
    } cases[] = {
        {"the same pixels", CraftedPng({.ColourType = 6, .Depth = 16, .Interlaced = true, .Sample = Pattern}), true},
        {"a low byte", CraftedPng({.ColourType = 6, .Depth = 16, .Sample = ChangedAt(4, 2, 1, low)}), false},
        {"alpha alone", CraftedPng({.ColourType = 6, .Depth = 16, .Sample = ChangedAt(9, 7, 3, alpha)}), false},
        {"narrower", CraftedPng({.Width = 60, .ColourType = 6, .Depth = 16, .Sample = Pattern}), false},
        {"8 bits a sample", CraftedPng({.ColourType = 6, .Depth = 8, .Sample = [](unsigned AX, unsigned AY, unsigned AChannel) { return Pattern(AX, AY, AChannel) >> 8; }}), false},
        {"not a picture", "not a picture", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(PixelDifference(original, c.Png) == std::nullopt, c.Same);
    }
}

TEST(SamePixels, EightBitPicturesMatchTheirWidenedSelves)
{
    const auto eight = [](unsigned AX, unsigned AY, unsigned AChannel) { return Noise(AX, AY, AChannel) & 0xFF; };
    const std::string narrow = CraftedPng({.ColourType = 6, .Depth = 8, .Sample = eight});
    // Multiplying by 257 repeats the byte in both halves, so 0xAB becomes 0xABAB, the 16-bit value
    // an 8-bit sample is equal to. Both argument orders are checked.
    const std::string wide = CraftedPng({.ColourType = 6, .Depth = 16, .Sample = [&](unsigned AX, unsigned AY, unsigned AChannel) { return eight(AX, AY, AChannel) * 257; }});
    EXPECT_EQ(PixelDifference(narrow, wide), std::nullopt);
    EXPECT_EQ(PixelDifference(wide, narrow), std::nullopt);
}

} // namespace
