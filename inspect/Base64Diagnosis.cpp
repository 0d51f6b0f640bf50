/*
 * Turns a payload the finder reported into sentences for the user, plus figures about its size.
 * PayloadPlaces gathers every position a sentence may name, and TTextPlaces turns those positions
 * into line and column numbers. Findings writes the sentences in a fixed order: truncation, each
 * problem noted, the declared type, then what the buttons do. Diagnosis keeps every problem, while
 * FileDiagnosis first clears the ones a file's syntax writes by design. SizeFacts and GzipSize
 * report sizes, estimating the compressed size by deflating the address, or evenly spaced samples
 * of a long one.
 */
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
#include "translations/Translated.h"

namespace {

// gzip's header and trailer around the deflated data.
constexpr int64_t GzipFrame = 10 + 8;
// Level 6 is zlib's default compression level, so the estimate prices the address as a default
// gzip would.
constexpr int GzipLevel = 6;
// Deflate takes about 30 MB of Base64 a second: a longer address is priced from evenly spaced
// samples of this many pieces, together as long as the longest priced whole.
constexpr size_t GzipWholeCharacters = size_t(8) << 20;
// With 8 Mi characters and 8 samples, each sample is 1 Mi characters.
constexpr size_t GzipSamples = 8;
// Also the size of each of DeflatedSize's two stack buffers, one for input and one for output.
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
    // "c > ' '" excludes the C0 controls and the space. The ranges cover the C1 controls and
    // no-break space, the Unicode spaces, zero-width characters and direction marks, the line and
    // paragraph separators with the embeddings and overrides, the word joiner and isolates, the
    // byte order mark, and surrogate halves.
    return c > u' ' && c != 0x7F && !within(0x80, 0xA0) && !within(0x2000, 0x200F) && !within(0x2028, 0x202F)
        && !within(0x2060, 0x206F) && c != 0xFEFF && !within(0xD800, 0xDFFF);
}

String CodeOf(char16_t c)
{
    char code[8];
    // A char16_t is at most FFFF, so "U+FFFF" plus its terminator fits in the eight bytes.
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    return Utf8ToString(code);
}

// AText in quotes, “thus”.
String Quoted(std::u16string_view AText)
{
    String quoted = u"“";
    quoted += AText;
    quoted += u"”";
    return quoted;
}

// The character at APosition as the user would find it: itself in quotes, or its code.
String CharacterAt(std::u16string_view AText, int64_t APosition)
{
    // APosition must lie inside AText.
    const char16_t c = AText[static_cast<size_t>(APosition)];
    return ShowsAsItself(c) ? Quoted(std::u16string_view(&c, 1)) : CodeOf(c);
}

// Declared is the type as a text writes it. Registered is the media type the data's kind is known
// by.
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

// True only when one entry matches both names. "application/font-sfnt" appears twice, so it
// matches both TrueType and OpenType data.
bool Names(std::span<const TTypeName> ANames, const String& ADeclared, const String& AType)
{
    return std::any_of(ANames.begin(), ANames.end(), [&](const TTypeName& AName) { return AName.Declared == ADeclared && AName.Registered == AType; });
}

// Lowercases ASCII letters only, so media types compare without regard to case; every other
// character is kept.
String Lowered(const String& AText)
{
    String lowered = AText;
    for (char16_t& c : lowered)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
    return lowered;
}

// "application/octet-stream" is the kind given to data that was not recognised.
bool Known(const TDataKind& AKind)
{
    return std::strcmp(AKind.MediaType, "application/octet-stream") != 0;
}

// Only data: addresses declare a type. "image/jpg" is checked first, so it is reported even when
// the data's kind is unknown. Otherwise unknown data gives no sentence. A declared "IMAGE/PNG"
// over PNG data lowers to "image/png" and gives no sentence either.
void DescribeType(const TPayload& APayload, const TDataKind& AKind, std::vector<String>& ASentences)
{
    if (!APayload.IsDataAddress)
        return;
    const String type = Utf8(AKind.MediaType);
    const String declared = Lowered(APayload.DeclaredType);
    // The kind's name followed by its media type in parentheses.
    const String actual = Filled(Translated("Diagnosis", "%1（%2）"), {KindName(AKind.Name), type});
    if (declared == u"image/jpg") {
        ASentences.push_back(Filled(Translated("Diagnosis", "“%1” 不是注册的媒体类型：JPEG 的类型是 “image/jpeg”。"), {APayload.DeclaredType}));
        if (type != u"image/jpeg" && Known(AKind))
            ASentences.push_back(Filled(Translated("Diagnosis", "而且数据也不是 JPEG，是 %1。"), {actual}));
        return;
    }
    if (!Known(AKind))
        return;
    if (declared.empty())
        ASentences.push_back(Filled(Translated("Diagnosis", "地址没有声明类型，浏览器会把它当作 text/plain：数据是 %1。"), {actual}));
    else if (Names(OldFontTypes, declared, type))
        ASentences.push_back(Filled(Translated("Diagnosis", "“%1” 是旧的写法：%2注册的类型是 “%3”。"), {APayload.DeclaredType, KindName(AKind.Name), type}));
    else if (declared != type && !Names(Aliases, declared, type))
        ASentences.push_back(Filled(Translated("Diagnosis", "声明的类型 “%1” 与数据不符：数据是 %2。"), {Shown(APayload.DeclaredType), actual}));
}

// When the right-hand button can read the data but the text is not clean, nothing is added here,
// because the problem sentences already explain it. When the button cannot read the data, the
// sentence names a picture kind, a known kind that is not a picture, or unknown data.
void DescribeKind(const TPayload& APayload, const TDataKind& AKind, bool AClean, std::vector<String>& ASentences)
{
    const String name = KindName(AKind.Name);
    const String written = Filled(Translated("Diagnosis", "中间的按钮照样把这 %1 个字节写入 temp.png", nullptr, APayload.Bytes), {Number(APayload.Bytes)});
    if (PictureReads(APayload.FirstBytes)) {
        if (AClean)
            ASentences.push_back(Filled(Translated("Diagnosis", "文本是干净的标准 Base64：右边的按钮显示这张 %1 图片并存为 temp.png，%2。"), {name, written}));
        return;
    }
    const String what = AKind.Family == TDataFamily::Picture ? Filled(Translated("Diagnosis", "这是 %1 图片，右边的按钮不读这种图片"), {name})
        : Known(AKind)                                       ? Filled(Translated("Diagnosis", "这是 %1，不是图片，右边的按钮不读它"), {name})
                                                             : Translated("Diagnosis", "数据不是已知的图片，右边的按钮不读它");
    const String refused = Filled(Translated("Diagnosis", "%1，会报 “Unsupported stream format.”；%2。"), {what, written});
    ASentences.push_back(AClean ? Filled(Translated("Diagnosis", "文本是干净的标准 Base64。%1"), {refused}) : refused);
}

// The data's family as a sentence names it.
String FamilyWord(TDataFamily AFamily)
{
    // Other, and any family not listed, falls through to the general word for data.
    switch (AFamily) {
    case TDataFamily::Picture: return Translated("Diagnosis", "图片");
    case TDataFamily::Font: return Translated("Diagnosis", "字体");
    case TDataFamily::Document: return Translated("Diagnosis", "文档");
    case TDataFamily::Audio: return Translated("Diagnosis", "音频");
    case TDataFamily::Video: return Translated("Diagnosis", "视频");
    case TDataFamily::Archive: return Translated("Diagnosis", "压缩包");
    case TDataFamily::Other: break;
    }
    return Translated("Diagnosis", "数据");
}

// Data that ends before its structure does: no repair of the text brings back what is missing.
void DescribeTruncation(const TDataKind& AKind, const std::optional<TTruncation>& ATruncation, std::vector<String>& ASentences)
{
    // Needs is present only when the structure tells a minimum size; otherwise the sentence says
    // only that the structure has not ended.
    if (!ATruncation)
        return;
    const String what = FamilyWord(AKind.Family);
    const String needs = ATruncation->Needs
        ? Filled(Translated("Diagnosis", "而按%1的结构，它至少有 %2 字节", nullptr, *ATruncation->Needs), {what, Number(*ATruncation->Needs)})
        : Filled(Translated("Diagnosis", "%1的结构在这之前还没有结束"), {what});
    ASentences.push_back(Filled(Translated("Diagnosis", "数据不完整：只有 %1 字节，%2。“修复文本”补不回缺少的部分：请从原处重新复制完整的数据。", nullptr, ATruncation->Have),
        {Number(ATruncation->Have), needs}));
}

// The escape at APosition as the text writes it, in quotes: “%2F”, “\/”, “&#47;”.
String EscapeAt(std::u16string_view AText, int64_t APosition)
{
    // A negative position, or one past the end, gives an empty string. The token's length decides
    // how much of the escape is quoted, and Shown writes hidden characters as codes.
    const size_t at = static_cast<size_t>(APosition);
    if (APosition < 0 || at >= AText.size())
        return {};
    return Quoted(Shown(AText.substr(at, static_cast<size_t>(TokenAt(AText, at).Length))));
}

// A share in percent, rounded to one decimal: "33.4%".
String Percent(int64_t APart, int64_t AWhole)
{
    // Rounds half up to tenths. For example, 167 of 500 gives (167000 + 250) / 500 = 334, which is
    // "33.4%". AWhole must not be zero; SizeFacts calls this only when bytes > 0.
    const int64_t tenths = (APart * 1000 + AWhole / 2) / AWhole;
    return Number(tenths / 10) + u"." + Number(tenths % 10) + u"%";
}

} // namespace

// Places are sorted, duplicates are dropped, and negative positions are skipped. Each place is
// walked from the one before it, so building them reads the text once, up to the last position.
// FPlaces starts with one default place for the walks to begin from.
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
    // _mm_movemask_epi8 gives two bits per 16-bit lane, so halving the count of trailing zeros
    // gives the lane. A mask of 0x30 gives 4 / 2 = lane 2. Fewer than eight characters left go to
    // the scalar loop.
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

// An LF starts a line. A CR starts one only when no LF follows it in the whole text, so CRLF
// counts once, at its LF, even when a walk ends between the two. Each line start is the character
// after its break.
TTextPlaces::TPlace TTextPlaces::Walked(TPlace AFrom, int64_t ATo) const
{
    const size_t end = std::min(static_cast<size_t>(std::max(ATo, AFrom.Position)), FWhole.size());
    // A target before AFrom.Position walks nothing, and Position is still set to the target.
    for (size_t i = NextLineBreak(FWhole, static_cast<size_t>(AFrom.Position), end); i < end; i = NextLineBreak(FWhole, i + 1, end))
        if (FWhole[i] == u'\n' || (i + 1 == FWhole.size() || FWhole[i + 1] != u'\n')) {
            ++AFrom.Line;
            AFrom.LineStart = static_cast<int64_t>(i + 1);
        }
    AFrom.Position = ATo;
    return AFrom;
}

// upper_bound finds the first stored place past the position, and the walk starts from the place
// before it. A position given to the constructor is found exactly and needs no walk.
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
    // Columns count from 1: the first character of a line is column 1.
    return APosition + FOffset - PlaceOf(APosition).LineStart + 1;
}

String TTextPlaces::Of(int64_t APosition) const
{
    return Filled(Translated("Diagnosis", "第 %1 行第 %2 列"), {Number(Line(APosition)), Number(Column(APosition))});
}

// A zero-width space, for example, is shown as "<U+200B>".
String Shown(std::u16string_view AText)
{
    String shown;
    for (const char16_t c : AText)
        if (ShowsAsItself(c)) {
            shown += c;
        } else {
            shown += u'<';
            shown += CodeOf(c);
            shown += u'>';
        }
    return shown;
}

// Each payload gives its start and one position per note, and Notes has one entry per problem;
// hence ProblemCount + 1 reserved per payload.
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

// When the bytes show no truncation but the payload was cut for display, the truncation is
// reported with the bytes held and no known need.
std::optional<TTruncation> PayloadTruncation(const TPayload& APayload, std::string_view ABytes)
{
    std::optional<TTruncation> truncation = TruncationOf(ABytes);
    if (!truncation && APayload.CutForDisplay)
        truncation = TTruncation {static_cast<int64_t>(ABytes.size()), std::nullopt};
    return truncation;
}

// Only the first bytes are tested. The stream is rewound before each format's check, because a
// check may read on from wherever the last one stopped.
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
    // Unqualified: lupdate 6.4 hangs on a qualified name in parentheses as a count.
    using enum TProblem;
    // The problem sentences come in the fixed order below. clean is taken before the type
    // sentence, so a text whose only fault is its declared type still counts as clean Base64.
    const TDataKind kind = APayload.Kind();
    std::vector<String> sentences;
    DescribeTruncation(kind, ATruncation, sentences);
    if (APayload.IsUrlEncoded && AForButtons)
        sentences.push_back(Translated("Diagnosis", "这是 URL 编码的 data: 地址，数据不是 Base64：两个按钮都读不了它。“修复文本”把它写成 Base64 的 data: 地址。"));
    const auto note = [&](TProblem AProblem) { return APayload.Note(AProblem); };
    const auto count = [&](TProblem AProblem) { return Number(note(AProblem).Count); };
    const auto first = [&](TProblem AProblem) { return APlaces.Of(note(AProblem).At); };
    if (APayload.Has(DataPrefix))
        sentences.push_back(Filled(Translated("Diagnosis", "文本是 data: 地址，数据前有前缀 “%1”：两个按钮都会把前缀的字母当作数据，"
                                                           "右边的按钮因此报 “Unsupported stream format.”，中间的按钮写出的字节是错的。"),
            {String(AText.substr(static_cast<size_t>(APayload.Start), static_cast<size_t>(APayload.DataStart - APayload.Start)))}));
    if (APayload.Has(OtherText))
        sentences.push_back(Filled(Translated("Diagnosis", "这段 Base64 之外，文本里还有 %1 个其他字符（第一个在%2）：两个按钮都读整个文本，会把其中的字母和数字也当作数据。", nullptr, note(OtherText).Count),
            {count(OtherText), first(OtherText)}));
    if (APayload.Has(LineBreaks))
        sentences.push_back(Filled(Translated("Diagnosis", "文本含 %1 处换行（第一处在%2）：右边的按钮会跳过它们，中间的按钮却会因此写出错误的字节。", nullptr, note(LineBreaks).Count),
            {count(LineBreaks), first(LineBreaks)}));
    if (APayload.Has(Blanks))
        sentences.push_back(Filled(Translated("Diagnosis", "文本含 %1 个空格或制表符（第一个在%2）：右边的按钮会跳过它们，中间的按钮却会因此写出错误的字节。", nullptr, note(Blanks).Count),
            {count(Blanks), first(Blanks)}));
    if (APayload.Has(UrlSafe))
        sentences.push_back(Filled(Translated("Diagnosis", "文本用 URL 安全的字母表写成：%1 处 “-” 或 “_”（第一处在%2），两个按钮只认标准字母表的 “+” 和 “/”。", nullptr, note(UrlSafe).Count),
            {count(UrlSafe), first(UrlSafe)}));
    if (APayload.Has(PercentEncoding))
        sentences.push_back(Filled(Translated("Diagnosis", "文本含 %1 处网址的百分号编码，第一处是%2的 %3。“修复文本”会把它们还原。", nullptr, note(PercentEncoding).Count),
            {count(PercentEncoding), first(PercentEncoding), EscapeAt(AText, note(PercentEncoding).At)}));
    if (APayload.Has(Escapes))
        sentences.push_back(Filled(Translated("Diagnosis", "文本含 %1 处 JSON 或 JavaScript 的转义，第一处是%2的 %3。“修复文本”会把它们还原。", nullptr, note(Escapes).Count),
            {count(Escapes), first(Escapes), EscapeAt(AText, note(Escapes).At)}));
    if (APayload.Has(HtmlReferences))
        sentences.push_back(Filled(Translated("Diagnosis", "文本含 %1 处 HTML 字符引用，第一处是%2的 %3。“修复文本”会把它们还原。", nullptr, note(HtmlReferences).Count),
            {count(HtmlReferences), first(HtmlReferences), EscapeAt(AText, note(HtmlReferences).At)}));
    if (APayload.Has(Foreign))
        sentences.push_back(Filled(Translated("Diagnosis", "文本含 %1 个不属于任何 Base64 字母表的字符，第一个是%2的 %3。“修复文本”会删去它们。", nullptr, note(Foreign).Count),
            {count(Foreign), first(Foreign), CharacterAt(AText, note(Foreign).At)}));
    // The count is the number of "=" groups with more data after them; one such group means two
    // runs joined.
    if (APayload.Has(PaddingInside))
        sentences.push_back(Filled(Translated("Diagnosis", "%1的 “=” 后面还有 Base64 字符：这像是 %2 段 Base64 连在了一起。修复后各段的字节前后相连。"),
            {first(PaddingInside), Number(note(PaddingInside).Count + 1)}));
    if (APayload.Has(OneCharacterOver))
        sentences.push_back(Filled(Translated("Diagnosis", "长度多出一个字符：%1的 %2 单独成组，构不成一个字节，像是文本被截断了。修复时舍去它。"),
            {first(OneCharacterOver), CharacterAt(AText, note(OneCharacterOver).At)}));
    // When the data is also truncated, the sentence says that adding padding cannot complete the
    // data.
    if (APayload.Has(MissingPadding))
        sentences.push_back(Filled(ATruncation ? Translated("Diagnosis", "末尾少了 %1 个填充字符 “=”：补上填充也不能让数据变完整。", nullptr, note(MissingPadding).Count)
                                               : Translated("Diagnosis", "末尾少了 %1 个填充字符 “=”。修复时补上。", nullptr, note(MissingPadding).Count),
            {count(MissingPadding)}));
    if (APayload.Has(SurplusPadding))
        sentences.push_back(Filled(Translated("Diagnosis", "末尾多了 %1 个填充字符 “=”（第一个在%2）。修复时去掉。", nullptr, note(SurplusPadding).Count),
            {count(SurplusPadding), first(SurplusPadding)}));
    if (APayload.Has(TrailingBits))
        sentences.push_back(Filled(Translated("Diagnosis", "最后一个字符 %1（%2）在最后一个完整字节之后的位不为零：标准的编码器不会这样写，严格的解码器会拒绝它。修复时清零。"),
            {CharacterAt(AText, note(TrailingBits).At), first(TrailingBits)}));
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
    // "-" and "_" count as syntax only outside a data: address, as the inline comment below says.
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
    // Notes for problems the syntax writes are reset to empty notes on a copy. Passing false
    // leaves out the buttons' sentences.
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
    // Four characters for every three bytes, rounded up to whole padded groups: 10 bytes gives (10
    // + 2) / 3 = 4 groups, which is 16 characters.
    return (APayload.Bytes + 2) / 3 * 4;
}

} // namespace

int64_t DataAddressLength(const TPayload& APayload)
{
    // For "image/png" the fixed parts are 5 + 9 + 8 = 22 characters, added to the Base64
    // characters.
    return static_cast<int64_t>(std::strlen("data:") + std::strlen(APayload.Kind().MediaType) + std::strlen(";base64,")) + CleanCharacters(APayload);
}

namespace {

// The bytes deflate makes of the parts (start, length) of the text, deflated as one stream.
int64_t DeflatedSize(std::u16string_view AText, const std::vector<std::pair<size_t, size_t>>& AParts)
{
    // Negative window bits ask zlib for raw deflate with no header or trailer; GzipSize adds
    // gzip's frame itself. All parts go through one stream, so later samples can match text from
    // earlier ones.
    z_stream stream {};
    deflateInit2(&stream, GzipLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    unsigned char in[GzipPiece], out[GzipPiece];
    int64_t size = 0;
    // Compressed bytes are only counted, never kept. A completely filled output buffer means
    // deflate may have more output, so the loop runs again.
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
            // Each char16_t keeps only its low byte.
            std::transform(AText.begin() + static_cast<std::ptrdiff_t>(at), AText.begin() + static_cast<std::ptrdiff_t>(at + piece), in,
                [](char16_t c) { return static_cast<unsigned char>(c); });
            stream.next_in = in;
            stream.avail_in = static_cast<uInt>(piece);
            deflateAll(Z_NO_FLUSH);
        }
    // Every piece has already been consumed, so Z_FINISH is given no further input.
    stream.avail_in = 0;
    deflateAll(Z_FINISH);
    deflateEnd(&stream);
    return size;
}

} // namespace

int64_t GzipSize(const String& AAddress)
{
    // Up to 8 Mi characters are deflated whole.
    if (AAddress.size() <= GzipWholeCharacters)
        return GzipFrame + DeflatedSize(AAddress, {{0, AAddress.size()}});
    const size_t sample = GzipWholeCharacters / GzipSamples;
    // The last sample starts at 7 * step, which is never past size - sample, so the samples reach
    // to near the end. For 16 Mi characters, 8 Mi are sampled and share is 2, so the deflated size
    // is doubled before the frame is added.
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
    // Growth is the share of characters above the byte count. It is left out for empty data, where
    // Percent would divide by zero.
    const String growth = bytes > 0 ? Filled(Translated("Diagnosis", "，多 %1"), {Percent(characters - bytes, bytes)}) : String();
    const String gzip = AGzipSize ? Filled(Translated("Diagnosis", "，在用 gzip 压缩的页面里约占 %1 字节。", nullptr, *AGzipSize), {Number(*AGzipSize)})
                                  : Translated("Diagnosis", "。");
    // A URL-encoded address is compared by its own length against the Base64 address it would
    // become, with no growth figure.
    const String written = APayload.IsUrlEncoded
        ? Filled(Translated("Diagnosis", "解码后 %1 字节；这个 URL 编码的 data: 地址 %2 个字符，写成 Base64 的 data: 地址 %3 个字符%4", nullptr, bytes),
            {Number(bytes), Number(APayload.End - APayload.Start), Number(DataAddressLength(APayload)), gzip})
        : Filled(Translated("Diagnosis", "解码后 %1 字节；Base64 %2 个字符%3；data: 地址 %4 个字符%5", nullptr, bytes),
            {Number(bytes), Number(characters), growth, Number(DataAddressLength(APayload)), gzip});
    // Vite's test is strictly below its limit, while webpack's (below) includes its limit.
    const String vite = bytes < ViteInlineLimit
        ? Translated("Diagnosis", "Vite 默认内联小于 %1 字节的文件（build.assetsInlineLimit）：这份数据会被内联。")
        : Translated("Diagnosis", "Vite 默认内联小于 %1 字节的文件（build.assetsInlineLimit）：这份数据不会被内联。");
    const String webpack = bytes <= WebpackInlineLimit
        ? Translated("Diagnosis", "webpack 的资源模块默认内联不超过 %1 字节的文件（dataUrlCondition.maxSize）：这份数据会被内联。")
        : Translated("Diagnosis", "webpack 的资源模块默认内联不超过 %1 字节的文件（dataUrlCondition.maxSize）：这份数据不会被内联。");
    std::vector<String> facts = {
        written,
        Filled(vite, {Number(ViteInlineLimit)}),
        Filled(webpack, {Number(WebpackInlineLimit)}),
        Translated("Diagnosis", "常见的电子邮件程序（如 Gmail、Outlook）不显示 data: 图片。"),
    };
    return facts;
}
