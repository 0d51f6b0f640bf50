#include "inspect/Base64Diagnosis.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>
#include <zlib.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "inspect/PastedCharacters.h"
#include "picture/FileFormats.h"
#include "platform/MemoryStream.h"

namespace {

// gzip's header and trailer around the deflated data.
constexpr int64_t GzipFrame = 10 + 8;
constexpr int GzipLevel = 6;
// Deflate takes about 30 MB of Base64 a second: a longer address is priced from evenly spaced
// samples of this many pieces, together as long as the longest priced whole.
constexpr size_t GzipWholeCharacters = size_t(8) << 20;
constexpr size_t GzipSamples = 8;
constexpr size_t GzipPiece = 64 * 1024;

String Number(int64_t AValue)
{
    return Utf8ToString(std::to_string(AValue));
}

String Utf8(const char* AText)
{
    return Utf8ToString(AText);
}

// Whether a character shows as itself: no control, blank, zero-width or direction mark, no
// embedding, override or isolate that turns the text around it, no half of a pair.
bool ShowsAsItself(char16_t c)
{
    const auto within = [c](char16_t AFirst, char16_t ALast) { return c >= AFirst && c <= ALast; };
    return c > u' ' && c != 0x7F && !within(0x80, 0xA0) && !within(0x2000, 0x200F) && !within(0x2028, 0x202F)
        && !within(0x2060, 0x206F) && c != 0xFEFF && !within(0xD800, 0xDFFF);
}

String CodeOf(char16_t c)
{
    char code[8];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    return Utf8ToString(code);
}

// The character at APosition as the user would find it: itself in quotes, or its code.
String CharacterAt(std::u16string_view AText, int64_t APosition)
{
    const char16_t c = AText[static_cast<size_t>(APosition)];
    return ShowsAsItself(c) ? u"“" + String(1, c) + u"”" : CodeOf(c);
}

struct TTypeName {
    std::u16string_view Declared;
    std::u16string_view Registered;
};

// Types written for a kind beside its own: the same kind, said otherwise.
constexpr TTypeName Aliases[] = {
    {u"image/vnd.microsoft.icon", u"image/x-icon"}, {u"image/x-emf", u"image/emf"}, {u"image/x-wmf", u"image/wmf"},
    {u"image/x-ms-bmp", u"image/bmp"}, {u"image/x-bmp", u"image/bmp"}, {u"image/tif", u"image/tiff"}};

// Fonts' types from before fonts had a registered top-level type: browsers still take them, but
// the registered one is what to write.
constexpr TTypeName OldFontTypes[] = {
    {u"application/font-woff", u"font/woff"}, {u"application/x-font-woff", u"font/woff"}, {u"font/x-woff", u"font/woff"},
    {u"application/font-woff2", u"font/woff2"}, {u"font/x-woff2", u"font/woff2"},
    {u"application/x-font-ttf", u"font/ttf"}, {u"application/x-font-truetype", u"font/ttf"}, {u"application/font-sfnt", u"font/ttf"},
    {u"application/x-font-otf", u"font/otf"}, {u"application/x-font-opentype", u"font/otf"}, {u"font/opentype", u"font/otf"},
    {u"application/font-sfnt", u"font/otf"}};

bool Names(std::span<const TTypeName> ANames, const String& ADeclared, const String& AType)
{
    return std::any_of(ANames.begin(), ANames.end(), [&](const TTypeName& AName) { return AName.Declared == ADeclared && AName.Registered == AType; });
}

String Lowered(const String& AText)
{
    String lowered = AText;
    for (char16_t& c : lowered)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
    return lowered;
}

bool Known(const TDataKind& AKind)
{
    return std::strcmp(AKind.MediaType, "application/octet-stream") != 0;
}

void DescribeType(const TPayload& APayload, const TDataKind& AKind, std::vector<String>& ASentences)
{
    if (!APayload.IsDataAddress)
        return;
    const String type = Utf8(AKind.MediaType);
    const String declared = Lowered(APayload.DeclaredType);
    const String actual = Utf8(AKind.Name) + u"（" + type + u"）";
    if (declared == u"image/jpg") {
        ASentences.push_back(u"“" + APayload.DeclaredType + u"” 不是注册的媒体类型：JPEG 的类型是 “image/jpeg”。");
        if (type != u"image/jpeg" && Known(AKind))
            ASentences.push_back(u"而且数据也不是 JPEG，是 " + actual + u"。");
        return;
    }
    if (!Known(AKind))
        return;
    if (declared.empty())
        ASentences.push_back(u"地址没有声明类型，浏览器会把它当作 text/plain：数据是 " + actual + u"。");
    else if (Names(OldFontTypes, declared, type))
        ASentences.push_back(u"“" + APayload.DeclaredType + u"” 是旧的写法：" + Utf8(AKind.Name) + u"注册的类型是 “" + type + u"”。");
    else if (declared != type && !Names(Aliases, declared, type))
        ASentences.push_back(u"声明的类型 “" + Shown(APayload.DeclaredType) + u"” 与数据不符：数据是 " + actual + u"。");
}

void DescribeKind(const TPayload& APayload, const TDataKind& AKind, bool AClean, std::vector<String>& ASentences)
{
    const String name = Utf8(AKind.Name);
    const String written = u"中间的按钮照样把这 " + Number(APayload.Bytes) + u" 个字节写入 temp.png";
    if (PictureReads(APayload.FirstBytes)) {
        if (AClean)
            ASentences.push_back(u"文本是干净的标准 Base64：右边的按钮显示这张 " + name + u" 图片并存为 temp.png，" + written + u"。");
        return;
    }
    const String what = AKind.Family == TDataFamily::Picture ? u"这是 " + name + u" 图片，右边的按钮不读这种图片"
        : Known(AKind)                                       ? u"这是 " + name + u"，不是图片，右边的按钮不读它"
                                                             : String(u"数据不是已知的图片，右边的按钮不读它");
    ASentences.push_back((AClean ? u"文本是干净的标准 Base64。" : u"") + what + u"，会报 “Unsupported stream format.”；" + written + u"。");
}

// The data's family as a sentence names it.
const char16_t* FamilyWord(TDataFamily AFamily)
{
    switch (AFamily) {
    case TDataFamily::Picture: return u"图片";
    case TDataFamily::Font: return u"字体";
    case TDataFamily::Document: return u"文档";
    case TDataFamily::Audio: return u"音频";
    case TDataFamily::Video: return u"视频";
    case TDataFamily::Archive: return u"压缩包";
    case TDataFamily::Other: break;
    }
    return u"数据";
}

// Data that ends before its structure does: no repair of the text brings back what is missing.
void DescribeTruncation(const TDataKind& AKind, const std::optional<TTruncation>& ATruncation, std::vector<String>& ASentences)
{
    if (!ATruncation)
        return;
    const String what = FamilyWord(AKind.Family);
    const String needs = ATruncation->Needs ? u"而按" + what + u"的结构，它至少有 " + Number(*ATruncation->Needs) + u" 字节"
                                            : what + u"的结构在这之前还没有结束";
    ASentences.push_back(u"数据不完整：只有 " + Number(ATruncation->Have) + u" 字节，" + needs
        + u"。“修复文本”补不回缺少的部分：请从原处重新复制完整的数据。");
}

// The escape at APosition as the text writes it, in quotes: “%2F”, “\/”, “&#47;”.
String EscapeAt(std::u16string_view AText, int64_t APosition)
{
    const size_t at = static_cast<size_t>(APosition);
    if (APosition < 0 || at >= AText.size())
        return {};
    return u"“" + Shown(AText.substr(at, static_cast<size_t>(TokenAt(AText, at).Length))) + u"”";
}

// A share in percent, rounded to one decimal: "33.4%".
String Percent(int64_t APart, int64_t AWhole)
{
    const int64_t tenths = (APart * 1000 + AWhole / 2) / AWhole;
    return Number(tenths / 10) + u"." + Number(tenths % 10) + u"%";
}

} // namespace

TTextPlaces::TTextPlaces(std::u16string_view AWhole, int64_t AOffset, std::vector<int64_t> APositions)
    : FWhole(AWhole)
    , FOffset(AOffset)
    , FPlaces(1)
{
    std::sort(APositions.begin(), APositions.end());
    APositions.erase(std::unique(APositions.begin(), APositions.end()), APositions.end());
    for (const int64_t position : APositions)
        if (position >= 0)
            FPlaces.push_back(Walked(FPlaces.back(), position + FOffset));
}

namespace {

// The first CR or LF in [AFrom, AEnd), else AEnd: eight characters at a time where SSE2 is there,
// as a file's lines are long.
size_t NextLineBreak(std::u16string_view AText, size_t AFrom, size_t AEnd)
{
#if defined(__SSE2__)
    for (; AEnd - AFrom >= 8; AFrom += 8) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(AText.data() + AFrom));
        const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi16(c, _mm_set1_epi16(u'\n')), _mm_cmpeq_epi16(c, _mm_set1_epi16(u'\r')));
        if (const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(breaks)); mask != 0)
            return AFrom + static_cast<size_t>(std::countr_zero(mask)) / 2;
    }
#endif
    while (AFrom < AEnd && AText[AFrom] != u'\n' && AText[AFrom] != u'\r')
        ++AFrom;
    return AFrom;
}

} // namespace

TTextPlaces::TPlace TTextPlaces::Walked(TPlace AFrom, int64_t ATo) const
{
    const size_t end = std::min(static_cast<size_t>(std::max(ATo, AFrom.Position)), FWhole.size());
    for (size_t i = NextLineBreak(FWhole, static_cast<size_t>(AFrom.Position), end); i < end; i = NextLineBreak(FWhole, i + 1, end))
        if (FWhole[i] == u'\n' || (i + 1 == FWhole.size() || FWhole[i + 1] != u'\n')) {
            ++AFrom.Line;
            AFrom.LineStart = static_cast<int64_t>(i + 1);
        }
    AFrom.Position = ATo;
    return AFrom;
}

TTextPlaces::TPlace TTextPlaces::PlaceOf(int64_t APosition) const
{
    const int64_t position = APosition + FOffset;
    const auto after = std::upper_bound(FPlaces.begin(), FPlaces.end(), position, [](int64_t AAt, const TPlace& APlace) { return AAt < APlace.Position; });
    const TPlace& before = after == FPlaces.begin() ? FPlaces.front() : *(after - 1);
    return before.Position == position ? before : Walked(before, position);
}

int64_t TTextPlaces::Line(int64_t APosition) const
{
    return PlaceOf(APosition).Line;
}

int64_t TTextPlaces::Column(int64_t APosition) const
{
    return APosition + FOffset - PlaceOf(APosition).LineStart + 1;
}

String TTextPlaces::Of(int64_t APosition) const
{
    return u"第 " + Number(Line(APosition)) + u" 行第 " + Number(Column(APosition)) + u" 列";
}

String Shown(std::u16string_view AText)
{
    String shown;
    for (const char16_t c : AText)
        shown += ShowsAsItself(c) ? String(1, c) : u"<" + CodeOf(c) + u">";
    return shown;
}

TTextPlaces PayloadPlaces(std::u16string_view AWhole, int64_t AOffset, const std::vector<TPayload>& APayloads)
{
    std::vector<int64_t> positions;
    positions.reserve(APayloads.size() * (ProblemCount + 1));
    for (const TPayload& payload : APayloads) {
        positions.push_back(payload.Start);
        for (const TNote& note : payload.Notes)
            positions.push_back(note.At);
    }
    return TTextPlaces(AWhole, AOffset, std::move(positions));
}

std::optional<TTruncation> PayloadTruncation(const TPayload& APayload, std::string_view ABytes)
{
    std::optional<TTruncation> truncation = TruncationOf(ABytes);
    if (!truncation && APayload.CutForDisplay)
        truncation = TTruncation {static_cast<int64_t>(ABytes.size()), std::nullopt};
    return truncation;
}

bool PictureReads(std::string_view AFirstBytes)
{
    if (AFirstBytes.empty())
        return false;
    TMemoryStream stream;
    stream.Write(AFirstBytes.data(), static_cast<int64_t>(AFirstBytes.size()));
    const std::vector<TFileFormat>& entries = TFileFormatsList::Instance().Entries();
    return std::any_of(entries.begin(), entries.end(), [&](const TFileFormat& AFormat) {
        stream.SetPosition(0);
        return AFormat.GraphicClass->CanLoadFromStream(stream);
    });
}

namespace {

// What is said of the payload; for the buttons, also whether they read it.
std::vector<String> Findings(std::u16string_view AText, const TPayload& APayload, const TTextPlaces& APlaces,
    const std::optional<TTruncation>& ATruncation, bool AForButtons)
{
    const TDataKind kind = APayload.Kind();
    std::vector<String> sentences;
    DescribeTruncation(kind, ATruncation, sentences);
    if (APayload.IsUrlEncoded && AForButtons)
        sentences.push_back(u"这是 URL 编码的 data: 地址，数据不是 Base64：两个按钮都读不了它。“修复文本”把它写成 Base64 的 data: 地址。");
    const auto note = [&](TProblem AProblem) { return APayload.Note(AProblem); };
    const auto count = [&](TProblem AProblem) { return Number(note(AProblem).Count); };
    const auto first = [&](TProblem AProblem) { return APlaces.Of(note(AProblem).At); };
    const String skippedByTheRightButton = u"右边的按钮会跳过它们，中间的按钮却会因此写出错误的字节。";
    const String undoneByRepair = u"“修复文本”会把它们还原。";
    if (APayload.Has(TProblem::DataPrefix))
        sentences.push_back(u"文本是 data: 地址，数据前有前缀 “" + String(AText.substr(static_cast<size_t>(APayload.Start), static_cast<size_t>(APayload.DataStart - APayload.Start)))
            + u"”：两个按钮都会把前缀的字母当作数据，右边的按钮因此报 “Unsupported stream format.”，中间的按钮写出的字节是错的。");
    if (APayload.Has(TProblem::OtherText))
        sentences.push_back(u"这段 Base64 之外，文本里还有 " + count(TProblem::OtherText) + u" 个其他字符（第一个在" + first(TProblem::OtherText)
            + u"）：两个按钮都读整个文本，会把其中的字母和数字也当作数据。");
    if (APayload.Has(TProblem::LineBreaks))
        sentences.push_back(u"文本含 " + count(TProblem::LineBreaks) + u" 处换行（第一处在" + first(TProblem::LineBreaks) + u"）：" + skippedByTheRightButton);
    if (APayload.Has(TProblem::Blanks))
        sentences.push_back(u"文本含 " + count(TProblem::Blanks) + u" 个空格或制表符（第一个在" + first(TProblem::Blanks) + u"）：" + skippedByTheRightButton);
    if (APayload.Has(TProblem::UrlSafe))
        sentences.push_back(u"文本用 URL 安全的字母表写成：" + count(TProblem::UrlSafe) + u" 处 “-” 或 “_”（第一处在" + first(TProblem::UrlSafe)
            + u"），两个按钮只认标准字母表的 “+” 和 “/”。");
    if (APayload.Has(TProblem::PercentEncoding))
        sentences.push_back(u"文本含 " + count(TProblem::PercentEncoding) + u" 处网址的百分号编码，第一处是" + first(TProblem::PercentEncoding) + u"的 "
            + EscapeAt(AText, note(TProblem::PercentEncoding).At) + u"。" + undoneByRepair);
    if (APayload.Has(TProblem::Escapes))
        sentences.push_back(u"文本含 " + count(TProblem::Escapes) + u" 处 JSON 或 JavaScript 的转义，第一处是" + first(TProblem::Escapes) + u"的 "
            + EscapeAt(AText, note(TProblem::Escapes).At) + u"。" + undoneByRepair);
    if (APayload.Has(TProblem::HtmlReferences))
        sentences.push_back(u"文本含 " + count(TProblem::HtmlReferences) + u" 处 HTML 字符引用，第一处是" + first(TProblem::HtmlReferences) + u"的 "
            + EscapeAt(AText, note(TProblem::HtmlReferences).At) + u"。" + undoneByRepair);
    if (APayload.Has(TProblem::Foreign))
        sentences.push_back(u"文本含 " + count(TProblem::Foreign) + u" 个不属于任何 Base64 字母表的字符，第一个是" + first(TProblem::Foreign) + u"的 "
            + CharacterAt(AText, note(TProblem::Foreign).At) + u"。“修复文本”会删去它们。");
    if (APayload.Has(TProblem::PaddingInside))
        sentences.push_back(first(TProblem::PaddingInside) + u"的 “=” 后面还有 Base64 字符：这像是 " + Number(note(TProblem::PaddingInside).Count + 1)
            + u" 段 Base64 连在了一起。修复后各段的字节前后相连。");
    if (APayload.Has(TProblem::OneCharacterOver))
        sentences.push_back(u"长度多出一个字符：" + first(TProblem::OneCharacterOver) + u"的 " + CharacterAt(AText, note(TProblem::OneCharacterOver).At)
            + u" 单独成组，构不成一个字节，像是文本被截断了。修复时舍去它。");
    if (APayload.Has(TProblem::MissingPadding))
        sentences.push_back(u"末尾少了 " + count(TProblem::MissingPadding) + u" 个填充字符 “=”"
            + (ATruncation ? u"：补上填充也不能让数据变完整。" : u"。修复时补上。"));
    if (APayload.Has(TProblem::SurplusPadding))
        sentences.push_back(u"末尾多了 " + count(TProblem::SurplusPadding) + u" 个填充字符 “=”（第一个在" + first(TProblem::SurplusPadding) + u"）。修复时去掉。");
    if (APayload.Has(TProblem::TrailingBits))
        sentences.push_back(u"最后一个字符 " + CharacterAt(AText, note(TProblem::TrailingBits).At) + u"（" + first(TProblem::TrailingBits)
            + u"）在最后一个完整字节之后的位不为零：标准的编码器不会这样写，严格的解码器会拒绝它。修复时清零。");
    const bool clean = sentences.empty();
    DescribeType(APayload, kind, sentences);
    if (AForButtons)
        DescribeKind(APayload, kind, clean, sentences);
    return sentences;
}

// How a file's syntax writes data, which is no fault of the data: an address's prefix, the text
// around, wrapped lines, blanks, escapes, and base64url without padding as tokens write it.
bool WrittenBySyntax(const TPayload& APayload, TProblem AProblem)
{
    switch (AProblem) {
    case TProblem::UrlSafe: return !APayload.IsDataAddress; // browsers read no "-" or "_" in an address
    case TProblem::DataPrefix:
    case TProblem::OtherText:
    case TProblem::LineBreaks:
    case TProblem::Blanks:
    case TProblem::PercentEncoding:
    case TProblem::Escapes:
    case TProblem::HtmlReferences:
    case TProblem::MissingPadding: return true;
    default: return false;
    }
}

} // namespace

std::vector<String> Diagnosis(std::u16string_view AText, const TPayload& APayload, const TTextPlaces& APlaces,
    const std::optional<TTruncation>& ATruncation)
{
    return Findings(AText, APayload, APlaces, ATruncation, true);
}

std::vector<String> FileDiagnosis(std::u16string_view AText, const TPayload& APayload, const TTextPlaces& APlaces,
    const std::optional<TTruncation>& ATruncation)
{
    TPayload faults = APayload;
    for (size_t problem = 0; problem < ProblemCount; ++problem)
        if (WrittenBySyntax(APayload, static_cast<TProblem>(problem)))
            faults.Notes[problem] = {};
    return Findings(AText, faults, APlaces, ATruncation, false);
}

namespace {

// The characters of the payload's bytes as clean Base64.
int64_t CleanCharacters(const TPayload& APayload)
{
    return (APayload.Bytes + 2) / 3 * 4;
}

} // namespace

int64_t DataAddressLength(const TPayload& APayload)
{
    return static_cast<int64_t>(std::strlen("data:") + std::strlen(APayload.Kind().MediaType) + std::strlen(";base64,")) + CleanCharacters(APayload);
}

namespace {

// The bytes deflate makes of the parts (start, length) of the text, deflated as one stream.
int64_t DeflatedSize(std::u16string_view AText, const std::vector<std::pair<size_t, size_t>>& AParts)
{
    z_stream stream {};
    deflateInit2(&stream, GzipLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    unsigned char in[GzipPiece], out[GzipPiece];
    int64_t size = 0;
    const auto deflateAll = [&](int AFlush) {
        do {
            stream.next_out = out;
            stream.avail_out = sizeof out;
            deflate(&stream, AFlush);
            size += static_cast<int64_t>(sizeof out - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    for (const auto& [from, length] : AParts)
        for (size_t at = from; at < from + length; at += GzipPiece) {
            const size_t piece = std::min(GzipPiece, from + length - at);
            std::transform(AText.begin() + static_cast<std::ptrdiff_t>(at), AText.begin() + static_cast<std::ptrdiff_t>(at + piece), in,
                [](char16_t c) { return static_cast<unsigned char>(c); });
            stream.next_in = in;
            stream.avail_in = static_cast<uInt>(piece);
            deflateAll(Z_NO_FLUSH);
        }
    stream.avail_in = 0;
    deflateAll(Z_FINISH);
    deflateEnd(&stream);
    return size;
}

} // namespace

int64_t GzipSize(const String& AAddress)
{
    if (AAddress.size() <= GzipWholeCharacters)
        return GzipFrame + DeflatedSize(AAddress, {{0, AAddress.size()}});
    const size_t sample = GzipWholeCharacters / GzipSamples;
    const size_t step = (AAddress.size() - sample) / (GzipSamples - 1);
    std::vector<std::pair<size_t, size_t>> parts;
    for (size_t i = 0; i < GzipSamples; ++i)
        parts.push_back({i * step, sample});
    const double share = static_cast<double>(AAddress.size()) / static_cast<double>(GzipSamples * sample);
    return GzipFrame + static_cast<int64_t>(static_cast<double>(DeflatedSize(AAddress, parts)) * share);
}

std::vector<String> SizeFacts(const TPayload& APayload, std::optional<int64_t> AGzipSize)
{
    const int64_t bytes = APayload.Bytes;
    const int64_t characters = CleanCharacters(APayload);
    const String growth = bytes > 0 ? u"，多 " + Percent(characters - bytes, bytes) : String();
    const String gzip = AGzipSize ? u"，在用 gzip 压缩的页面里约占 " + Number(*AGzipSize) + u" 字节。" : String(u"。");
    const String written = APayload.IsUrlEncoded
        ? u"解码后 " + Number(bytes) + u" 字节；这个 URL 编码的 data: 地址 " + Number(APayload.End - APayload.Start) + u" 个字符，写成 Base64 的 data: 地址 "
            + Number(DataAddressLength(APayload)) + u" 个字符" + gzip
        : u"解码后 " + Number(bytes) + u" 字节；Base64 " + Number(characters) + u" 个字符" + growth + u"；data: 地址 " + Number(DataAddressLength(APayload))
            + u" 个字符" + gzip;
    std::vector<String> facts = {
        written,
        u"Vite 默认内联小于 " + Number(ViteInlineLimit) + u" 字节的文件（build.assetsInlineLimit）：这份数据" + (bytes < ViteInlineLimit ? u"会" : u"不会")
            + u"被内联。",
        u"webpack 的资源模块默认内联不超过 " + Number(WebpackInlineLimit) + u" 字节的文件（dataUrlCondition.maxSize）：这份数据"
            + (bytes <= WebpackInlineLimit ? u"会" : u"不会") + u"被内联。",
        u"常见的电子邮件程序（如 Gmail、Outlook）不显示 data: 图片。",
    };
    return facts;
}
