/*
 * Checks that MediaTypeOf names a picture kind from the first bytes of the data, falling back to
 * application/octet-stream. It also checks that DataAddress builds one data address line from
 * Base64 text that holds line breaks and blanks. Text that is not Base64 must give no address.
 * IsBase64Text must accept the broken text and reject each of the failures.
 */
#include <gtest/gtest.h>

#include "ReferenceCoders.h"
#include "commands/DataAddress.h"
#include "picture/PictureKind.h"

using namespace std::string_literals;

namespace {

String Text(const std::string& AAscii)
{
    return String(AAscii.begin(), AAscii.end());
}

} // namespace

TEST(DataAddressTest, KindIsRecognisedFromTheFirstBytes)
{
    // 44 zero bytes, with 1 as the first byte and " EMF" at offsets 40 to 43.
    std::string emf(44, '\0');
    emf[0] = 1;
    emf.replace(40, 4, " EMF");
    const struct {
        std::string Start;
        const char* Type;
    } cases[] = {
        {"\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s, "image/png"},
        {"\xFF\xD8\xFF\xE0\0\x10JFIF"s, "image/jpeg"},
        {"\xFF\xD8\xFF\xE1\0\x10" "Exif"s, "image/jpeg"},
        {"GIF89a\x01\0"s, "image/gif"},
        {"GIF87a"s, "image/gif"},
        {"RIFF\x24\0\0\0WEBPVP8 "s, "image/webp"},
        {"\0\0\0\x1C" "ftypavif"s, "image/avif"},
        {"\0\0\0\x1C" "ftypavis"s, "image/avif"},
        {"II*\0\x08\0\0\0"s, "image/tiff"},
        {"MM\0*\0\0\0\x08"s, "image/tiff"},
        {emf, "image/emf"},
        {"\xD7\xCD\xC6\x9A\0\0"s, "image/wmf"},
        {"\x01\0\x09\0\0\x03"s, "image/wmf"},
        {"\0\0\x01\0\x01\0"s, "image/x-icon"},
        {"BM\x46\0\0\0"s, "image/bmp"},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\"/>"s, "image/svg+xml"},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- drawn -->\n<svg>"s, "image/svg+xml"},
        {"  \n<svg width=\"1\"/>"s, "image/svg+xml"},
        {"hello <svg>"s, "application/octet-stream"},
        {"\x89PNG"s, "application/octet-stream"},
        {""s, "application/octet-stream"},
        {"%PDF-1.7"s, "application/octet-stream"},
    };
    for (const auto& c : cases) {
        // The start bytes are traced as Base64, so unprintable bytes stay readable in a failure
        // message.
        SCOPED_TRACE(ReferenceEncode(c.Start));
        EXPECT_STREQ(MediaTypeOf(c.Start), c.Type);
    }
}

TEST(DataAddressTest, AddressIsOneLineOfTheTypeAndTheCharacters)
{
    const std::string png = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1F\x15\xC4\x89"s;
    const std::string text = ReferenceEncode(png);
    EXPECT_EQ(DataAddress(Text(text)), u"data:image/png;base64," + Text(text));

    // As the area holds it: broken into lines, with blanks around.
    std::string broken = "  ";
    // Lines of 8 characters, each ended by CRLF, after two blanks and before a blank and a tab;
    // the address must hold none of these.
    for (size_t i = 0; i < text.size(); i += 8)
        broken += text.substr(i, 8) + "\r\n";
    broken += " \t";
    EXPECT_EQ(DataAddress(Text(broken)), u"data:image/png;base64," + Text(text));
    EXPECT_TRUE(IsBase64Text(Text(broken)));

    // "QUJD" decodes to "ABC", which matches no kind.
    EXPECT_EQ(DataAddress(u"QUJD"), u"data:application/octet-stream;base64,QUJD");
    EXPECT_EQ(DataAddress(u"QUI"), u"data:application/octet-stream;base64,QUI"); // unpadded is Base64 too
}

TEST(DataAddressTest, TextThatIsNotBase64GivesNoAddress)
{
    // These include blank text, a character outside the alphabet, "=" before the end, one or five
    // characters, padding in the middle, three padding characters, text that already has a data
    // prefix, and a non-ASCII character.
    for (const String text : {u"", u" \r\n ", u" #\r\n # Tessaly\r\n", u"QUJD#", u"QUJ=D", u"Q", u"QUJDR", u"QU==QUJD",
             u"QUI===", u"QUJDR===", u"data:image/png;base64,QUJD", u"QUJD\u00e9"}) {
        SCOPED_TRACE(StringToUtf8(text));
        EXPECT_EQ(DataAddress(text), std::nullopt);
        EXPECT_FALSE(IsBase64Text(text));
    }
}
