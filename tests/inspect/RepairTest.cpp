/*
 * Checks that a repair edit rewrites only a payload's data and keeps the page around it as
 * written. Each case splits a page into the text before the data, the data as the page spells it,
 * and the text after it. FindPayloads finds the payload, PayloadBytes decodes it, RepairedText
 * writes its bytes back out, and RepairEdit gives a span and a text to splice in. Percent-encoded
 * data stays a URL inside a URL, and a URL-encoded address becomes a Base64 one.
 */
#include <gtest/gtest.h>

#include "ReferenceCoders.h"
#include "inspect/Base64Payloads.h"
#include "inspect/Repair.h"

using namespace std::string_literals;

namespace {

// A PNG signature and bytes whose Base64 holds "+" and "/", on more than two lines of 76, and
// padding.
std::string SomeBytes()
{
    std::string bytes = "\x89PNG\r\n\x1A\n"s;
    for (int i = 0; i < 8; ++i)
        bytes += "\xFB\xEF\xBE\xFF\xFF\xFF\xFB\xF0\x00\x3E\xA5"s;
    return bytes + "\x7F";
}
// Bytes is 97 bytes long, which leaves remainder 1 modulo 3, so Clean ends in two '='.
const std::string Bytes = SomeBytes();
const std::string Clean = ReferenceEncode(Bytes);

// The search resumes after the inserted text, so a replacement that contains AFrom is not replaced
// again.
std::string Replaced(std::string AText, const std::string& AFrom, const std::string& ATo)
{
    for (size_t at = AText.find(AFrom); at != std::string::npos; at = AText.find(AFrom, at + ATo.size()))
        AText.replace(at, AFrom.size(), ATo);
    return AText;
}

// Puts CRLF between chunks of AColumns characters, with none before the first chunk or after the
// last.
std::string Wrapped(const std::string& AText, size_t AColumns)
{
    std::string out;
    for (size_t i = 0; i < AText.size(); i += AColumns)
        out += (i ? "\r\n" : "") + AText.substr(i, AColumns);
    return out;
}

// Cuts from the first APadding to the end, taking all trailing padding at once: for PercentClean,
// both %3D go. APadding must occur, since erase at npos throws std::out_of_range.
std::string WithoutPadding(std::string AText, const std::string& APadding = "=")
{
    AText.erase(AText.find(APadding));
    return AText;
}

std::string PercentDecoded(const std::string& AText)
{
    // A '%' followed by two hex digits becomes one byte; a '%' without two characters after it is
    // kept as it is.
    std::string decoded;
    for (size_t i = 0; i < AText.size(); ++i)
        if (AText[i] == '%' && i + 2 < AText.size()) {
            decoded += static_cast<char>(std::stoi(AText.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += AText[i];
        }
    return decoded;
}

// What a URL may hold unescaped: unreserved and reserved characters and percent-escapes.
bool IsUrlText(const std::string& AText)
{
    static constexpr std::string_view Allowed = "-._~:/?#[]@!$&'()*+,;=%";
    // isalnum gets an unsigned char value, because a negative char is undefined there. An empty
    // text counts as URL text.
    return std::all_of(AText.begin(), AText.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || Allowed.find(c) != Allowed.npos; });
}

struct TCase {
    const char* Name;
    std::string Before;  // the page up to the payload's data
    std::string Data;    // its characters as the page writes them
    std::string After;   // the page from the end of its data
    std::string Repaired; // the data as the repair writes them
};

const std::string Address = "data:image/png;base64,";
// Replacing '+' first is sound here, because none of the escapes contains '/' or '='.
const std::string PercentClean = Replaced(Replaced(Replaced(Clean, "+", "%2B"), "/", "%2F"), "=", "%3D");

// The last case lowers %2F to %2f and drops the padding escapes; its repair must restore
// PercentClean's uppercase escapes and padding.
const TCase Cases[] = {
    {"an <img> with HTML references", "<p>Logo</p>\r\n<img src=\"" + Address, Replaced(Replaced(Clean, "+", "&#43;"), "/", "&#x2F;"), "\" alt=\"\">\r\n<p>end</p>", Clean},
    {"a JavaScript line with escapes", "const image = new Image();\r\nimage.src = '" + Address, Replaced(Replaced(Clean, "/", "\\/"), "+", "\\x2B"), "';\r\ndocument.body.append(image);", Clean},
    {"a CSS url() with line breaks", ".icon {\r\n  background: url(\"" + Address, Wrapped(Clean, 76), "\") no-repeat;\r\n}", Clean},
    {"a bare CSS url() in the URL-safe alphabet", ".icon { background: url(" + Address, WithoutPadding(Replaced(Replaced(Clean, "+", "-"), "/", "_")), "); }", Clean},
    {"a JSON value", "{\"name\": \"logo\", \"icon\": \"" + Address, Replaced(Clean, "/", "\\/"), "\", \"size\": 32}", Clean},
    {"a percent-encoded address in a query string", "<a href=\"https://example.com/show?picture=" + Address, WithoutPadding(Replaced(PercentClean, "%2F", "%2f"), "%3D"), "&size=32\">show</a>", PercentClean},
};

} // namespace

TEST(RepairTest, ADataAddressKeepsItsPrefixAndThePageAroundIt)
{
    for (const TCase& test : Cases) {
        SCOPED_TRACE(test.Name);
        const String text = Utf8ToString(test.Before + test.Data + test.After);
        const std::vector<TPayload> payloads = FindPayloads(text);
        ASSERT_EQ(payloads.size(), 1u);
        const TPayload& payload = payloads[0];
        ASSERT_TRUE(payload.IsDataAddress);
        ASSERT_EQ(PayloadBytes(text, payload), Bytes);
        // The edit is applied by replacing edit.Start to edit.End with edit.Text, so the
        // expectation shows the prefix and the page unchanged and only the data rewritten.
        const TRepairEdit edit = RepairEdit(text, payload, RepairedText(PayloadBytes(text, payload)));
        String repaired = text;
        repaired.replace(static_cast<size_t>(edit.Start), static_cast<size_t>(edit.End - edit.Start), edit.Text);
        EXPECT_EQ(StringToUtf8(repaired), test.Before + test.Repaired + test.After);
    }
}

TEST(RepairTest, APercentEncodedAddressStaysAUrlThatMeansTheCleanBase64)
{
    // The percent-encoded case is the last entry of Cases.
    const TCase& test = Cases[std::size(Cases) - 1];
    const String text = Utf8ToString(test.Before + test.Data + test.After);
    const TPayload payload = FindPayloads(text).at(0);
    const std::string repaired = StringToUtf8(RepairEdit(text, payload, RepairedText(PayloadBytes(text, payload))).Text);
    EXPECT_TRUE(IsUrlText(repaired)) << repaired;
    EXPECT_EQ(PercentDecoded(repaired), Clean);
    // The address itself is a URL: repaired again, it stays as it is.
    const String again = Utf8ToString(test.Before + repaired + test.After);
    const TPayload payloadAgain = FindPayloads(again).at(0);
    EXPECT_EQ(StringToUtf8(RepairEdit(again, payloadAgain, RepairedText(PayloadBytes(again, payloadAgain))).Text), repaired);
    // Percent-encoded Base64 without a prefix in a query string stays a URL too; pasted alone, it
    // becomes the clean Base64 the buttons read.
    const String query = Utf8ToString("https://example.com/show?picture=" + PercentClean + "&size=32");
    const TPayload bare = FindPayloads(query).at(0);
    EXPECT_EQ(StringToUtf8(RepairEdit(query, bare, RepairedText(PayloadBytes(query, bare))).Text), PercentClean);
    const String alone = Utf8ToString(PercentClean);
    const TPayload whole = FindPayloads(alone).at(0);
    EXPECT_EQ(StringToUtf8(RepairEdit(alone, whole, RepairedText(PayloadBytes(alone, whole))).Text), Clean);
}

TEST(RepairTest, ABareRunIsReplacedWholeByItsCleanBase64)
{
    const std::string before = "{\"icon\": \"";
    const std::string after = "\"}";
    const String text = Utf8ToString(before + Replaced(Clean, "/", "\\/") + after);
    const std::vector<TPayload> payloads = FindPayloads(text);
    ASSERT_EQ(payloads.size(), 1u);
    ASSERT_FALSE(payloads[0].IsDataAddress);
    const TRepairEdit edit = RepairEdit(text, payloads[0], RepairedText(PayloadBytes(text, payloads[0])));
    // The span covers exactly the escaped data, from the end of before to the start of after. The
    // text is ASCII, so UTF-8 lengths equal String positions.
    EXPECT_EQ(edit.Start, static_cast<int64_t>(before.size()));
    EXPECT_EQ(edit.End, static_cast<int64_t>(text.size() - after.size()));
    EXPECT_EQ(StringToUtf8(edit.Text), Clean);
}

// A URL-encoded address becomes a Base64 one of the same bytes, its parameters and the page kept.
TEST(RepairTest, AUrlEncodedAddressBecomesABase64One)
{
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'><rect width='8' height='8'/></svg>";
    // Only '<', '>' and spaces are escaped; quotes and '=' stay as written.
    const std::string encoded = Replaced(Replaced(Replaced(svg, "<", "%3C"), ">", "%3E"), " ", "%20");
    const struct {
        const char* Name;
        std::string Prefix, Repaired;
    } cases[] = {
        {"plain", "data:image/svg+xml,", "data:image/svg+xml;base64,"},
        {"with a charset", "data:image/svg+xml;charset=utf-8,", "data:image/svg+xml;charset=utf-8;base64,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string before = ".icon { background: url(\"", after = "\"); }";
        const String text = Utf8ToString(before + c.Prefix + encoded + after);
        const TPayload payload = FindPayloads(text).at(0);
        ASSERT_TRUE(payload.IsUrlEncoded);
        ASSERT_EQ(PayloadBytes(text, payload), svg);
        const TRepairEdit edit = RepairEdit(text, payload, RepairedText(PayloadBytes(text, payload)));
        String repaired = text;
        repaired.replace(static_cast<size_t>(edit.Start), static_cast<size_t>(edit.End - edit.Start), edit.Text);
        // ';base64' is added after any parameters, so the charset is kept, and the data becomes
        // the SVG's reference Base64.
        EXPECT_EQ(StringToUtf8(repaired), before + c.Repaired + ReferenceEncode(svg) + after);
        const TPayload again = FindPayloads(repaired).at(0);
        // Found again, the result reads as Base64 of the same bytes.
        EXPECT_FALSE(again.IsUrlEncoded);
        EXPECT_EQ(PayloadBytes(repaired, again), svg);
    }
}
