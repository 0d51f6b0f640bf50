#include "inspect/Base64Payloads.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "coding/Base64Kernels.h"
#include "coding/EightBitEncoding.h"
#include "coding/MimeEncoder.h"
#include "inspect/PastedCharacters.h"
#include "picture/PictureKind.h"
#include "platform/MemoryStream.h"

namespace {

// A data address's prefix is short; anything longer is taken for no address.
constexpr size_t MaxPrefix = 256;
// A text of Base64 with at most one foreign character in this many is one payload with them.
constexpr int64_t ForeignShare = 16;
// Foreign characters inside a payload in a longer text are invisible ones a page or a word
// processor slipped in, alone or in pairs; others, or more side by side, are words of their own.
constexpr int MaxForeignRun = 2;
// Wrapped Base64 has lines of 64 or 76 characters, a page's source lines rarely more than this.
constexpr size_t MaxWrapWidth = 1024;
constexpr std::u16string_view DataScheme = u"data:";
constexpr std::u16string_view EncodedDataScheme = u"data%3a";
constexpr std::u16string_view Base64Marker = u";base64";

char16_t Lower(char16_t ACharacter)
{
    return ACharacter >= u'A' && ACharacter <= u'Z' ? static_cast<char16_t>(ACharacter + 32) : ACharacter;
}

bool StartsWithFolded(std::u16string_view AText, size_t AAt, std::u16string_view APrefix)
{
    if (AText.size() - AAt < APrefix.size())
        return false;
    for (size_t i = 0; i < APrefix.size(); ++i)
        if (Lower(AText[AAt + i]) != APrefix[i])
            return false;
    return true;
}

bool IsAlphanumeric(char16_t ACharacter)
{
    return (ACharacter >= u'0' && ACharacter <= u'9') || (Lower(ACharacter) >= u'a' && Lower(ACharacter) <= u'z');
}

// A character no type or parameter of a data address holds.
bool EndsPrefix(char16_t ACharacter)
{
    return ACharacter <= u' ' || ACharacter == u'"' || ACharacter == u'\'' || ACharacter == u'(' || ACharacter == u')' || ACharacter == u'<' || ACharacter == u'>';
}

// The first place of a mark (a data address's comma, plain or percent-encoded) from positions
// that only grow, within a prefix's length, and the last character before it that no prefix
// holds: each is found once for every "data:" before it, so that each character is looked at a
// bounded number of times.
class TMarkFinder {
public:
    TMarkFinder(std::u16string_view AText, std::u16string_view AMark) : FText(AText), FMark(AMark) {}

    // The mark's place from AFrom with only characters of a prefix before it, or npos.
    size_t After(size_t AFrom)
    {
        constexpr size_t None = std::u16string_view::npos;
        if (FFound == None || FFound < AFrom) {
            const size_t after = FFound == None ? 0 : FFound + FMark.size(); // no prefix reaches back over a mark
            FFound = Find(std::max(AFrom, FSearched), std::min(FText.size(), AFrom + MaxPrefix));
            FEndsPrefix = None;
            if (FFound != None)
                for (size_t at = FFound; at > std::max(after, FFound - std::min(FFound, MaxPrefix)) && FEndsPrefix == None; --at)
                    if (EndsPrefix(FText[at - 1]))
                        FEndsPrefix = at - 1;
        }
        if (FFound == None || FFound - AFrom >= MaxPrefix || (FEndsPrefix != None && FEndsPrefix >= AFrom))
            return None;
        return FFound;
    }

private:
    // The first mark starting in [AFrom, ALimit), or npos; FSearched after what was looked at.
    size_t Find(size_t AFrom, size_t ALimit)
    {
        for (size_t at = AFrom; at < ALimit; ++at) {
            at = FText.substr(0, ALimit).find(FMark[0], at);
            if (at == std::u16string_view::npos)
                break;
            if (StartsWithFolded(FText, at, FMark)) {
                FSearched = at + 1;
                return at;
            }
        }
        FSearched = std::max(FSearched, ALimit);
        return std::u16string_view::npos;
    }

    std::u16string_view FText;
    std::u16string_view FMark;
    size_t FFound = std::u16string_view::npos; // the mark found last, or none before FSearched
    size_t FSearched = 0;
    size_t FEndsPrefix = std::u16string_view::npos; // the last character before FFound that ends a prefix
};

// A prefix with its percent escapes and JSON's "\/" undone, as a type and parameters are read.
String Unescaped(std::u16string_view APrefix)
{
    String prefix;
    for (size_t at = 0; at < APrefix.size(); ++at) {
        if (const std::optional<unsigned char> byte = PercentByteAt(APrefix, at)) {
            prefix += static_cast<char16_t>(*byte);
            at += 2;
        } else if (APrefix[at] == u'\\' && at + 1 < APrefix.size() && APrefix[at + 1] == u'/') {
            prefix += u'/';
            ++at;
        } else {
            prefix += APrefix[at];
        }
    }
    return prefix;
}

// "data:[<type>][;<parameter>=<value>]*[;base64]," at positions that only grow, its colon, slashes,
// semicolons and comma also percent-encoded (a URL's query) or its slashes JSON-escaped.
class TAddressFinder {
public:
    explicit TAddressFinder(std::u16string_view AText) : FText(AText) {}

    std::optional<TPayload> At(size_t AAt)
    {
        if (AAt > 0 && IsAlphanumeric(FText[AAt - 1]))
            return std::nullopt;
        const bool encoded = !StartsWithFolded(FText, AAt, DataScheme);
        if (encoded && !StartsWithFolded(FText, AAt, EncodedDataScheme))
            return std::nullopt;
        // A URL's query encodes the comma with the colon; a plain colon comes with a plain comma.
        const size_t from = AAt + (encoded ? EncodedDataScheme : DataScheme).size();
        const size_t comma = FCommas.After(from);
        const size_t encodedComma = encoded ? FEncodedCommas.After(from) : std::u16string_view::npos;
        const size_t mark = std::min(comma, encodedComma);
        if (mark == std::u16string_view::npos)
            return std::nullopt;
        String described = Unescaped(FText.substr(from, mark - from));
        TPayload payload;
        payload.Start = static_cast<int64_t>(AAt);
        payload.DataStart = static_cast<int64_t>(mark + (mark == comma ? Comma.size() : EncodedComma.size()));
        payload.IsDataAddress = true;
        if (described.size() >= Base64Marker.size() && StartsWithFolded(described, described.size() - Base64Marker.size(), Base64Marker))
            described.resize(described.size() - Base64Marker.size());
        else
            payload.IsUrlEncoded = true;
        const size_t parameters = std::min(described.find(u';'), described.size());
        payload.DeclaredType = described.substr(0, parameters);
        payload.Parameters = described.substr(parameters);
        return payload;
    }

private:
    static constexpr std::u16string_view Comma = u",";
    static constexpr std::u16string_view EncodedComma = u"%2c";
    std::u16string_view FText;
    TMarkFinder FCommas {FText, Comma};
    TMarkFinder FEncodedCommas {FText, EncodedComma};
};

// Which alphabet a payload's characters have shown so far: the standard one's "+" and "/", the
// URL-safe one's "-" and "_".
struct TAlphabets {
    bool Standard = false;
    bool UrlSafe = false;
};

// One line of a payload's Base64: where its characters end, how many data characters it holds,
// where the token that stopped it stands, and whether padding ended it.
struct TLine {
    size_t End = 0;
    int64_t Data = 0;
    size_t Stop = 0;
    bool Padded = false;
};

// A no-break space, a soft hyphen, a zero-width or direction mark, a word joiner, a byte order mark.
bool IsInvisible(char16_t ACharacter)
{
    return ACharacter == 0x00A0 || ACharacter == 0x00AD || (ACharacter >= 0x200B && ACharacter <= 0x200F) || ACharacter == 0x2060 || ACharacter == 0xFEFF;
}

// Characters of the East Asian scripts and beyond are words of the text (written without blanks
// between them and Latin ones), never stray characters of a payload.
bool IsWordCharacter(char16_t ACharacter)
{
    constexpr char16_t FirstEastAsian = 0x2E80;
    return ACharacter >= FirstEastAsian && !IsInvisible(ACharacter);
}

bool IsKind(std::u16string_view AText, size_t AAt, TTokenKind AKind)
{
    return AAt < AText.size() && TokenAt(AText, AAt).Kind == AKind;
}

// The Base64 of one line from AFrom: characters of either alphabet, escaped or not, up to padding,
// a blank, a line break or a delimiter. Padding goes on only where more data follows it at once
// (two payloads joined), but not in a lone run that has fewer characters than a payload, ABefore
// of them on earlier lines (a "name=" before a value). A few invisible characters go on where
// data follows them. A URL-safe character ends a payload that has used "+" or "/" (a boundary
// line after it).
TLine ScanLine(std::u16string_view AText, size_t AFrom, bool ALone, int64_t ABefore, TAlphabets& AAlphabets)
{
    TLine line;
    size_t at = line.End = AFrom;
    while (at < AText.size()) {
        if (const size_t standard = StandardRunEnd(AText, at); standard > at) {
            if (!AAlphabets.Standard)
                AAlphabets.Standard = std::any_of(AText.begin() + at, AText.begin() + standard, [](char16_t c) { return c == u'+' || c == u'/'; });
            line.Data += static_cast<int64_t>(standard - at);
            at = line.End = standard;
            continue;
        }
        const TToken token = TokenAt(AText, at);
        const size_t next = at + static_cast<size_t>(token.Length);
        if (token.Kind == TTokenKind::Data) {
            if (token.Spelling == TSpelling::UrlSafe) {
                if (AAlphabets.Standard && !AAlphabets.UrlSafe)
                    break;
                AAlphabets.UrlSafe = true;
            } else if (token.Value == '+' || token.Value == '/') {
                AAlphabets.Standard = true;
            }
            ++line.Data;
            at = line.End = next;
            continue;
        }
        if (token.Kind == TTokenKind::Padding) {
            if (ALone && ABefore + line.Data < MinRunCharacters && IsKind(AText, next, TTokenKind::Data))
                break;
            at = line.End = next;
            while (IsKind(AText, at, TTokenKind::Padding))
                at = line.End = at + static_cast<size_t>(TokenAt(AText, at).Length);
            if (!IsKind(AText, at, TTokenKind::Data)) {
                line.Padded = true;
                break;
            }
            continue;
        }
        if (token.Kind == TTokenKind::Foreign && IsInvisible(AText[at])) {
            size_t after = next;
            int count = 1;
            for (; count <= MaxForeignRun && after < AText.size() && IsInvisible(AText[after]); ++count)
                ++after;
            if (count <= MaxForeignRun && IsKind(AText, after, TTokenKind::Data)) {
                at = after;
                continue;
            }
        }
        break;
    }
    line.Stop = at;
    return line;
}

// Past the blanks from AAt.
size_t AfterBlanks(std::u16string_view AText, size_t AAt)
{
    while (AAt < AText.size()) {
        const TToken token = TokenAt(AText, AAt);
        if (token.Kind != TTokenKind::Blank)
            break;
        AAt += static_cast<size_t>(token.Length);
    }
    return AAt;
}

// After blanks and one line break (CR LF, LF or CR) from AAt, or npos where none stands there.
size_t AfterLineBreak(std::u16string_view AText, size_t AAt)
{
    size_t at = AfterBlanks(AText, AAt);
    if (at == AText.size())
        return std::u16string_view::npos;
    TToken token = TokenAt(AText, at);
    if (token.Kind != TTokenKind::LineBreak)
        return std::u16string_view::npos;
    at += static_cast<size_t>(token.Length);
    if (token.Value == '\r' && at < AText.size() && (token = TokenAt(AText, at)).Kind == TTokenKind::LineBreak && token.Value == '\n')
        at += static_cast<size_t>(token.Length);
    return at;
}

// Whether a line's Base64 reaches its end: only blanks follow it before a line break, a
// delimiter or the text's end.
bool EndsItsLine(std::u16string_view AText, const TLine& ALine)
{
    const size_t at = AfterBlanks(AText, ALine.Stop);
    if (at == AText.size())
        return true;
    const TTokenKind kind = TokenAt(AText, at).Kind;
    return kind == TTokenKind::LineBreak || kind == TTokenKind::Delimiter;
}

// The column a run's first line ends at, AEnd: its characters from its line's start, where that
// lies within the longest wrapped line looked for; else its data characters, ALineData.
int64_t EndColumn(std::u16string_view AText, size_t AFrom, size_t AEnd, int64_t ALineData)
{
    const size_t limit = AFrom - std::min(AFrom, MaxWrapWidth);
    size_t start = AFrom;
    while (start > limit && AText[start - 1] != u'\n' && AText[start - 1] != u'\r')
        --start;
    return start > 0 && start == limit && AText[start - 1] != u'\n' && AText[start - 1] != u'\r' ? ALineData : static_cast<int64_t>(AEnd - start);
}

// Where the Base64 text from AFrom ends, and its data characters. Its first line ends it unless
// it is wrapped: a line break follows that line of at least a payload's length, and the next line
// is Base64 to its end, as long as the first (in data characters, or, where text stands before it
// on its line, in columns); such lines go on, and a shorter one is the last. Padding ends it, and
// so does a line that starts with a URL-safe character when it has used none (a MIME boundary, a
// PEM end line).
std::pair<size_t, int64_t> RunEnd(std::u16string_view AText, size_t AFrom, bool ALone)
{
    TAlphabets alphabets;
    TLine line = ScanLine(AText, AFrom, ALone, 0, alphabets);
    int64_t data = line.Data;
    if (line.Data < MinRunCharacters)
        return {line.End, data};
    // The first line's column is looked for only where a line break follows it: then the search
    // goes back no further than its own line.
    const int64_t firstData = line.Data;
    int64_t width = -1; // as the second line says
    for (bool full = true; full && !line.Padded;) {
        const size_t next = AfterLineBreak(AText, line.Stop);
        if (next == std::u16string_view::npos || next == AText.size())
            break;
        const TToken first = TokenAt(AText, next);
        if ((first.Kind != TTokenKind::Data && first.Kind != TTokenKind::Padding) || (first.Spelling == TSpelling::UrlSafe && !alphabets.UrlSafe))
            break;
        TAlphabets following = alphabets;
        const TLine nextLine = ScanLine(AText, next, ALone, data, following);
        if (width < 0) {
            const int64_t firstColumn = EndColumn(AText, AFrom, line.End, firstData);
            width = nextLine.Data == firstData || nextLine.Data == firstColumn ? nextLine.Data : std::max(firstData, firstColumn);
        }
        if (nextLine.Data > width || !EndsItsLine(AText, nextLine))
            break;
        full = nextLine.Data == width;
        alphabets = following;
        data += nextLine.Data;
        line = nextLine;
    }
    return {line.End, data};
}

bool IsQuote(char16_t ACharacter)
{
    return ACharacter == u'"' || ACharacter == u'\'';
}

// The quote that opens the string a payload stands in, or none.
char16_t OpeningQuote(std::u16string_view AText, const TPayload& APayload)
{
    return APayload.Start > 0 && IsQuote(AText[static_cast<size_t>(APayload.Start) - 1]) ? AText[static_cast<size_t>(APayload.Start) - 1] : 0;
}

// Past the blanks and line breaks (as they stand, not escaped) from AAt.
size_t AfterWhitespace(std::u16string_view AText, size_t AAt)
{
    while (AAt < AText.size() && (AText[AAt] == u' ' || AText[AAt] == u'\t' || AText[AAt] == u'\r' || AText[AAt] == u'\n'))
        ++AAt;
    return AAt;
}

// Past the escaped line breaks ("\n", "\r\n") from AAt that end a string's line; ABroken says
// whether there were any.
size_t AfterEscapedBreaks(std::u16string_view AText, size_t AAt, bool& ABroken)
{
    while (AAt < AText.size()) {
        const TToken token = TokenAt(AText, AAt);
        if (token.Kind != TTokenKind::LineBreak || token.Spelling != TSpelling::Escape)
            break;
        AAt += static_cast<size_t>(token.Length);
        ABroken = true;
    }
    return AAt;
}

// Where the next string of a payload's lines starts when its string closes with AQuote at
// AClose: a "+" (a concatenation) or, after a line ending in an escaped line break, a "," (a
// list of lines), between blanks and line breaks, then the same quote; npos where none does.
size_t NextJoinedString(std::u16string_view AText, size_t AClose, char16_t AQuote, bool ABroken)
{
    if (AQuote == 0 || AClose >= AText.size() || AText[AClose] != AQuote)
        return std::u16string_view::npos;
    size_t at = AfterWhitespace(AText, AClose + 1);
    if (at == AText.size() || !(AText[at] == u'+' || (AText[at] == u',' && ABroken)))
        return std::u16string_view::npos;
    at = AfterWhitespace(AText, at + 1);
    if (at == AText.size() || AText[at] != AQuote)
        return std::u16string_view::npos;
    return at + 1;
}

// The payload's string followed by the strings that go on with its lines, as one payload.
void JoinStrings(std::u16string_view AText, TPayload& APayload)
{
    const char16_t quote = OpeningQuote(AText, APayload);
    for (;;) {
        bool broken = false;
        const size_t close = AfterEscapedBreaks(AText, static_cast<size_t>(APayload.End), broken);
        const size_t next = NextJoinedString(AText, close, quote, broken);
        if (next == std::u16string_view::npos || !IsKind(AText, next, TTokenKind::Data))
            return;
        APayload.End = static_cast<int64_t>(RunEnd(AText, next, true).first);
        APayload.IsJoinedStrings = true;
    }
}

// The clean characters of a payload decoded in blocks that stay in cache: each piece (the
// characters up to "=" and more Base64) in groups of four, its last group of two or three padded,
// a lone last character left out. At most ARoom characters are taken in all, of the at most
// ACharacters the payload's text holds (its block no larger); a piece cut short by the room gives
// its whole groups only.
class TCleanDecoder {
public:
    TCleanDecoder(TStream& AOutput, size_t ARoom, size_t ACharacters)
        : FOutput(AOutput)
        , FBlockSize(std::clamp<size_t>((std::min(ARoom, ACharacters) + 3) / 4 * 4, 4, BlockSize))
        , FBlock(std::make_unique_for_overwrite<unsigned char[]>(FBlockSize + FBlockSize / 4 * 3))
        , FRoom(ARoom)
    {
    }

    // Characters of the standard alphabet.
    void Add(const char16_t* ACharacters, size_t ACount)
    {
        for (size_t left = Taken(ACount); left > 0;) {
            const size_t part = std::min(left, FBlockSize - FFilled);
            TId8BitEncoding::GetBytes(ACharacters, part, FBlock.get() + FFilled, FKernels);
            ACharacters += part;
            left -= part;
            FFilled += part;
            if (FFilled == FBlockSize)
                DecodeGroups();
        }
    }

    void Add(char ACharacter)
    {
        if (Taken(1) == 0)
            return;
        FBlock[FFilled++] = static_cast<unsigned char>(ACharacter);
        if (FFilled == FBlockSize)
            DecodeGroups();
    }

    void EndPiece()
    {
        const size_t over = FFilled % 4;
        if (FCut || over == 1)
            FFilled -= over;
        else if (over > 1)
            for (; FFilled % 4 != 0; ++FFilled)
                FBlock[FFilled] = '=';
        DecodeGroups();
    }

private:
    // A multiple of four, with room for a last group's padding.
    static constexpr size_t BlockSize = 64 * 1024;

    size_t Taken(size_t ACount)
    {
        const size_t taken = std::min(ACount, FRoom);
        FRoom -= taken;
        FCut = FCut || taken < ACount;
        return taken;
    }

    // The block's whole groups, into the bytes after it: those of the alphabet by the vector
    // kernel, the rest and a last padded group by table; the characters left move to its front.
    void DecodeGroups()
    {
        const size_t whole = FFilled - FFilled % 4;
        const size_t clean = whole - (whole > 0 && FBlock[whole - 1] == '=' ? 4 : 0);
        unsigned char* bytes = FBlock.get() + FBlockSize;
        const size_t done = 4 * FKernels.DecodeBlocks(FBlock.get(), clean / 4, bytes);
        const size_t count = done / 4 * 3 + DecodedByTable(done, whole, bytes + done / 4 * 3);
        FOutput.WriteBuffer(bytes, static_cast<int64_t>(count));
        std::memmove(FBlock.get(), FBlock.get() + whole, FFilled - whole);
        FFilled -= whole;
    }

    // The groups [AFrom, ATo) of the block into AOut; answers the bytes.
    size_t DecodedByTable(size_t AFrom, size_t ATo, unsigned char* AOut) const
    {
        size_t count = 0;
        for (size_t at = AFrom; at < ATo; at += 4) {
            uint32_t bits = 0;
            for (size_t i = 0; i < 4; ++i)
                bits = bits << 6 | static_cast<uint32_t>(std::max(Sextet(static_cast<char>(FBlock[at + i])), 0));
            AOut[count++] = static_cast<unsigned char>(bits >> 16);
            AOut[count++] = static_cast<unsigned char>(bits >> 8);
            AOut[count++] = static_cast<unsigned char>(bits);
        }
        if (ATo > AFrom && FBlock[ATo - 1] == '=')
            count -= FBlock[ATo - 2] == '=' ? 2 : 1;
        return count;
    }

    TStream& FOutput;
    const TBase64Kernels& FKernels = Base64Kernels();
    const size_t FBlockSize;
    const std::unique_ptr<unsigned char[]> FBlock; // FBlockSize characters, then their bytes
    size_t FFilled = 0;
    size_t FRoom;
    bool FCut = false;
};

// Reads a payload's characters as clean Base64, noting what stood in the way and counting its
// data characters and bytes, and hands the clean characters to a decoder: runs of the standard
// alphabet at once, other characters one by one.
class TPayloadReader {
public:
    TPayloadReader(std::u16string_view AText, TPayload& APayload, TCleanDecoder& ADecoder) : FText(AText), FPayload(APayload), FDecoder(ADecoder) {}

    void Read()
    {
        const size_t end = static_cast<size_t>(FPayload.End);
        for (size_t at = static_cast<size_t>(FPayload.DataStart); at < end;) {
            if (const size_t standard = FPadding == 0 ? std::min(StandardRunEnd(FText, at), end) : at; standard > at) {
                AddStandard(at, standard);
                at = standard;
            }
            if (at == end)
                break;
            const TToken token = TokenAt(FText, at);
            if (token.Kind == TTokenKind::Delimiter && FPayload.IsJoinedStrings) {
                // The finder joined only strings that go on with the lines before them.
                if (const size_t next = NextJoinedString(FText, at, OpeningQuote(FText, FPayload), true); next <= end) {
                    at = next;
                    continue;
                }
            }
            Take(token, static_cast<int64_t>(at));
            if (token.Kind == TTokenKind::Data && FPadding > 0) {
                Note(TProblem::PaddingInside, FFirstPadding);
                EndPiece(false);
            }
            if (token.Kind == TTokenKind::Data)
                AddData(token.Value, static_cast<int64_t>(at));
            at += static_cast<size_t>(token.Length);
        }
        EndPiece(true);
    }

private:
    void Note(TProblem AProblem, int64_t AAt)
    {
        TNote& note = FPayload.Notes[static_cast<size_t>(AProblem)];
        if (note.Count++ == 0)
            note.At = AAt;
    }

    void Take(const TToken& AToken, int64_t AAt)
    {
        static constexpr std::pair<TSpelling, TProblem> Spellings[] = {{TSpelling::UrlSafe, TProblem::UrlSafe},
            {TSpelling::Percent, TProblem::PercentEncoding}, {TSpelling::Escape, TProblem::Escapes},
            {TSpelling::Reference, TProblem::HtmlReferences}};
        for (const auto& [spelling, problem] : Spellings)
            if (AToken.Spelling == spelling)
                Note(problem, AAt);
        if (AToken.Kind == TTokenKind::Padding && FPadding++ == 0)
            FFirstPadding = AAt;
        if (AToken.Spelling != TSpelling::Plain && AToken.Spelling != TSpelling::UrlSafe)
            return;
        if (AToken.Kind == TTokenKind::Blank)
            Note(TProblem::Blanks, AAt);
        else if (AToken.Kind == TTokenKind::LineBreak && !(FText[AAt] == u'\n' && AAt > FPayload.DataStart && FText[AAt - 1] == u'\r'))
            Note(TProblem::LineBreaks, AAt);
        else if (AToken.Kind == TTokenKind::Foreign || AToken.Kind == TTokenKind::Delimiter)
            Note(TProblem::Foreign, AAt);
    }

    // Characters [AFrom, ATo) of the standard alphabet, at once.
    void AddStandard(size_t AFrom, size_t ATo)
    {
        FData += static_cast<int64_t>(ATo - AFrom);
        FLast = static_cast<char>(FText[ATo - 1]);
        FLastAt = static_cast<int64_t>(ATo - 1);
        FDecoder.Add(FText.data() + AFrom, ATo - AFrom);
    }

    void AddData(char AValue, int64_t AAt)
    {
        ++FData;
        FLast = AValue;
        FLastAt = AAt;
        FDecoder.Add(AValue);
    }

    void EndPiece(bool ALast)
    {
        const int64_t over = FData % 4;
        if (over == 1)
            Note(TProblem::OneCharacterOver, FLastAt);
        if ((over == 2 && Sextet(FLast) & 0x0F) || (over == 3 && Sextet(FLast) & 0x03))
            Note(TProblem::TrailingBits, FLastAt);
        const int64_t needed = over >= 2 ? 4 - over : 0;
        if (ALast && FPadding < needed) {
            Note(TProblem::MissingPadding, FPayload.End);
            FPayload.Notes[static_cast<size_t>(TProblem::MissingPadding)].Count = needed - FPadding;
        } else if (ALast && FPadding > needed) {
            Note(TProblem::SurplusPadding, FFirstPadding);
            FPayload.Notes[static_cast<size_t>(TProblem::SurplusPadding)].Count = FPadding - needed;
        }
        FPayload.DataCharacters += FData - (over == 1);
        FPayload.Bytes += FData / 4 * 3 + std::max<int64_t>(over - 1, 0);
        FDecoder.EndPiece();
        FData = 0;
        FPadding = 0;
    }

    std::u16string_view FText;
    TPayload& FPayload;
    TCleanDecoder& FDecoder;
    int64_t FData = 0;
    int64_t FPadding = 0;
    int64_t FFirstPadding = -1;
    char FLast = 'A';
    int64_t FLastAt = -1;
};

std::string Bytes(TMemoryStream& AStream)
{
    if (AStream.Size() == 0)
        return {};
    return std::string(reinterpret_cast<const char*>(AStream.Memory()), static_cast<size_t>(AStream.Size()));
}

// The bytes of a URL-encoded address's data: its percent escapes undone, its other characters
// as UTF-8.
std::string UrlDecoded(std::u16string_view AData)
{
    std::string bytes;
    size_t plain = 0; // the first character not yet taken
    for (size_t at = 0; at < AData.size(); ++at) {
        if (const std::optional<unsigned char> byte = PercentByteAt(AData, at)) {
            bytes += StringToUtf8(String(AData.substr(plain, at - plain)));
            bytes += static_cast<char>(*byte);
            at += 2;
            plain = at + 1;
        }
    }
    return bytes + StringToUtf8(String(AData.substr(plain)));
}

std::u16string_view DataOf(std::u16string_view AText, const TPayload& APayload)
{
    return AText.substr(static_cast<size_t>(APayload.DataStart), static_cast<size_t>(APayload.End - APayload.DataStart));
}

// Where a URL-encoded address from AStart ends: at the quote or bracket before it closing, else
// at a blank, a quote or ")"; a line break ends it in any case.
size_t UrlEncodedEnd(std::u16string_view AText, size_t AStart, size_t AFrom)
{
    const char16_t before = AStart > 0 ? AText[AStart - 1] : u' ';
    const char16_t closer = IsQuote(before) ? before : before == u'(' ? u')' : 0;
    size_t at = AFrom;
    for (; at < AText.size(); ++at) {
        const char16_t c = AText[at];
        if (c == u'\r' || c == u'\n' || (closer != 0 ? c == closer : c <= u' ' || IsQuote(c) || c == u')'))
            break;
    }
    return at;
}

// Reads the payload's notes and counts, and keeps its first bytes.
void Examine(std::u16string_view AText, TPayload& APayload)
{
    if (APayload.IsUrlEncoded) {
        const std::string bytes = UrlDecoded(DataOf(AText, APayload));
        APayload.Bytes = static_cast<int64_t>(bytes.size());
        APayload.DataCharacters = (APayload.Bytes * 4 + 2) / 3; // those of its Base64 form
        APayload.FirstBytes = bytes.substr(0, KeptBytes);
    } else {
        TMemoryStream first;
        {
            TCleanDecoder decoder(first, (KeptBytes + 2) / 3 * 4, DataOf(AText, APayload).size());
            TPayloadReader(AText, APayload, decoder).Read();
        }
        APayload.FirstBytes = Bytes(first);
        APayload.FirstBytes.resize(std::min(APayload.FirstBytes.size(), KeptBytes));
    }
    if (APayload.IsDataAddress)
        APayload.Notes[static_cast<size_t>(TProblem::DataPrefix)] = {APayload.Start, 1};
}

// The characters of the text that are no blanks, counted in pieces whose counts fit 16 bits, so
// that the compiler's vector loop adds them as they are.
int64_t VisibleCount(std::u16string_view AText)
{
    constexpr size_t Piece = 0xFFFF;
    int64_t count = 0;
    for (size_t at = 0; at < AText.size(); at += Piece) {
        uint16_t visible = 0;
        for (const char16_t c : AText.substr(at, Piece))
            visible += c > u' ';
        count += visible;
    }
    return count;
}

// The characters of the text outside the payload that are no blanks, AVisible in all, the first
// at AFirstVisible: where one lies before the payload, that one, else the first after it.
// (Payloads do not overlap, and the next one ends the search.)
void NoteOtherText(std::u16string_view AText, int64_t AVisible, int64_t AFirstVisible, TPayload& APayload)
{
    const auto visible = [](char16_t c) { return c > u' '; };
    const auto end = AText.begin() + APayload.End;
    const int64_t within = VisibleCount(AText.substr(static_cast<size_t>(APayload.Start), static_cast<size_t>(APayload.End - APayload.Start)));
    if (within == AVisible)
        return;
    const int64_t first = AFirstVisible < APayload.Start ? AFirstVisible : std::find_if(end, AText.end(), visible) - AText.begin();
    APayload.Notes[static_cast<size_t>(TProblem::OtherText)] = {first, AVisible - within};
}

// The pieces of a text between its blanks and line breaks, as a whole text of Base64 is broken:
// every piece at least a payload's length, or pieces of one width and a shorter last one (at least
// two of that width where blanks break them: one long piece and a word are a payload and a word).
class TPieces {
public:
    void End(int64_t AData, bool ABlank)
    {
        FBlanks = FBlanks || ABlank;
        FShortest = std::min(FShortest, AData);
        if (FCount++ == 0)
            FWidth = AData;
        FUneven = FUneven || FShorter || AData > FWidth;
        FShorter = FShorter || AData < FWidth;
        FFull += AData == FWidth;
    }

    bool Wrapped() const { return FShortest >= MinRunCharacters || (!FUneven && (!FBlanks || FFull >= 2)); }

private:
    int64_t FCount = 0;
    int64_t FWidth = 0;
    int64_t FFull = 0;
    int64_t FShortest = INT64_MAX;
    bool FShorter = false;
    bool FUneven = false;
    bool FBlanks = false;
};

// The whole text as one payload, when it is nothing else: Base64 characters (a data address's
// prefix first) with few foreign characters and no word characters, broken as Base64 is
// (TPieces), each piece holding data, no piece after padding and none after the first starting
// with a URL-safe character the text has not used before (a boundary line).
std::optional<TPayload> WholePayload(std::u16string_view AText)
{
    const auto whitespace = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    const size_t first = static_cast<size_t>(std::find_if_not(AText.begin(), AText.end(), whitespace) - AText.begin());
    if (first == AText.size())
        return std::nullopt;
    const size_t end = static_cast<size_t>(std::find_if_not(AText.rbegin(), AText.rend(), whitespace).base() - AText.begin());
    TPayload payload;
    if (const std::optional<TPayload> address = TAddressFinder(AText).At(first); address && !address->IsUrlEncoded)
        payload = *address;
    else if (address)
        return std::nullopt;
    else
        payload.Start = payload.DataStart = static_cast<int64_t>(first);
    payload.End = static_cast<int64_t>(end);
    TPieces pieces;
    int64_t data = 0;
    int64_t foreign = 0;
    int64_t piece = 0;  // data characters of the piece so far
    bool broken = false; // a blank or line break since the piece's last character
    bool blank = false;
    bool padded = false;
    bool urlSafe = false;
    for (size_t at = static_cast<size_t>(payload.DataStart); at < end;) {
        const size_t standard = StandardRunEnd(AText, at);
        const TToken token = standard > at ? TToken {TTokenKind::Data, TSpelling::Plain, 'A', static_cast<int>(standard - at)} : TokenAt(AText, at);
        const bool whitespace = token.Kind == TTokenKind::Blank || token.Kind == TTokenKind::LineBreak;
        if (token.Kind == TTokenKind::Delimiter || (token.Kind == TTokenKind::Foreign && IsWordCharacter(AText[at])))
            return std::nullopt;
        if (broken && !whitespace) {
            if (piece == 0 || padded || (token.Spelling == TSpelling::UrlSafe && !urlSafe))
                return std::nullopt;
            pieces.End(piece, blank);
            piece = 0;
            broken = blank = false;
        }
        const int64_t count = standard > at ? static_cast<int64_t>(standard - at) : token.Kind == TTokenKind::Data;
        piece += count;
        data += count;
        foreign += token.Kind == TTokenKind::Foreign;
        urlSafe = urlSafe || token.Spelling == TSpelling::UrlSafe;
        padded = token.Kind == TTokenKind::Padding || (padded && whitespace);
        broken = broken || whitespace;
        blank = blank || token.Kind == TTokenKind::Blank;
        at += static_cast<size_t>(token.Length);
    }
    if (piece == 0)
        return std::nullopt;
    pieces.End(piece, blank);
    if (data == 0 || foreign * ForeignShare > data || !pieces.Wrapped())
        return std::nullopt;
    return payload;
}


bool EndsWithFolded(std::u16string_view AText, size_t AEnd, std::u16string_view ASuffix)
{
    return AEnd >= ASuffix.size() && StartsWithFolded(AText, AEnd - ASuffix.size(), ASuffix);
}

// Whether a run of AData data characters reads as a name rather than data: its letters all of
// one case (hexadecimal digits, constants, words joined by "-"), or its words as long as a
// language's (custom properties, class names, camel case, path segments). Base64 changes between
// cases and digits every character or two. Its first whole groups of four tell, which its repair
// writes as they stand.
bool IsName(std::u16string_view AText, size_t AFrom, size_t AEnd, int64_t AData)
{
    constexpr int64_t LookedAt = 256;
    constexpr int64_t NameWordLength = 3;
    bool upper = false;
    bool lower = false;
    int64_t characters = 0;
    int64_t words = 0;
    char previous = 0; // the last letter or digit, none after any other character
    const auto isUpper = [](char c) { return c >= 'A' && c <= 'Z'; };
    const auto isLower = [](char c) { return c >= 'a' && c <= 'z'; };
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const int64_t looked = std::min(LookedAt, AData - AData % 4);
    for (size_t at = AFrom, data = 0; at < AEnd && static_cast<int64_t>(data) < looked;) {
        const TToken token = TokenAt(AText, at);
        at += static_cast<size_t>(token.Length);
        data += token.Kind == TTokenKind::Data;
        const char c = token.Kind == TTokenKind::Data ? token.Value : '+';
        if (c == '+' || c == '/') {
            previous = 0;
            continue;
        }
        const bool goesOn = (isLower(c) && (isLower(previous) || isUpper(previous))) || (isDigit(c) && isDigit(previous));
        words += !goesOn;
        ++characters;
        upper = upper || isUpper(c);
        lower = lower || isLower(c);
        previous = c;
    }
    return !(upper && lower) || characters >= NameWordLength * words;
}

// Whether the run at AAt opens the body of an e-mail part in base64: an empty line before it,
// and before that the part's header lines, one of them "Content-Transfer-Encoding: base64".
bool OpensBase64Part(std::u16string_view AText, size_t AAt)
{
    constexpr size_t MaxHeader = 8192;
    constexpr std::u16string_view Field = u"content-transfer-encoding:";
    const auto lineBreakBefore = [&](size_t& AEnd) {
        if (AEnd == 0 || (AText[AEnd - 1] != u'\n' && AText[AEnd - 1] != u'\r'))
            return false;
        AEnd -= AEnd >= 2 && AText[AEnd - 1] == u'\n' && AText[AEnd - 2] == u'\r' ? 2 : 1;
        return true;
    };
    size_t lineEnd = AAt;
    if (!lineBreakBefore(lineEnd) || !lineBreakBefore(lineEnd))
        return false;
    const size_t limit = lineEnd - std::min(lineEnd, MaxHeader);
    while (lineEnd > limit) {
        size_t lineStart = lineEnd;
        while (lineStart > limit && AText[lineStart - 1] != u'\n' && AText[lineStart - 1] != u'\r')
            --lineStart;
        if (lineStart == lineEnd)
            return false;
        const std::u16string_view line = AText.substr(lineStart, lineEnd - lineStart);
        if (StartsWithFolded(line, 0, Field))
            return StartsWithFolded(line, AfterBlanks(line, Field.size()), u"base64");
        lineEnd = lineStart;
        if (!lineBreakBefore(lineEnd))
            return false;
    }
    return false;
}

// Whether a run stands where data stands: in a string of its own, after "base64,", in url(...),
// as a src or href value, as a part of a JSON Web Token (its header and claims are JSON, "eyJ"
// in Base64, and the part after the last one found), or as the body of an e-mail part in base64.
bool StandsAsData(std::u16string_view AText, const TPayload& ARun, const std::vector<TPayload>& AFound)
{
    const size_t start = static_cast<size_t>(ARun.Start);
    const size_t end = static_cast<size_t>(ARun.End);
    const char16_t quote = OpeningQuote(AText, ARun);
    bool broken = false;
    const size_t close = AfterEscapedBreaks(AText, end, broken);
    if (quote != 0 && close < AText.size() && AText[close] == quote)
        return true;
    const size_t before = start - (quote != 0);
    for (const std::u16string_view opening : {u"base64,", u"url(", u"src=", u"href="})
        if (EndsWithFolded(AText, before, opening))
            return true;
    if (AText.substr(start).starts_with(u"eyJ") && end < AText.size() && AText[end] == u'.')
        return true;
    if (start > 0 && AText[start - 1] == u'.' && !AFound.empty() && AFound.back().End == static_cast<int64_t>(start - 1))
        return true;
    return OpensBase64Part(AText, start);
}

// A value cut short for display: "..." or "…" right after it.
bool IsCutForDisplay(std::u16string_view AText, size_t AEnd)
{
    const std::u16string_view after = AText.substr(AEnd);
    return after.starts_with(u"...") || after.starts_with(u"…");
}

// The Base64 of an address: its end, the strings it goes on in, its notes.
const TPayload& ReadBase64Address(std::u16string_view AText, TPayload& AAddress)
{
    AAddress.End = static_cast<int64_t>(RunEnd(AText, static_cast<size_t>(AAddress.DataStart), false).first);
    JoinStrings(AText, AAddress);
    AAddress.CutForDisplay = IsCutForDisplay(AText, static_cast<size_t>(AAddress.End));
    Examine(AText, AAddress);
    return AAddress;
}

bool IsKnownKind(const TPayload& APayload)
{
    return std::string_view(PictureKindOf(APayload.FirstBytes).MediaType) != "application/octet-stream";
}

// A URL-encoded address is listed where it declares a picture or holds one.
bool IsListedUrlEncoded(const TPayload& AAddress)
{
    return AAddress.End > AAddress.DataStart && (StartsWithFolded(AAddress.DeclaredType, 0, u"image/") || IsKnownKind(AAddress));
}

// The data address at AAt, read whole, where it is one to list; AAt moves past it, and past a
// URL-encoded one that is not (its text is its own: no other payload starts within it).
std::optional<TPayload> AddressAt(std::u16string_view AText, TAddressFinder& AAddresses, size_t& AAt)
{
    std::optional<TPayload> address = AAddresses.At(AAt);
    if (address && address->IsUrlEncoded) {
        TPayload base64 = *address;
        address->End = static_cast<int64_t>(UrlEncodedEnd(AText, AAt, static_cast<size_t>(address->DataStart)));
        Examine(AText, *address);
        // Base64 of a picture is that picture where ";base64" was left out.
        base64.IsUrlEncoded = false;
        if (!IsKnownKind(*address) && IsKnownKind(ReadBase64Address(AText, base64))) {
            address = base64;
        } else if (!IsListedUrlEncoded(*address)) {
            AAt = static_cast<size_t>(address->End);
            return std::nullopt;
        }
    } else if (address) {
        ReadBase64Address(AText, *address);
    }
    if (address)
        AAt = static_cast<size_t>(address->End);
    return address;
}

// Past the words from AAt that the loop below would read one by one to the same end: runs of
// the standard alphabet shorter than a payload, each ended by a character that ends Base64. It
// stops at anything else: a "d" that may start an address, a longer run, an escape, "-", "_",
// "=" or a character beyond ASCII. Scripts and JSON are mostly such words.
size_t AfterShortWords(std::u16string_view AText, size_t AAt)
{
    while (AAt < AText.size() && Lower(AText[AAt]) != DataScheme[0]) {
        const size_t end = StandardRunEnd(AText, AAt);
        if (end == AAt || end - AAt >= static_cast<size_t>(MinRunCharacters) || (end < AText.size() && !EndsBase64(AText[end])))
            break;
        AAt = NextDataStart(AText, end);
    }
    return AAt;
}

// The characters of PastedLineCharacters, and any beyond ASCII (invisible ones go on in a line).
constexpr std::array<bool, 128> LineCharacters = [] {
    std::array<bool, 128> table {};
    for (const char c : PastedLineCharacters)
        table[static_cast<unsigned char>(c)] = true;
    return table;
}();

bool IsLineCharacter(char16_t ACharacter)
{
    return ACharacter >= 128 || LineCharacters[ACharacter];
}

// The masks of up to 64 characters, one by one: the vector levels' reference, and the text's end.
TPastedMasks PastedMasksOf(std::u16string_view ACharacters)
{
    TPastedMasks masks {};
    for (size_t i = 0; i < ACharacters.size(); ++i) {
        const uint64_t bit = uint64_t(1) << i;
        const char16_t c = Lower(ACharacters[i]);
        masks.Line |= IsLineCharacter(c) ? bit : 0;
        masks.LetterD |= c == u'd' ? bit : 0;
        masks.LetterA |= c == u'a' ? bit : 0;
        masks.LetterT |= c == u't' ? bit : 0;
    }
    return masks;
}

// The text the loop below finds nothing in, passed over 64 characters at a time: stretches of the
// characters a line of Base64 may hold (TPastedMasks) shorter than a payload's shortest line, with
// no "data" in them. Every token and every run the loop reads from within such a stretch ends
// within it, finds no run long enough and no address, and the characters around it start no
// token; so the loop would leave it at its end. It goes on where a stretch is long or holds
// "data", from that stretch's first character (or from where it stands in it), and until that
// stretch ends, at once wherever it stands.
class TQuietText {
public:
    explicit TQuietText(std::u16string_view AText) : FText(AText), FKernels(Base64Kernels()) {}

    // The first place from AAt where the loop may find something: at once within the stretch
    // found last or at an address (where escapes or addresses stand close together, the loop
    // asks at every one).
    size_t From(size_t AAt)
    {
        return AAt < FLoudEnd || StartsWithFolded(FText, AAt, AddressWord) ? AAt : Searched(AAt);
    }

private:
    size_t Searched(size_t AAt)
    {
        size_t carried = 0; // characters of a stretch right before the block, from AAt
        for (size_t block = AAt / Block; block * Block < FText.size(); ++block) {
            const size_t at = block * Block;
            TPastedMasks masks = BlockMasks(block);
            if (at < AAt) { // the block's characters from AAt only
                const uint64_t from = ~uint64_t(0) << (AAt - at);
                masks.Line &= from;
                masks.LetterD &= from;
            }
            if (const uint64_t loud = LongStretches(masks.Line, carried) | Addresses(masks, at)) {
                size_t found = at + static_cast<size_t>(std::countr_zero(loud));
                FLoudEnd = StretchEnd(found);
                while (found > AAt && IsLineCharacter(FText[found - 1]))
                    --found;
                return found;
            }
            carried = masks.Line == ~uint64_t(0) ? carried + Block : static_cast<size_t>(std::countl_one(masks.Line));
        }
        return FText.size();
    }

    // Blocks of 64 characters from the text's start, their masks asked of the kernel a batch at a
    // time (a call for each costs as much as its work) and kept: the loop asks again from within
    // the blocks it was given, where addresses or escapes stand close together.
    static constexpr size_t Block = 64;
    static constexpr size_t Batch = 4;
    static constexpr std::u16string_view AddressWord = DataScheme.substr(0, 4);

    const TPastedMasks& BlockMasks(size_t ABlock)
    {
        if (ABlock - FBatchStart >= FBatchCount) {
            const size_t at = ABlock * Block;
            const size_t whole = std::min(Batch, (FText.size() - at) / Block);
            const size_t done = whole > 0 ? FKernels.PastedMasks(FText.data() + at, whole, FBatch.data()) : 0;
            FBatchStart = ABlock;
            FBatchCount = std::max<size_t>(done, 1);
            if (done == 0)
                FBatch[0] = PastedMasksOf(FText.substr(at, Block));
        }
        return FBatch[ABlock - FBatchStart];
    }

    // The first character of each stretch of a payload's shortest line, within the block; the
    // block's first where the stretch carried into it reaches that length.
    static uint64_t LongStretches(uint64_t ALine, size_t ACarried)
    {
        static_assert(MinRunCharacters == 24, "a run of 8, then 8 and 16 on");
        const uint64_t two = ALine & ALine >> 1;
        const uint64_t four = two & two >> 2;
        const uint64_t eight = four & four >> 4;
        const bool carriedOn = ACarried > 0 && ACarried + static_cast<size_t>(std::countr_one(ALine)) >= MinRunCharacters;
        return (eight & eight >> 8 & eight >> 16) | static_cast<uint64_t>(carriedOn);
    }

    // Where "data" starts in the block at AAt, in either case.
    uint64_t Addresses(const TPastedMasks& AMasks, size_t AAt) const
    {
        constexpr size_t Letters = AddressWord.size();
        uint64_t addresses = AMasks.LetterD & AMasks.LetterA >> 1 & AMasks.LetterT >> 2 & AMasks.LetterA >> 3;
        // Those whose letters go on into the next block.
        for (uint64_t late = AMasks.LetterD >> (Block - Letters + 1); late != 0; late &= late - 1) {
            const size_t i = Block - Letters + 1 + static_cast<size_t>(std::countr_zero(late));
            if (StartsWithFolded(FText, AAt + i, AddressWord))
                addresses |= uint64_t(1) << i;
        }
        return addresses;
    }

    // Where the stretch that AAt stands in ends.
    size_t StretchEnd(size_t AAt)
    {
        for (size_t block = AAt / Block; block * Block < FText.size(); ++block) {
            const size_t at = block * Block;
            uint64_t line = BlockMasks(block).Line;
            if (at < AAt)
                line |= ~(~uint64_t(0) << (AAt - at));
            if (line != ~uint64_t(0))
                return at + static_cast<size_t>(std::countr_one(line));
        }
        return FText.size();
    }

    std::u16string_view FText;
    const TBase64Kernels& FKernels;
    std::array<TPastedMasks, Batch> FBatch;
    size_t FBatchStart = 0;
    size_t FBatchCount = 0;
    size_t FLoudEnd = 0; // where the stretch found last ends
};

// The run [AAt, AEnd) with the strings it goes on in, where it is a payload.
std::optional<TPayload> RunPayload(std::u16string_view AText, size_t AAt, size_t AEnd, const std::vector<TPayload>& AFound)
{
    TPayload run;
    run.Start = run.DataStart = static_cast<int64_t>(AAt);
    run.End = static_cast<int64_t>(AEnd);
    JoinStrings(AText, run);
    run.CutForDisplay = IsCutForDisplay(AText, static_cast<size_t>(run.End));
    const bool standsAsData = run.IsJoinedStrings || run.CutForDisplay || StandsAsData(AText, run, AFound);
    Examine(AText, run);
    if (!standsAsData && !IsKnownKind(run))
        return std::nullopt;
    return run;
}

// The payloads, AQuick passing over the text in which none can stand at once; without it, the
// reference the quick way is held to.
std::vector<TPayload> Found(std::u16string_view AText, bool AQuick)
{
    std::vector<TPayload> payloads;
    if (std::optional<TPayload> whole = WholePayload(AText)) {
        Examine(AText, *whole);
        payloads.push_back(std::move(*whole));
    } else {
        TAddressFinder addresses(AText);
        TQuietText quiet(AText);
        for (size_t at = NextDataStart(AText, 0); at < AText.size() && payloads.size() < MaxPayloads; at = NextDataStart(AText, at)) {
            if (AQuick) {
                if (const size_t loud = quiet.From(at); loud != at)
                    at = NextDataStart(AText, loud);
                if ((at = AfterShortWords(AText, at)) == AText.size())
                    break;
            }
            if (Lower(AText[at]) == DataScheme[0]) {
                const size_t from = at;
                if (std::optional<TPayload> address = AddressAt(AText, addresses, at)) {
                    payloads.push_back(std::move(*address));
                    continue;
                }
                if (at != from)
                    continue;
            }
            const TToken token = TokenAt(AText, at);
            if (token.Kind != TTokenKind::Data) {
                at += static_cast<size_t>(token.Length);
                continue;
            }
            const auto [end, data] = RunEnd(AText, at, true);
            size_t next = end;
            if (data >= MinRunCharacters && !IsName(AText, at, end, data)) {
                if (std::optional<TPayload> run = RunPayload(AText, at, end, payloads)) {
                    next = static_cast<size_t>(run->End);
                    payloads.push_back(std::move(*run));
                }
            }
            at = std::max(next, at + static_cast<size_t>(token.Length));
        }
    }
    if (payloads.empty())
        return payloads;
    const auto visible = [](char16_t c) { return c > u' '; };
    const int64_t visibleCount = VisibleCount(AText);
    const int64_t firstVisible = std::find_if(AText.begin(), AText.end(), visible) - AText.begin();
    for (TPayload& payload : payloads)
        NoteOtherText(AText, visibleCount, firstVisible, payload);
    return payloads;
}
} // namespace

std::vector<TPayload> FindPayloads(std::u16string_view AText)
{
    return Found(AText, true);
}

std::vector<TPayload> FindPayloadsByReference(std::u16string_view AText)
{
    return Found(AText, false);
}

std::string PayloadBytes(std::u16string_view AText, const TPayload& APayload)
{
    if (APayload.IsUrlEncoded)
        return UrlDecoded(DataOf(AText, APayload));
    TPayload again = APayload;
    again.Notes = {};
    again.DataCharacters = again.Bytes = 0;
    TMemoryStream bytes;
    {
        TCleanDecoder decoder(bytes, SIZE_MAX, DataOf(AText, APayload).size());
        TPayloadReader(AText, again, decoder).Read();
    }
    return Bytes(bytes);
}

String RepairedText(std::string_view ABytes)
{
    TMemoryStream bytes;
    bytes.WriteBuffer(ABytes.data(), static_cast<int64_t>(ABytes.size()));
    bytes.SetPosition(0);
    TIdEncoderMIME encoder(nullptr);
    return encoder.Encode(bytes, -1);
}

String RepairedText(std::u16string_view AText, const TPayload& APayload)
{
    return RepairedText(PayloadBytes(AText, APayload));
}

String CleanDataAddress(const TPayload& APayload, std::string_view ABytes)
{
    return u"data:" + Utf8ToString(APayload.Kind().MediaType) + u";base64," + RepairedText(ABytes);
}

String CleanDataAddress(std::u16string_view AText, const TPayload& APayload)
{
    return CleanDataAddress(APayload, PayloadBytes(AText, APayload));
}
