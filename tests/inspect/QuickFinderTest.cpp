// The finder passes over text in which no payload can stand 64 characters at a time, at every
// vector level; what it finds is held to the reference that reads every part of the text: the
// same payloads, every field the same.
#include <gtest/gtest.h>

#include <random>

#include "ReferenceCoders.h"
#include "coding/SimdLevel.h"
#include "inspect/Base64Payloads.h"

namespace {

// Sets each vector level in turn, and the best one again at the end.
class TEveryLevel {
public:
    ~TEveryLevel() { SetSimdLevel(AvailableSimdLevels().back()); }
    const std::vector<TSimdLevel> Levels = AvailableSimdLevels();
};

String Ascii(const std::string& AText)
{
    return String(AText.begin(), AText.end());
}

// Base64 of random bytes: mixed cases and digits, which no name has.
String Base64Run(std::mt19937& ARandom, size_t ALength)
{
    std::string bytes(ALength, '\0');
    for (char& b : bytes)
        b = static_cast<char>(ARandom());
    return Ascii(ReferenceEncode(bytes).substr(0, ALength));
}

// Text in which nothing stands: words shorter than a payload's lines, between delimiters.
String QuietText(size_t ALength)
{
    const String words = u"var x1=fn(a,b){return a.b+c[9]||'if'};\n<p class=\"q\">ok</p> ";
    String text;
    while (text.size() < ALength)
        text += words;
    return text.substr(0, ALength);
}

// The payloads the quick finder finds in AText are the reference's, at the level in use; answers
// how many.
size_t ExpectSameAsReference(const String& AText)
{
    const std::vector<TPayload> quick = FindPayloads(AText);
    const std::vector<TPayload> reference = FindPayloadsByReference(AText);
    EXPECT_EQ(quick.size(), reference.size());
    EXPECT_TRUE(quick == reference);
    return reference.size();
}

TEST(QuickFinderTest, RandomTextsGiveTheReferencePayloads)
{
    // Pieces of pasted text: Base64 and its escapes, addresses and what introduces data, the
    // delimiters and breaks that end it, and characters beyond ASCII (invisible ones, words,
    // a surrogate pair).
    const std::vector<String> pieces = {u"A", u"z", u"7", u"+", u"/", u"-", u"_", u"=", u"==", u"%", u"\\", u"&", u"#", u";", u"d", u"D",
        u"%2B", u"%3d", u"\\u002B", u"\\/", u"\\n", u"&#43;", u"&plus;", u"&#10;", u"data:", u"DATA:", u"data%3a", u"dat",
        u"data:image/png;base64,", u"data:text/plain,", u";base64,", u"base64,", u"url(", u"src=\"", u"\"", u"'", u"(", u")", u".", u",",
        u":", u" ", u"\t", u"\n", u"\r\n", u"\\n\",\n\"", u"\" + \"", u"...", u"eyJ", u"\u00E9", u"\u4E2D\u6587", u"\U0001F600", u"\u200B",
        u"\uFEFF", u"\u00A0", u"\xD800"};
    TEveryLevel levels;
    std::mt19937 random(11);
    size_t found = 0;
    for (const TSimdLevel level : levels.Levels) {
        SCOPED_TRACE(SimdLevelName(level));
        ASSERT_TRUE(SetSimdLevel(level));
        for (int i = 0; i < 3000; ++i) {
            String text;
            const size_t count = random() % 120;
            for (size_t p = 0; p < count; ++p)
                text += random() % 4 == 0 ? Base64Run(random, random() % 90) : pieces[random() % pieces.size()];
            SCOPED_TRACE(StringToUtf8(text));
            found += ExpectSameAsReference(text);
            if (HasFailure())
                return;
        }
    }
    // The texts hold payloads, not only text that is passed over.
    EXPECT_GT(found, 1000u);
}

TEST(QuickFinderTest, RunsAroundAPayloadsLengthGiveTheReferencePayloads)
{
    // A run of each length from short words to past a payload's shortest line, at every offset
    // within a block of 64, in a string, a url(...) or bare, ended by what ends data.
    struct TSetting {
        const char16_t* Before;
        const char16_t* After;
    };
    const TSetting settings[] = {{u"\"", u"\""}, {u"url(", u")"}, {u" ", u" "}, {u"=", u"\n"}, {u"'", u"=='"}, {u".", u"="},
        {u"\"", u"\\n\",\n\"QUJD\""}, {u"\u200B", u"\u00E9"}, {u"\"", u"\U0001F600\""}, {u"#", u";"}};
    TEveryLevel levels;
    std::mt19937 random(5);
    size_t found = 0;
    for (const TSimdLevel level : levels.Levels) {
        SCOPED_TRACE(SimdLevelName(level));
        ASSERT_TRUE(SetSimdLevel(level));
        for (size_t length = 0; length <= 90; ++length) {
            for (size_t offset = 0; offset < 70; ++offset) {
                for (const TSetting& setting : settings) {
                    const String text = QuietText(offset) + setting.Before + Base64Run(random, length) + setting.After + QuietText(offset % 7 * 11);
                    SCOPED_TRACE(StringToUtf8(text));
                    found += ExpectSameAsReference(text);
                    if (HasFailure())
                        return;
                }
            }
        }
    }
    EXPECT_GT(found, 10000u);
}

TEST(QuickFinderTest, AddressesAtEveryPlaceInABlockGiveTheReferencePayloads)
{
    // "data" from every offset of two blocks, where its letters run on into the next one too;
    // addresses plain, in capitals and percent-encoded, and words that are almost addresses.
    const String png = Ascii(ReferenceEncode("\x89PNG\r\n\x1A\n" + std::string(40, 'x')));
    const std::vector<String> addresses = {u"url(data:image/png;base64," + png + u")", u"\"DATA:image/png;base64," + png + u"\"",
        u"?u=data%3Aimage%2Fpng%3Bbase64%2C" + png + u"&x", u"(data:image/svg+xml,%3Csvg%3E)", u"data:", u"data", u"dat", u"xdata:a,b",
        u"data:;base64,QUJD", u"\u4E2Ddata:image/png;base64," + png};
    TEveryLevel levels;
    size_t found = 0;
    for (const TSimdLevel level : levels.Levels) {
        SCOPED_TRACE(SimdLevelName(level));
        ASSERT_TRUE(SetSimdLevel(level));
        for (size_t offset = 0; offset < 130; ++offset) {
            for (const String& address : addresses) {
                for (const String& after : {String(), QuietText(70), address}) {
                    const String text = QuietText(offset) + address + after;
                    SCOPED_TRACE(StringToUtf8(text));
                    found += ExpectSameAsReference(text);
                    if (HasFailure())
                        return;
                }
            }
        }
    }
    EXPECT_GT(found, 1000u);
}

} // namespace
