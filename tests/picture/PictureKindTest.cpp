/*
 * Builds the start of a file in each kind the code recognises and checks that PictureKindOf names
 * it and PixelSizeOf reads its size, or gives none where the start is cut short, lacks a size or
 * is of no known kind.
 */
#include <gtest/gtest.h>

#include "picture/PictureKind.h"

using namespace std::string_literals;

TEST(PictureKindTest, SizeIsReadFromEachKindsHeader)
{
    // The zeros left elsewhere put the frame's left and top at 0, so its right and bottom alone
    // set the size: the inch across is expected as 96 pixels and the half inch down as 48.
    std::string emf(44, '\0');
    emf[0] = 1;
    emf.replace(40, 4, " EMF");
    emf.replace(32, 4, "\xEC\x09\0\0"s); // frame right: 2540 hundredths of a millimetre, an inch
    emf.replace(36, 4, "\xF6\x04\0\0"s); // bottom: half an inch
    // An empty Size means the case expects no size at all, not a zero one.
    const struct {
        const char* Name;
        std::string Start;
        const char* Kind;
        std::optional<std::pair<int64_t, int64_t>> Size;
    } cases[] = {
        {"PNG", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\xE3\0\0\0\x95"s, "PNG", {{227, 149}}},
        {"PNG cut short", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\xE3\0\0"s, "PNG", {}},
        {"JPEG after segments", "\xFF\xD8\xFF\xE0\0\x04xx\xFF\xFF\xC2\0\x11\x08\0\x95\0\xE3"s, "JPEG", {{227, 149}}},
        {"JPEG without frame", "\xFF\xD8\xFF\xE0\0\x04xx\xFF\xDA\0\x02"s, "JPEG", {}},
        {"GIF", "GIF89a\xE3\0\x95\0"s, "GIF", {{227, 149}}},
        {"WebP lossy", "RIFF\0\0\0\0WEBPVP8 \0\0\0\0\0\0\0\x9D\x01\x2A\xE3\0\x95\0"s, "WebP", {{227, 149}}},
        {"WebP lossless", "RIFF\0\0\0\0WEBPVP8L\0\0\0\0\x2F\xE2\0\x25\0"s, "WebP", {{227, 149}}},
        {"WebP extended", "RIFF\0\0\0\0WEBPVP8X\0\0\0\0\0\0\0\0\xE2\0\0\x94\0\0"s, "WebP", {{227, 149}}},
        {"TIFF", "II*\0\x08\0\0\0\x02\0\0\x01\x03\0\x01\0\0\0\xE3\0\0\0\x01\x01\x04\0\x01\0\0\0\x95\0\0\0"s, "TIFF", {{227, 149}}},
        {"TIFF big-endian", "MM\0*\0\0\0\x08\0\x02\x01\0\0\x03\0\0\0\x01\0\xE3\0\0\x01\x01\0\x03\0\0\0\x01\0\x95\0\0"s, "TIFF", {{227, 149}}},
        {"TIFF directory beyond", "II*\0\xFF\xFF\xFF\xFF"s, "TIFF", {}},
        {"EMF", emf, "EMF", {{96, 48}}},
        {"placeable WMF", "\xD7\xCD\xC6\x9A\0\0\0\0\0\0\xA0\x05\xD0\x02\xA0\x05"s, "WMF", {{96, 48}}},
        {"WMF", "\x01\0\x09\0\0\x03"s, "WMF", {}},
        {"icon", "\0\0\x01\0\x02\0\x10\x10\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"s, "ICO", {{256, 256}}},
        {"bitmap", "BM\0\0\0\0\0\0\0\0\0\0\0\0\x28\0\0\0\xE3\0\0\0\x6B\xFF\xFF\xFF"s, "BMP", {{227, 149}}},
        {"OS/2 bitmap", "BM\0\0\0\0\0\0\0\0\0\0\0\0\x0C\0\0\0\xE3\0\x95\0"s, "BMP", {{227, 149}}},
        {"SVG", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"227px\" height='149'>"s, "SVG", {{227, 149}}},
        {"SVG view box", "<svg width=\"100%\" viewBox=\"0 0, 227.2 149\">"s, "SVG", {{227, 149}}},
        {"SVG in ems", "<svg width=\"2em\" height=\"1em\">"s, "SVG", {}},
        {"other", "%PDF-1.7"s, "数据", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // STREQ compares the names' characters, not the pointers that hold them.
        EXPECT_STREQ(PictureKindOf(c.Start).Name, c.Kind);
        const std::optional<TPixelSize> size = PixelSizeOf(c.Start);
        // Asserted rather than expected, so that the lines below never read from an empty
        // optional.
        ASSERT_EQ(size.has_value(), c.Size.has_value());
        if (size) {
            EXPECT_EQ(size->Width, c.Size->first);
            EXPECT_EQ(size->Height, c.Size->second);
        }
    }
}
