#include "commands/Base64Payloads.h"

#include <algorithm>

#include "coding/MimeDecoder.h"
#include "coding/MimeEncoder.h"
#include "commands/PastedCharacters.h"
#include "platform/MemoryStream.h"

namespace {

// A data address's prefix is short; anything longer is taken for no address.
constexpr size_t MaxPrefix = 256;
// A text of Base64 with at most one foreign character in this many is one payload with them.
constexpr int64_t ForeignShare = 16;

bool IsWhitespace(TTokenKind AKind)
{
    return AKind == TTokenKind::Blank || AKind == TTokenKind::LineBreak;
}

bool IsBase64(TTokenKind AKind)
{
    return AKind == TTokenKind::Data || AKind == TTokenKind::Padding;
}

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

// "data:[<type>][;<parameter>=<value>]*;base64," at AAt: the payload with its prefix read.
std::optional<TPayload> DataAddressAt(std::u16string_view AText, size_t AAt)
{
    if (!StartsWithFolded(AText, AAt, u"data:") || (AAt > 0 && IsAlphanumeric(AText[AAt - 1])))
        return std::nullopt;
    const size_t from = AAt + 5;
    const size_t comma = AText.substr(from, MaxPrefix).find(u',');
    if (comma == std::u16string_view::npos)
        return std::nullopt;
    const std::u16string_view prefix = AText.substr(from, comma);
    constexpr std::u16string_view Base64Marker = u";base64";
    if (prefix.size() < Base64Marker.size() || !StartsWithFolded(prefix, prefix.size() - Base64Marker.size(), Base64Marker))
        return std::nullopt;
    const std::u16string_view described = prefix.substr(0, prefix.size() - Base64Marker.size());
    if (std::any_of(described.begin(), described.end(), [](char16_t c) { return c <= u' ' || c == u'"' || c == u'\'' || c == u'(' || c == u')' || c == u'<' || c == u'>'; }))
        return std::nullopt;
    TPayload payload;
    payload.Start = static_cast<int64_t>(AAt);
    payload.DataStart = static_cast<int64_t>(from + comma + 1);
    payload.IsDataAddress = true;
    const size_t parameters = std::min(described.find(u';'), described.size());
    payload.DeclaredType = String(described.substr(0, parameters));
    payload.Parameters = String(described.substr(parameters));
    return payload;
}

// Where the Base64 text from AFrom ends: at a delimiter, or at foreign characters or blanks that
// no more Base64 follows. A lone run (ALone: not in a data address) also ends at blanks, and at a
// line break after a line shorter than a payload (wrapped Base64 has long lines, words short
// ones), and before "=" and more Base64 while it is shorter than a payload (a "name=" before a
// value). Answers the end after the last Base64 character, and the data characters up to it.
std::pair<size_t, int64_t> RunEnd(std::u16string_view AText, size_t AFrom, bool ALone)
{
    size_t at = AFrom;
    size_t end = AFrom;
    int64_t data = 0;
    int64_t line = 0;
    while (at < AText.size()) {
        if (const size_t standard = StandardRunEnd(AText, at); standard > at) {
            data += static_cast<int64_t>(standard - at);
            line += static_cast<int64_t>(standard - at);
            at = end = standard;
            continue;
        }
        const TToken token = TokenAt(AText, at);
        if (IsBase64(token.Kind)) {
            if (token.Kind == TTokenKind::Data) {
                ++data;
                ++line;
            }
            else if (ALone && data < MinRunCharacters && at + 1 < AText.size() && TokenAt(AText, at + 1).Kind == TTokenKind::Data)
                break;
            at += static_cast<size_t>(token.Length);
            end = at;
            continue;
        }
        if (token.Kind == TTokenKind::Delimiter)
            break;
        // Blanks, or foreign characters, count only when more Base64 follows.
        bool lineBreak = false;
        size_t next = at;
        TToken after = token;
        while (next < AText.size() && (after = TokenAt(AText, next)).Kind == token.Kind) {
            lineBreak = lineBreak || after.Kind == TTokenKind::LineBreak;
            next += static_cast<size_t>(after.Length);
        }
        if (token.Kind != TTokenKind::Foreign) // blanks and line breaks mixed
            while (next < AText.size() && IsWhitespace((after = TokenAt(AText, next)).Kind)) {
                lineBreak = lineBreak || after.Kind == TTokenKind::LineBreak;
                next += static_cast<size_t>(after.Length);
            }
        const bool more = next < AText.size() && IsBase64(TokenAt(AText, next).Kind);
        if (!more || (token.Kind != TTokenKind::Foreign && ALone && (!lineBreak || line < MinRunCharacters)))
            break;
        if (lineBreak)
            line = 0;
        at = next;
    }
    return {end, data};
}

// Reads a payload's characters as clean Base64, noting what stood in the way. Pieces are the
// parts between "=" and more Base64; each is handed to APiece with its data characters (at most
// ALimit of them kept in all) and its full count.
class TPayloadReader {
public:
    TPayloadReader(std::u16string_view AText, TPayload& APayload, size_t ALimit) : FText(AText), FPayload(APayload), FLimit(ALimit) {}

    template <class TPiece>
    void Read(TPiece&& APiece)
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
            Take(token, static_cast<int64_t>(at));
            if (token.Kind == TTokenKind::Data && FPadding > 0) {
                Note(TProblem::PaddingInside, FFirstPadding);
                EndPiece(APiece, false);
            }
            if (token.Kind == TTokenKind::Data)
                AddData(token.Value, static_cast<int64_t>(at));
            at += static_cast<size_t>(token.Length);
        }
        EndPiece(APiece, true);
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
        const size_t kept = std::min(ATo - AFrom, FLimit - std::min(FLimit, FPiece.size()));
        FPiece.append(FText.substr(AFrom, kept));
    }

    void AddData(char AValue, int64_t AAt)
    {
        ++FData;
        FLast = AValue;
        FLastAt = AAt;
        if (FPiece.size() < FLimit)
            FPiece.push_back(static_cast<char16_t>(AValue));
    }

    template <class TPiece>
    void EndPiece(TPiece& APiece, bool ALast)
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
        APiece(FPiece, FData);
        FLimit -= std::min(FLimit, FPiece.size());
        FPiece.clear();
        FData = 0;
        FPadding = 0;
    }

    std::u16string_view FText;
    TPayload& FPayload;
    size_t FLimit;
    std::u16string FPiece;
    int64_t FData = 0;
    int64_t FPadding = 0;
    int64_t FFirstPadding = -1;
    char FLast = 'A';
    int64_t FLastAt = -1;
};

// The bytes of a piece's clean characters: whole groups of four, and a last group of two or three.
void DecodePiece(std::u16string& ACharacters, bool AWhole, TStream& AOutput)
{
    const size_t over = ACharacters.size() % 4;
    if (!AWhole)
        ACharacters.erase(ACharacters.size() - over);
    else if (over == 1)
        ACharacters.pop_back();
    else if (over > 1)
        ACharacters.append(4 - over, u'=');
    TIdDecoderMIME::DecodeStream(ACharacters, AOutput);
}

std::string Bytes(TMemoryStream& AStream)
{
    if (AStream.Size() == 0)
        return {};
    return std::string(reinterpret_cast<const char*>(AStream.Memory()), static_cast<size_t>(AStream.Size()));
}

// Reads the payload's notes and counts, and keeps its first bytes.
void Examine(std::u16string_view AText, TPayload& APayload)
{
    TMemoryStream first;
    TPayloadReader(AText, APayload, (KeptBytes + 2) / 3 * 4).Read([&](std::u16string& APiece, int64_t AData) {
        if (first.Size() < static_cast<int64_t>(KeptBytes) && !APiece.empty())
            DecodePiece(APiece, static_cast<int64_t>(APiece.size()) == AData, first);
    });
    APayload.FirstBytes = Bytes(first).substr(0, KeptBytes);
    if (APayload.IsDataAddress)
        APayload.Notes[static_cast<size_t>(TProblem::DataPrefix)] = {APayload.Start, 1};
}

// The characters of the text outside the payload that are no blanks, AVisible in all, the first
// at AFirstVisible: where one lies before the payload, that one, else the first after it.
// (Payloads do not overlap, and the next one ends the search.)
void NoteOtherText(std::u16string_view AText, int64_t AVisible, int64_t AFirstVisible, TPayload& APayload)
{
    const auto visible = [](char16_t c) { return c > u' '; };
    const auto begin = AText.begin() + APayload.Start;
    const auto end = AText.begin() + APayload.End;
    const int64_t within = std::count_if(begin, end, visible);
    if (within == AVisible)
        return;
    const int64_t first = AFirstVisible < APayload.Start ? AFirstVisible : std::find_if(end, AText.end(), visible) - AText.begin();
    APayload.Notes[static_cast<size_t>(TProblem::OtherText)] = {first, AVisible - within};
}

// The whole text as one payload, when it is nothing else: Base64 characters (a data address's
// prefix first), blanks, and few foreign characters.
std::optional<TPayload> WholePayload(std::u16string_view AText)
{
    const size_t first = AText.find_first_not_of(u" \t\r\n");
    if (first == std::u16string_view::npos)
        return std::nullopt;
    const size_t end = AText.find_last_not_of(u" \t\r\n") + 1;
    TPayload payload;
    if (const std::optional<TPayload> address = DataAddressAt(AText, first))
        payload = *address;
    else
        payload.Start = payload.DataStart = static_cast<int64_t>(first);
    payload.End = static_cast<int64_t>(end);
    int64_t data = 0;
    int64_t foreign = 0;
    for (size_t at = static_cast<size_t>(payload.DataStart); at < end;) {
        if (const size_t standard = StandardRunEnd(AText, at); standard > at) {
            data += static_cast<int64_t>(standard - at);
            at = standard;
            continue;
        }
        const TToken token = TokenAt(AText, at);
        if (token.Kind == TTokenKind::Delimiter)
            return std::nullopt;
        data += token.Kind == TTokenKind::Data;
        foreign += token.Kind == TTokenKind::Foreign;
        at += static_cast<size_t>(token.Length);
    }
    if (data == 0 || foreign * ForeignShare > data)
        return std::nullopt;
    return payload;
}

} // namespace

std::vector<TPayload> FindPayloads(std::u16string_view AText)
{
    std::vector<TPayload> payloads;
    if (std::optional<TPayload> whole = WholePayload(AText)) {
        payloads.push_back(std::move(*whole));
    } else {
        for (size_t at = 0; at < AText.size() && payloads.size() < MaxPayloads;) {
            if (std::optional<TPayload> address = DataAddressAt(AText, at)) {
                address->End = static_cast<int64_t>(RunEnd(AText, static_cast<size_t>(address->DataStart), false).first);
                at = static_cast<size_t>(address->End);
                payloads.push_back(std::move(*address));
                continue;
            }
            const TToken token = TokenAt(AText, at);
            if (token.Kind != TTokenKind::Data) {
                at += static_cast<size_t>(token.Length);
                continue;
            }
            const auto [end, data] = RunEnd(AText, at, true);
            if (data >= MinRunCharacters) {
                TPayload run;
                run.Start = run.DataStart = static_cast<int64_t>(at);
                run.End = static_cast<int64_t>(end);
                payloads.push_back(std::move(run));
            }
            at = std::max(end, at + static_cast<size_t>(token.Length));
        }
    }
    const auto visible = [](char16_t c) { return c > u' '; };
    const int64_t visibleCount = std::count_if(AText.begin(), AText.end(), visible);
    const int64_t firstVisible = std::find_if(AText.begin(), AText.end(), visible) - AText.begin();
    for (TPayload& payload : payloads) {
        Examine(AText, payload);
        NoteOtherText(AText, visibleCount, firstVisible, payload);
    }
    return payloads;
}

namespace {

void Decode(std::u16string_view AText, const TPayload& APayload, TMemoryStream& ABytes)
{
    TPayload again = APayload;
    again.Notes = {};
    again.DataCharacters = again.Bytes = 0;
    TPayloadReader(AText, again, SIZE_MAX).Read([&](std::u16string& APiece, int64_t) { DecodePiece(APiece, true, ABytes); });
}

} // namespace

std::string PayloadBytes(std::u16string_view AText, const TPayload& APayload)
{
    TMemoryStream bytes;
    Decode(AText, APayload, bytes);
    return Bytes(bytes);
}

String CleanDataAddress(std::u16string_view AText, const TPayload& APayload)
{
    return u"data:" + Utf8ToString(APayload.Kind().MediaType) + u";base64," + RepairedText(AText, APayload);
}

String RepairedText(std::u16string_view AText, const TPayload& APayload)
{
    TMemoryStream bytes;
    Decode(AText, APayload, bytes);
    bytes.SetPosition(0);
    TIdEncoderMIME encoder(nullptr);
    return encoder.Encode(bytes, -1);
}
