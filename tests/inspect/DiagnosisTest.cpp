/*
 * Checks the sentences the checker says of one pasted payload. Each text goes through
 * FindPayloads, then through Diagnosis with its text places and the truncation that
 * PayloadTruncation finds in the decoded bytes, and the tests look for set phrases in the joined
 * sentences. Pictures come from Qt encoders, so cuts fall inside real structure, and other kinds
 * come from the data-file helpers. CleanDataAddress and SizeFacts are also held to exact strings:
 * the media type the data really has, and the sizes and growth of its Base64 form.
 */
#include <gtest/gtest.h>

#include "DataFiles.h"
#include "ReferenceCoders.h"
#include "common/PictureBytes.h"
#include "inspect/Base64Diagnosis.h"
#include "inspect/Base64Payloads.h"

namespace {

// Turns the UTF-8 literals into the program's String, so that pasted text and the expected Chinese
// sentences are compared as the checked code sees them.
String Text(const std::string& AText)
{
    return Utf8ToString(AText);
}

// What the checker says of the one payload of APasted, its bytes' truncation told as the
// checker's worker tells it.
std::vector<std::string> Said(const std::string& APasted)
{
    const String pasted = Text(APasted);
    const std::vector<TPayload> payloads = FindPayloads(pasted);
    EXPECT_EQ(payloads.size(), 1u);
    // With no payload, the failed expectation above already marks the test, and the empty list
    // keeps payloads[0] from being read. Callers that index the result assert first that it is
    // non-empty.
    if (payloads.empty())
        return {};
    std::vector<std::string> sentences;
    for (const String& sentence : Diagnosis(pasted, payloads[0], TTextPlaces(pasted), PayloadTruncation(payloads[0], PayloadBytes(pasted, payloads[0]))))
        sentences.push_back(StringToUtf8(sentence));
    return sentences;
}

// Puts one sentence on each line, so Contains can search all the sentences at once and a failure
// message prints them readably.
std::string Joined(const std::vector<std::string>& ASentences)
{
    std::string all;
    for (const std::string& sentence : ASentences)
        all += sentence + "\n";
    return all;
}

bool Contains(const std::string& AText, const std::string& APart)
{
    return AText.find(APart) != std::string::npos;
}

// Draws a 40 × 30 gradient whose channels stay within 0..255: red reaches 39 × 6 = 234, green 29 ×
// 8 = 232, and blue wraps with % 256. Varied pixels give each encoder real data, so a JPEG has a
// scan and a PNG an IDAT chunk to cut into.
std::string PatternedPicture(const char* AFormat)
{
    QImage image(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 6, y * 8, (x * y) % 256));
    return PictureBytes(image, AFormat).toStdString();
}

// Drops every trailing '=', however many there are; an empty string stays empty.
std::string WithoutPadding(std::string ABase64)
{
    while (!ABase64.empty() && ABase64.back() == '=')
        ABase64.pop_back();
    return ABase64;
}

} // namespace

// For each declared type set against the data's true kind, the cleaned address must carry the type
// the bytes show, and no sentence may call the data incomplete. A type sentence is expected only
// for a wrong type or an old spelling; where none is expected, the word 类型 must not appear at all.
TEST(DiagnosisTest, EachKindKeepsItsTypeThroughTheAddressAndTheTypeSentences)
{
    const std::string woff = WoffFile("wOFF", 44), woff2 = WoffFile("wOF2", 48), ttf = SfntFile("\0\1\0\0"s);
    const std::string mp4 = FileTypeBox("isom") + std::string(40, '\x66'), png = PatternedPicture("PNG");
    const struct {
        const char* Name;
        std::string Bytes;
        std::string Declared; // empty: bare Base64
        std::string MediaType;
        std::string TypeSentence; // empty: none said of the type
    } cases[] = {
        {"WOFF2 as font/woff2", woff2, "font/woff2", "font/woff2", ""},
        {"WOFF2 as WOFF's old type", woff2, "application/font-woff", "font/woff2", "声明的类型 “application/font-woff” 与数据不符：数据是 WOFF2 字体（font/woff2）。"},
        {"WOFF as application/font-woff", woff, "application/font-woff", "font/woff", "“application/font-woff” 是旧的写法：WOFF 字体注册的类型是 “font/woff”。"},
        {"WOFF as application/x-font-woff", woff, "application/x-font-woff", "font/woff", "“application/x-font-woff” 是旧的写法"},
        {"WOFF as font/x-woff", woff, "font/x-woff", "font/woff", "“font/x-woff” 是旧的写法"},
        {"TTF as application/x-font-ttf", ttf, "application/x-font-ttf", "font/ttf", "“application/x-font-ttf” 是旧的写法：TrueType 字体注册的类型是 “font/ttf”。"},
        {"TTF as application/font-sfnt", ttf, "application/font-sfnt", "font/ttf", "“application/font-sfnt” 是旧的写法"},
        {"TTF as font/ttf", ttf, "font/ttf", "font/ttf", ""},
        {"bare PDF", PdfFile(), "", "application/pdf", ""},
        {"PDF as a picture", PdfFile(), "image/png", "application/pdf", "声明的类型 “image/png” 与数据不符：数据是 PDF 文档（application/pdf）。"},
        {"MP4 as video/mp4", mp4, "video/mp4", "video/mp4", ""},
        {"MP4 as a picture", mp4, "image/gif", "video/mp4", "数据是 MP4 视频（video/mp4）"},
        {"PNG as image/png", png, "image/png", "image/png", ""},
        {"PNG as a font", png, "font/woff2", "image/png", "数据是 PNG（image/png）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string base64 = ReferenceEncode(c.Bytes);
        // An empty Declared pastes bare Base64. Otherwise the same bytes are wrapped in a data:
        // address with the declared type.
        const std::string pasted = c.Declared.empty() ? base64 : "data:" + c.Declared + ";base64," + base64;
        const String text = Text(pasted);
        const std::vector<TPayload> payloads = FindPayloads(text);
        ASSERT_EQ(payloads.size(), 1u);
        // The expected address uses MediaType, the detected type, not Declared: a WOFF2 declared
        // as application/font-woff comes back as data:font/woff2;base64,...
        EXPECT_EQ(StringToUtf8(CleanDataAddress(text, payloads[0])), "data:" + c.MediaType + ";base64," + base64);
        const std::string all = Joined(Said(pasted));
        EXPECT_FALSE(Contains(all, "数据不完整")) << all;
        EXPECT_FALSE(Contains(all, "Button")) << all;
        if (c.TypeSentence.empty()) {
            EXPECT_FALSE(Contains(all, "类型")) << all;
        } else {
            EXPECT_TRUE(Contains(all, c.TypeSentence)) << all;
        }
    }
    // Data that is no picture is named as what it is.
    EXPECT_TRUE(Contains(Joined(Said(ReferenceEncode(PdfFile()))), "这是 PDF 文档，不是图片，右边的按钮不读它")) << Joined(Said(ReferenceEncode(PdfFile())));
}

// Each picture cut short must open with the incompleteness sentence, giving the kept byte count
// and then either the least size its structure calls for or, for JPEG, that the structure had not
// yet ended. The whole picture must draw no such sentence.
TEST(DiagnosisTest, PicturesCutShortSayHowMuchThereIsAndHowMuchTheyNeed)
{
    const std::string png = PatternedPicture("PNG"), jpeg = PatternedPicture("JPEG"), webp = PatternedPicture("WEBP"), gif = GifFile();
    ASSERT_FALSE(webp.empty());
    // idat points at the first IDAT chunk's four length bytes, just before its type. The next line
    // reads the low two bytes of the big-endian length and adds 12 for length, type and CRC, so
    // idatEnd is where that chunk ends.
    const size_t idat = png.find("IDAT") - 4;
    const size_t idatEnd = idat + 12 + (static_cast<unsigned char>(png[idat + 2]) << 8 | static_cast<unsigned char>(png[idat + 3]));
    const std::string needsPart = "，而按图片的结构，它至少有 ";
    // The cuts: idat + 20 lies 12 bytes into the IDAT data, because the data starts at idat + 8.
    // The JPEG is cut halfway between its start-of-scan marker and its end. The WebP is cut at
    // half its size, and since its RIFF header states the whole size, the sentence asks for
    // webp.size().
    const struct {
        const char* Name;
        std::string Bytes;
        size_t Kept;
        std::string Needs; // what the sentence says after the bytes there are
    } cases[] = {
        {"PNG in its data", png, idat + 20, needsPart + std::to_string(idatEnd) + " 字节。"},
        {"JPEG in its scan", jpeg, (jpeg.find("\xFF\xDA"s) + jpeg.size()) / 2, "，图片的结构在这之前还没有结束。"},
        {"GIF in a block", gif, 150, needsPart + "295 字节。"},
        {"WebP", webp, webp.size() / 2, needsPart + std::to_string(webp.size()) + " 字节。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string kept = c.Bytes.substr(0, c.Kept);
        // For the PNG, the sentence expects idat + 20 kept bytes, then idatEnd as the least size.
        const std::string cut = "数据不完整：只有 " + std::to_string(c.Kept) + " 字节" + c.Needs;
        const std::vector<std::string> whole = Said(ReferenceEncode(c.Bytes));
        EXPECT_FALSE(Contains(Joined(whole), "数据不完整")) << Joined(whole);
        // A clean text of cut data is no clean payload: its first sentence says what is missing.
        const std::vector<std::string> clean = Said(ReferenceEncode(kept));
        ASSERT_FALSE(clean.empty());
        // The missing-data sentence must come first, and the clean verdict 干净 must not appear
        // anywhere.
        EXPECT_TRUE(clean[0].starts_with(cut)) << clean[0];
        EXPECT_FALSE(Contains(Joined(clean), "干净")) << Joined(clean);
        // Missing padding is no fix for it.
        const std::string pasted = "url(data:image/png;base64," + WithoutPadding(ReferenceEncode(kept.substr(0, c.Kept / 3 * 3 - 1))) + ")";
        const std::string all = Joined(Said(pasted));
        EXPECT_TRUE(Contains(all, "个填充字符 “=”：补上填充也不能让数据变完整。")) << all;
        EXPECT_FALSE(Contains(all, "修复时补上")) << all;
    }
    // Whole data missing its padding is still mended by it.
    const std::string unpadded = Joined(Said(WithoutPadding(ReferenceEncode(gif))));
    EXPECT_TRUE(Contains(unpadded, "末尾少了 2 个填充字符 “=”。修复时补上。")) << unpadded;
}

// A value a log cut for display is incomplete whatever its bytes; a URL-encoded address is no
// Base64, and its size is said beside its Base64 form's.
TEST(DiagnosisTest, DisplayCutsAndUrlEncodedAddressesAreSaidAsWhatTheyAre)
{
    // 60 bytes encode to exactly 80 characters with no padding. The log keeps 48 of them, which
    // decode to 36 bytes, and the "(80 characters)" note must still mark the value incomplete.
    std::string bytes;
    for (int i = 0; i < 60; ++i)
        bytes += static_cast<char>(i * 53 + 1);
    const std::string logged = Joined(Said("[debug] token=" + ReferenceEncode(bytes).substr(0, 48) + "... (80 characters)"));
    EXPECT_TRUE(Contains(logged, "数据不完整：只有 36 字节，")) << logged;

    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'/>";
    // The same SVG percent-encoded: the finder flags it as URL-encoded, and SizeFacts compares the
    // address's own length with a Base64 address of the decoded bytes.
    const std::string address = "data:image/svg+xml,%3Csvg%20xmlns='http://www.w3.org/2000/svg'%20width='8'%20height='8'/%3E";
    const String pasted = Text("url(\"" + address + "\")");
    const TPayload payload = FindPayloads(pasted).at(0);
    ASSERT_TRUE(payload.IsUrlEncoded);
    const std::string said = Joined(Said(StringToUtf8(pasted)));
    EXPECT_TRUE(Contains(said, "这是 URL 编码的 data: 地址，数据不是 Base64")) << said;
    const std::string facts = StringToUtf8(SizeFacts(payload, std::nullopt).at(0));
    // The Base64 address's length is the 26 characters of its prefix plus the encoded SVG's
    // length.
    const size_t base64 = std::string("data:image/svg+xml;base64,").size() + ReferenceEncode(svg).size();
    EXPECT_EQ(facts, "解码后 " + std::to_string(svg.size()) + " 字节；这个 URL 编码的 data: 地址 " + std::to_string(address.size()) + " 个字符，写成 Base64 的 data: 地址 "
        + std::to_string(base64) + " 个字符。");
}

// Replaces every '/' and '+' in a PNG's Base64 with each escaping style in turn. The sentence must
// count the escapes and quote the first one as the text spells it, with its 1-based column on the
// single line.
TEST(DiagnosisTest, ExamplesQuoteWhatTheTextHolds)
{
    const std::string base64 = ReferenceEncode(PatternedPicture("PNG"));
    const size_t slash = base64.find('/'), plus = base64.find('+');
    ASSERT_NE(slash, std::string::npos);
    ASSERT_NE(plus, std::string::npos);
    const auto spelled = [&](const std::string& ASlash, const std::string& APlus) {
        std::string text;
        for (const char c : base64)
            text += c == '/' ? ASlash : c == '+' ? APlus : std::string(1, c);
        return text;
    };
    // Whichever escape comes first is the one quoted; the assertions above ensure that both occur.
    const bool slashFirst = slash < plus;
    const struct {
        const char* Name;
        std::string Slash, Plus;
        std::string Sentence;
    } cases[] = {
        {"HTML", "&#47;", "&plus;", std::string("处 HTML 字符引用，第一处是第 1 行第 ") + "%COLUMN%" + " 列的 “" + (slashFirst ? "&#47;" : "&plus;") + "”。"},
        {"percent", "%2f", "%2B", std::string("处网址的百分号编码，第一处是第 1 行第 ") + "%COLUMN%" + " 列的 “" + (slashFirst ? "%2f" : "%2B") + "”。"},
        {"JSON", "\\/", "\\u002B", std::string("处 JSON 或 JavaScript 的转义，第一处是第 1 行第 ") + "%COLUMN%" + " 列的 “" + (slashFirst ? "\\/" : "\\u002B") + "”。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string text = spelled(c.Slash, c.Plus);
        // No escape comes before the first one, so its index here equals min(slash, plus) in the
        // plain Base64. Adding 1 gives the column: index 9 is column 10.
        const size_t first = std::min(text.find(c.Slash), text.find(c.Plus));
        std::string sentence = c.Sentence;
        sentence.replace(sentence.find("%COLUMN%"), 8, std::to_string(first + 1));
        const std::string all = Joined(Said(text));
        EXPECT_TRUE(Contains(all, sentence)) << all;
    }
}

// The expected figures follow the padded length 4 × ⌈n / 3⌉ against n bytes. For example, 1 byte
// gives 4 characters, 300.0%; 4 bytes give 8, 100.0%; and 5000 bytes give 6668, 1668 more, which
// is 33.36% shown as 33.4%.
TEST(DiagnosisTest, TheGrowthIsAPercentageWithOneDecimal)
{
    const struct {
        int64_t Bytes;
        const char* Growth;
    } cases[] = {{1, "，多 300.0%；"}, {2, "，多 100.0%；"}, {3, "，多 33.3%；"}, {4, "，多 100.0%；"}, {5000, "，多 33.4%；"}, {300000, "，多 33.3%；"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Bytes);
        TPayload payload;
        payload.Bytes = c.Bytes;
        // (n · 4 + 2) / 3 is the unpadded character count, 2 for one byte. Only Bytes and
        // DataCharacters are set; the rest of the payload keeps its defaults.
        payload.DataCharacters = (c.Bytes * 4 + 2) / 3;
        const std::string facts = StringToUtf8(SizeFacts(payload, std::nullopt).at(0));
        EXPECT_TRUE(Contains(facts, c.Growth)) << facts;
    }
}
