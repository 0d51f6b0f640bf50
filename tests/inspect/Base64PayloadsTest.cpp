#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ReferenceCoders.h"
#include "coding/MimeDecoder.h"
#include "inspect/Base64Diagnosis.h"
#include "inspect/Base64Payloads.h"
#include "platform/MemoryStream.h"

using namespace std::string_literals;

namespace {

// The start of a JPEG file: a JFIF segment, then a frame of 227 x 149 pixels, then scan bytes.
std::string JpegBytes()
{
    std::string bytes = "\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0"s;
    bytes += "\xFF\xC0\0\x11\x08\0\x95\0\xE3\x03\x01\x22\0\x02\x11\x01\x03\x11\x01"s;
    for (int i = 0; i < 200; ++i)
        bytes += static_cast<char>(i * 37 + 11);
    return bytes; // 221 bytes: the Base64 text ends in one "="
}

const std::string PngBytes = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x02\x08\x06\0\0\0\x1F\x15\xC4\x89"s;

String Text(const std::string& AText)
{
    return Utf8ToString(AText);
}

std::string Replaced(std::string AText, const std::string& AFrom, const std::string& ATo)
{
    for (size_t at = AText.find(AFrom); at != std::string::npos; at = AText.find(AFrom, at + ATo.size()))
        AText.replace(at, AFrom.size(), ATo);
    return AText;
}

std::string EveryColumns(const std::string& AText, size_t AColumns, const std::string& ABreak)
{
    std::string out;
    for (size_t i = 0; i < AText.size(); i += AColumns)
        out += (i ? ABreak : "") + AText.substr(i, AColumns);
    return out;
}

std::string StrictlyDecoded(const String& AText)
{
    TMemoryStream stream;
    TIdDecoderMIME::DecodeStream(AText, stream);
    return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

std::set<TProblem> Problems(const TPayload& APayload)
{
    std::set<TProblem> problems;
    for (size_t i = 0; i < ProblemCount; ++i)
        if (APayload.Notes[i].Count > 0)
            problems.insert(static_cast<TProblem>(i));
    return problems;
}

using P = TProblem;

} // namespace

TEST(Base64PayloadsTest, EachProblemIsNamedAndRepairedToTheBytes)
{
    const std::string jpeg = JpegBytes();
    const std::string clean = ReferenceEncode(jpeg);
    const std::string urlSafe = Replaced(Replaced(Replaced(clean, "+", "-"), "/", "_"), "=", "");
    const std::string tail = ReferenceEncode("AB"); // "QUI="
    const struct {
        const char* Name;
        std::string Pasted;
        std::set<TProblem> Problems;
        std::string Bytes;
    } cases[] = {
        {"clean", clean, {}, jpeg},
        {"data address", "data:image/jpeg;base64," + clean, {P::DataPrefix}, jpeg},
        {"CR LF every 76", EveryColumns(clean, 76, "\r\n") + "\r\n", {P::LineBreaks}, jpeg},
        {"blanks", EveryColumns(clean, 10, " \t "), {P::Blanks}, jpeg},
        {"URL-safe", urlSafe, {P::UrlSafe, P::MissingPadding}, jpeg},
        {"percent", Replaced(Replaced(Replaced(clean, "+", "%2B"), "/", "%2f"), "=", "%3D"), {P::PercentEncoding}, jpeg},
        {"JSON", "{\"picture\": \"" + Replaced(EveryColumns(clean, 60, "\\n"), "/", "\\/") + "\"}", {P::Escapes, P::OtherText}, jpeg},
        {"JavaScript", Replaced(Replaced(clean, "+", "\\u002B"), "/", "\\x2F"), {P::Escapes}, jpeg},
        {"HTML", Replaced(Replaced(clean, "+", "&#43;"), "/", "&sol;"), {P::HtmlReferences}, jpeg},
        {"no padding", Replaced(clean, "=", ""), {P::MissingPadding}, jpeg},
        {"surplus padding", clean + "==", {P::SurplusPadding}, jpeg},
        {"one character over", ReferenceEncode(jpeg.substr(0, 219)) + "Q", {P::OneCharacterOver}, jpeg.substr(0, 219)},
        {"two joined", clean + ReferenceEncode("AB"), {P::PaddingInside}, jpeg + "AB"},
        {"foreign", clean.substr(0, 100) + "\xC3\xA9" + clean.substr(100), {P::Foreign}, jpeg},
        {"trailing bits", clean + tail.substr(0, 2) + "J=", {P::PaddingInside, P::TrailingBits}, jpeg + "AB"},
        {"trailing bits alone", "QUJ=", {P::TrailingBits}, "AB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const String pasted = Text(c.Pasted);
        const std::vector<TPayload> payloads = FindPayloads(pasted);
        ASSERT_EQ(payloads.size(), 1u);
        const TPayload& payload = payloads[0];
        EXPECT_EQ(Problems(payload), c.Problems);
        EXPECT_EQ(payload.Bytes, static_cast<int64_t>(c.Bytes.size()));
        EXPECT_EQ(PayloadBytes(pasted, payload), c.Bytes);
        const String repaired = RepairedText(pasted, payload);
        EXPECT_EQ(StrictlyDecoded(repaired), c.Bytes);
        const std::vector<TPayload> again = FindPayloads(repaired);
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(Problems(again[0]), std::set<TProblem>());
        EXPECT_EQ(RepairedText(repaired, again[0]), repaired);
        // A sentence for each problem, and one for the kind when the right-hand button refuses it
        // or when the text is clean.
        const std::vector<String> sentences = Diagnosis(pasted, payload, TTextPlaces(pasted), std::nullopt);
        const bool read = PictureReads(payload.FirstBytes);
        EXPECT_EQ(sentences.size(), c.Problems.size() + (c.Problems.empty() || !read ? 1 : 0));
        EXPECT_EQ(sentences.back().find(u"干净") != String::npos, c.Problems.empty());
    }
}

TEST(Base64PayloadsTest, PayloadsAreFoundInPagesStyleSheetsAndAddresses)
{
    const std::string jpeg = ReferenceEncode(JpegBytes());
    const std::string png = ReferenceEncode(PngBytes);
    const std::string wrapped = EveryColumns(jpeg, 76, "\r\n");
    const String sheet = Text(".logo-background-image {\r\n  background-image: url(\"data:image/png;base64," + png + "\");\r\n}\r\n"
        + ".photo { background: url(data:image/jpeg;base64," + wrapped + ") no-repeat; }\r\n"
        + "<img alt=\"\" src=data:image/jpg;charset=utf-8;base64," + png + ">\r\n" + "https://example.com/?name=" + Replaced(jpeg, "+", "%2B")
        + "&width=100\r\n" + "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.SflKxwRJSMeKKF2QT4fwpMeJf36POk6yJV_adQssw5c\r\n");
    const std::vector<TPayload> payloads = FindPayloads(sheet);
    ASSERT_EQ(payloads.size(), 7u);
    const TTextPlaces places(sheet);
    const struct {
        int64_t Line;
        int64_t Column;
        bool IsDataAddress;
        const char* DeclaredType;
        const char* Kind;
        std::set<TProblem> Problems;
    } expected[] = {
        {2, 26, true, "image/png", "PNG", {P::DataPrefix, P::OtherText}},
        {4, 26, true, "image/jpeg", "JPEG", {P::DataPrefix, P::OtherText, P::LineBreaks}},
        {9, 17, true, "image/jpg", "PNG", {P::DataPrefix, P::OtherText}},
        {10, 27, false, "", "JPEG", {P::OtherText, P::PercentEncoding}},
        {11, 1, false, "", "数据", {P::OtherText}},
        {11, 38, false, "", "数据", {P::OtherText, P::MissingPadding}},
        {11, 66, false, "", "数据", {P::OtherText, P::UrlSafe, P::MissingPadding}},
    };
    for (size_t i = 0; i < payloads.size(); ++i) {
        SCOPED_TRACE(i);
        const TPayload& payload = payloads[i];
        EXPECT_EQ(places.Line(payload.Start), expected[i].Line);
        EXPECT_EQ(places.Column(payload.Start), expected[i].Column);
        EXPECT_EQ(payload.IsDataAddress, expected[i].IsDataAddress);
        EXPECT_EQ(payload.DeclaredType, Text(expected[i].DeclaredType));
        EXPECT_STREQ(payload.Kind().Name, expected[i].Kind);
        EXPECT_EQ(Problems(payload), expected[i].Problems);
    }
    EXPECT_EQ(payloads[2].Parameters, u";charset=utf-8");
    EXPECT_EQ(PayloadBytes(sheet, payloads[1]), JpegBytes());
    EXPECT_EQ(PayloadBytes(sheet, payloads[3]), JpegBytes());
}

// A payload beside ordinary words, before and after it, on its line and the next: the payload
// found is exactly its characters, and repairing it changes no other character of the text.
TEST(Base64PayloadsTest, PayloadsEndWhereTheirDataEnds)
{
    const std::string padded = JpegBytes();                     // 296 characters, one "="
    const std::string unpadded = padded + "x";                  // 296, none: the last line 68
    const std::string fullLines = padded + std::string(7, 'y'); // 304: four whole lines of 76
    const auto address = [](const std::string& ABytes) { return "data:image/jpeg;base64," + ReferenceEncode(ABytes); };
    const auto mime = [](const std::string& ABytes) { return EveryColumns(ReferenceEncode(ABytes), 76, "\r\n"); };
    const auto pem = [](const std::string& ABytes) { return EveryColumns(ReferenceEncode(ABytes), 64, "\n"); };
    const struct {
        const char* Name;
        std::string Before;
        std::string Payload;
        std::string After;
        std::string Bytes;
    } cases[] = {
        {"address, words after", "", address(padded), " is my icon", padded},
        {"address, attributes after", "<img src=", address(padded), " alt=logo width=16>", padded},
        {"address, Chinese after", "", address(unpadded), " 我的图标 logo", unpadded},
        {"address, Chinese before", "我的图标 logo ", address(unpadded), "", unpadded},
        {"address, Chinese and letters right after", "", address(unpadded), "图标logo", unpadded},
        {"address holding a zero-width space", "see above: ", address(unpadded).insert(100, "\xE2\x80\x8B"), " is my icon", unpadded},
        {"address, words on the next line", "see above: ", address(unpadded), "\r\nis my icon", unpadded},
        {"address in JSON", "{\"icon\": \"", address(unpadded), "\", \"alt\": \"logo\"}", unpadded},
        {"address in CSS", ".logo { background: url(", address(fullLines), ") no-repeat; } /* my icon */", fullLines},
        {"wrapped, padded, a caption after", "", mime(padded), "\r\nFigure 1 shows…", padded},
        {"wrapped, padded, a word after", "", mime(padded), "\r\nlogo\r\n", padded},
        {"wrapped, unpadded, words after", "", mime(unpadded), "\r\nsee above", unpadded},
        {"wrapped, a caption before", "Figure 1 shows…\r\n", mime(unpadded), "\r\nsee above", unpadded},
        {"wrapped, Chinese around", "我的图标 logo\r\n", mime(padded), "\r\n我的图标logo", padded},
        {"line, unpadded, words after", "", ReferenceEncode(unpadded), "\r\nsee above", unpadded},
        {"e-mail, whole lines, boundary", "Content-Type: image/jpeg\r\nContent-Transfer-Encoding: base64\r\n\r\n", mime(fullLines),
            "\r\n------=_Part_0_123.456--\r\n", fullLines},
        {"e-mail, short boundary", "--boundary42\r\nContent-Type: image/jpeg\r\n\r\n", mime(unpadded), "\r\n--boundary42--\r\n", unpadded},
        {"PEM", "-----BEGIN CERTIFICATE-----\n", pem(fullLines), "\n-----END CERTIFICATE-----\n", fullLines},
        {"address wrapped at 76 columns with the text before it", "<img alt=\"\" src=\"",
            "data:image/jpeg;base64," + ReferenceEncode(padded).substr(0, 36) + "\r\n" + EveryColumns(ReferenceEncode(padded).substr(36), 76, "\r\n"),
            "\">\r\nsee above", padded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const String before = Text(c.Before);
        const String after = Text(c.After);
        const String pasted = before + Text(c.Payload) + after;
        const int64_t start = static_cast<int64_t>(before.size());
        const int64_t end = static_cast<int64_t>(pasted.size() - after.size());
        const std::vector<TPayload> payloads = FindPayloads(pasted);
        const auto overlapping = std::find_if(payloads.begin(), payloads.end(), [&](const TPayload& APayload) { return APayload.End > start && APayload.Start < end; });
        ASSERT_NE(overlapping, payloads.end());
        EXPECT_EQ(std::count_if(payloads.begin(), payloads.end(), [&](const TPayload& APayload) { return APayload.End > start && APayload.Start < end; }), 1);
        const TPayload& payload = *overlapping;
        EXPECT_EQ(payload.Start, start);
        EXPECT_EQ(payload.End, end);
        const std::string bytes = PayloadBytes(pasted, payload);
        EXPECT_EQ(bytes, c.Bytes);
        const String repaired = RepairedText(pasted, payload);
        EXPECT_EQ(repaired, RepairedText(bytes));
        EXPECT_EQ(CleanDataAddress(pasted, payload), CleanDataAddress(payload, bytes));
        String replaced = pasted;
        replaced.replace(static_cast<size_t>(payload.Start), static_cast<size_t>(payload.End - payload.Start), repaired);
        EXPECT_EQ(replaced, before + Text(ReferenceEncode(c.Bytes)) + after);
    }
}

TEST(Base64PayloadsTest, TextOfMorePayloadsThanAPageHoldsIsLookedAtUpToTheLimit)
{
    std::string runs;
    for (size_t i = 0; i <= MaxPayloads; ++i)
        runs += "\"QUJDREVGR0hJSktMTU5PUFFSU1RVVldY\",";
    EXPECT_EQ(FindPayloads(Text(runs)).size(), MaxPayloads);
}

TEST(Base64PayloadsTest, TextWithoutPayloadsGivesNone)
{
    for (const String text : {u"", u" \r\n\t", u" #\r\n # Tessaly，移动开发、HTML5开发、必备的DataURI工具\r\n", u"你好，世界", u"a: short, words; only.",
             u"data:text/plain,Hello%20world"}) {
        SCOPED_TRACE(StringToUtf8(text));
        EXPECT_TRUE(FindPayloads(text).empty());
    }
}

TEST(Base64PayloadsTest, DiagnosisSaysWhereAndWhatTheTypeShouldBe)
{
    const std::string jpeg = ReferenceEncode(JpegBytes());
    const auto said = [](const std::string& APasted) {
        const String pasted = Text(APasted);
        const std::vector<TPayload> payloads = FindPayloads(pasted);
        String all;
        for (const String& sentence : Diagnosis(pasted, payloads.at(0), TTextPlaces(pasted), std::nullopt))
            all += sentence;
        return StringToUtf8(all);
    };
    EXPECT_NE(said("data:image/jpg;base64," + jpeg).find("“image/jpg” 不是注册的媒体类型：JPEG 的类型是 “image/jpeg”"), std::string::npos);
    EXPECT_NE(said("data:image/png;base64," + jpeg).find("声明的类型 “image/png” 与数据不符：数据是 JPEG（image/jpeg）"), std::string::npos);
    EXPECT_EQ(said("data:image/JPEG;base64," + jpeg).find("不符"), std::string::npos);
    // A type that turns the text around would read "image/exe.png": its turning is shown by its code.
    EXPECT_NE(said("data:image/\xE2\x80\xAEgnp.exe;base64," + jpeg).find("声明的类型 “image/<U+202E>gnp.exe” 与数据不符"), std::string::npos);
    EXPECT_NE(said(ReferenceEncode(PngBytes)).find("这是 PNG 图片，右边的按钮不读这种图片，会报 “Unsupported stream format.”"), std::string::npos);
    EXPECT_NE(said(jpeg).find("右边的按钮显示这张 JPEG 图片"), std::string::npos);
    EXPECT_NE(said(jpeg.substr(0, 150) + "\r\n" + jpeg.substr(150)).find("1 处换行（第一处在第 1 行第 151 列）"), std::string::npos);
    EXPECT_NE(said(jpeg.substr(0, 80) + "\r\n" + jpeg.substr(80, 20) + "\xE2\x80\x8B" + jpeg.substr(100)).find("第一个是第 2 行第 21 列的 U+200B"),
        std::string::npos);
}

TEST(Base64PayloadsTest, SizeFactsCountTheCleanAddress)
{
    const std::string bytes(5000, 'x');
    const String pasted = Text("data:image/png;base64," + EveryColumns(ReferenceEncode(bytes), 76, "\n"));
    const TPayload payload = FindPayloads(pasted).at(0);
    EXPECT_EQ(payload.Bytes, 5000);
    EXPECT_EQ(DataAddressLength(payload), int64_t(std::string("data:application/octet-stream;base64,").size() + 6668));
    const std::vector<String> facts = SizeFacts(payload, 120);
    EXPECT_EQ(StringToUtf8(facts[0]), "解码后 5000 字节；Base64 6668 个字符，多 33.4%；data: 地址 6705 个字符，在用 gzip 压缩的页面里约占 120 字节。");
    EXPECT_NE(StringToUtf8(facts[1]).find("不会被内联"), std::string::npos);
    EXPECT_NE(StringToUtf8(facts[2]).find("会被内联"), std::string::npos);
    // Gzip takes a repeated text to a small part of it, and a random one not below its information.
    const int64_t repeated = GzipSize(String(100000, u'A'));
    EXPECT_GT(repeated, 18);
    EXPECT_LT(repeated, 1000);
    String random;
    unsigned state = 1;
    for (int i = 0; i < 40000; ++i)
        random += static_cast<char16_t>(MimeAlphabet[(state = state * 1103515245 + 12345) >> 26]);
    EXPECT_GT(GzipSize(random), 40000 * 6 / 8);
    // A long address is priced from samples, scaled to its whole length.
    String longRandom;
    for (int i = 0; i < 9000000; ++i)
        longRandom += static_cast<char16_t>(MimeAlphabet[(state = state * 1103515245 + 12345) >> 26]);
    EXPECT_GT(GzipSize(longRandom), 9000000 * 6 / 8);
    EXPECT_LT(GzipSize(longRandom), 9000000 * 61 / 80);
    EXPECT_LT(GzipSize(String(9000000, u'A')), 100000);
}

namespace {

// A payload expected in a pasted text: the text it starts with and the text right after it.
struct TExpectedPayload {
    std::string At;
    std::string After;
    std::string Bytes;
    std::string DeclaredType = "";
    bool IsUrlEncoded = false;
    bool IsJoinedStrings = false;
    bool CutForDisplay = false;
};

std::string Percent(const std::string& AText)
{
    return Replaced(Replaced(Replaced(AText, "+", "%2B"), "/", "%2F"), "=", "%3D");
}

// A payload's repair written where it stood: a data address as a clean address, a run as clean Base64.
String Repair(const String& AText, const TPayload& APayload)
{
    return APayload.IsDataAddress ? CleanDataAddress(AText, APayload) : RepairedText(AText, APayload);
}

} // namespace

// Texts as they come from the wild: a style sheet's names are no payloads, and the data of
// e-mails, URLs, JSON, notebooks, scripts and logs is read whole, repaired in its place and found
// there again unchanged by a second repair.
TEST(Base64PayloadsTest, PastedTextsGiveTheirDataAndNothingElse)
{
    std::string png = PngBytes;
    for (int i = 0; i < 300; ++i)
        png += static_cast<char>(i * 91 + 7);
    const std::string png64 = ReferenceEncode(png); // 440 characters, two of them padding
    std::string other;                              // bytes of no kind a picture has
    for (int i = 0; i < 250; ++i)
        other += static_cast<char>(i * 53 + 1);
    const std::string letter = std::string(3, 'x') + " the first attachment: a letter of words and no picture at all.\r\n";
    const std::string sheet = ":root{--x-nav-tabs-link-active-border-color:#dee2e6;--x-btn-close-focus-shadow:0 0 0 .25rem rgba(13,110,253,.25);"
                              "--x-font-sha:3f5a9c0e1b2d4f6a8c0e1b2d4f6a8c0e}.navbar-expand-lg .navbar-nav-scroll{overflow:visible}"
                              ".offcanvas-lg__header_title-with_icon-and_long-words{margin:0}.backgroundImageWithoutAnyDataInIt{"
                              "background:url(/assets/images/backgrounds/header-large-retina.png)}.DISPLAY_CONSTANT_FOR_THE_HEADER{}\n";
    const std::string script = "function getElementsByClassNameForTheWidget(){return document.querySelectorAll('.navbar-expand-lg-collapse-show')"
                               "||\"abcdefghijklmnopqrstuvwxyzabcdef\"}\n";
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'><path fill='#fff' d='M0 0h16v16H0z'/></svg>";
    const std::string encodedSvg = Replaced(Replaced(Replaced(svg, "<", "%3c"), ">", "%3e"), "#", "%23");
    const std::string titled = "<svg xmlns=\"http://www.w3.org/2000/svg\"><title>图标</title></svg>";
    std::string notebookLines;
    for (size_t at = 0; at < png64.size(); at += 76)
        notebookLines += (at ? ",\n     \"" : "\"") + png64.substr(at, 76) + "\\n\"";
    const std::string mimePart = "Content-Type: text/plain\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    const struct {
        const char* Name;
        std::string Pasted;
        std::vector<TExpectedPayload> Payloads;
    } cases[] = {
        {"minified style sheet and script without Base64", sheet + sheet + script, {}},
        {"e-mail of two parts in base64 between boundaries",
            "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=frontier\r\n\r\n--frontier\r\n" + mimePart
                + EveryColumns(ReferenceEncode(letter), 76, "\r\n") + "\r\n--frontier\r\nContent-Type: application/octet-stream\r\n"
                + "Content-Transfer-Encoding: base64\r\n\r\n" + EveryColumns(ReferenceEncode(other), 76, "\r\n") + "\r\n--frontier--\r\n",
            {{ReferenceEncode(letter).substr(0, 40), "\r\n--frontier\r\nContent-Type: app", letter},
                {ReferenceEncode(other).substr(0, 40), "\r\n--frontier--", other}}},
        {"percent-encoded address in a query string", "https://img.example.com/render?size=64&logo=data%3Aimage%2Fpng%3Bbase64%2C" + Percent(png64) + "&theme=dark",
            {{"data%3A", "&theme", png, "image/png"}}},
        {"address with a percent-encoded type", "<img src=\"data:image%2Fpng;base64," + png64 + "\">", {{"data:", "\">", png, "image/png"}}},
        {"address without \";base64\"", "<img src=\"data:image/png," + png64 + "\">", {{"data:", "\">", png, "image/png"}}},
        {"JSON-escaped type", "{\"icon\":\"data:image\\/png;base64," + Replaced(png64, "/", "\\/") + "\"}", {{"data:", "\"}", png, "image/png"}}},
        {"notebook picture as a list of lines",
            "{\n \"outputs\": [{\n   \"data\": {\n    \"image/png\": [\n     " + notebookLines
                + "\n    ],\n    \"text/plain\": [\n     \"<Figure size 640x480 with 1 Axes>\"\n    ]\n   }\n  }]\n}\n",
            {{png64.substr(0, 40), "\\n\"\n    ],", png, "", false, true}}},
        {"script string split over concatenations",
            "var logo = '" + png64.substr(0, 100) + "' +\n    '" + png64.substr(100, 150) + "' + '" + png64.substr(250) + "';\n",
            {{png64.substr(0, 40), "';\n", png, "", false, true}}},
        {"URL-encoded SVG in CSS", ".icon{background:url(\"data:image/svg+xml," + encodedSvg + "\") no-repeat}",
            {{"data:", "\") no", svg, "image/svg+xml", true}}},
        {"URL-encoded SVG with a charset in a page", "<img src=\"data:image/svg+xml;charset=utf-8," + encodedSvg + "\" alt=icon>",
            {{"data:", "\" alt", svg, "image/svg+xml", true}}},
        {"SVG as it is, with Chinese, in a line of text", "the icon: data:image/svg+xml;utf8," + Replaced(Replaced(titled, " ", "%20"), "\"", "%22") + " (16 px)",
            {{"data:", " (16", titled, "image/svg+xml", true}}},
        {"logged values cut for display", "[debug] avatar=" + png64.substr(0, 60) + "... (440 characters)\n[debug] token=" + ReferenceEncode(other).substr(0, 48)
                + "\xE2\x80\xA6\n",
            {{png64.substr(0, 40), "...", png.substr(0, 45), "", false, false, true},
                {ReferenceEncode(other).substr(0, 40), "\xE2\x80\xA6", other.substr(0, 36), "", false, false, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const String pasted = Text(c.Pasted);
        const std::vector<TPayload> payloads = FindPayloads(pasted);
        ASSERT_EQ(payloads.size(), c.Payloads.size());
        for (size_t i = 0; i < payloads.size(); ++i) {
            SCOPED_TRACE(i);
            const TPayload& payload = payloads[i];
            const TExpectedPayload& expected = c.Payloads[i];
            const size_t start = pasted.find(Text(expected.At));
            ASSERT_NE(start, String::npos);
            EXPECT_EQ(payload.Start, static_cast<int64_t>(start));
            EXPECT_EQ(payload.End, static_cast<int64_t>(pasted.find(Text(expected.After), start)));
            EXPECT_EQ(PayloadBytes(pasted, payload), expected.Bytes);
            EXPECT_EQ(payload.Bytes, static_cast<int64_t>(expected.Bytes.size()));
            EXPECT_EQ(payload.DeclaredType, Text(expected.DeclaredType));
            EXPECT_EQ(payload.IsUrlEncoded, expected.IsUrlEncoded);
            EXPECT_EQ(payload.IsJoinedStrings, expected.IsJoinedStrings);
            EXPECT_EQ(payload.CutForDisplay, expected.CutForDisplay);
            EXPECT_EQ(StrictlyDecoded(RepairedText(pasted, payload)), expected.Bytes);
            const String repair = Repair(pasted, payload);
            String repaired = pasted;
            repaired.replace(static_cast<size_t>(payload.Start), static_cast<size_t>(payload.End - payload.Start), repair);
            const std::vector<TPayload> again = FindPayloads(repaired);
            const auto found = std::find_if(again.begin(), again.end(), [&](const TPayload& AAgain) { return AAgain.Start == payload.Start; });
            ASSERT_NE(found, again.end());
            EXPECT_EQ(found->End, payload.Start + static_cast<int64_t>(repair.size()));
            EXPECT_EQ(Repair(repaired, *found), repair);
            EXPECT_EQ(PayloadBytes(repaired, *found), expected.Bytes);
        }
    }
    const String svgAddress = Text("url(\"data:image/svg+xml," + encodedSvg + "\")");
    EXPECT_EQ(CleanDataAddress(svgAddress, FindPayloads(svgAddress).at(0)), Text("data:image/svg+xml;base64," + ReferenceEncode(svg)));
}
