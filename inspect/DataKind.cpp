#include "inspect/DataKind.h"

#include <QtGlobal>
#include <algorithm>
#include <optional>

#include "inspect/ByteFields.h"
#include "picture/PictureKind.h"
#include "translations/Translated.h"

namespace {

using namespace std::string_view_literals;

// sfnt fonts: a table directory of this many entries at most (a table tag is four letters, and
// fonts carry a few dozen); more is no font.
constexpr uint32_t MaxFontTables = 1024;

bool IsWoff(std::string_view A) { return StartsWith(A, "wOFF"sv); }
bool IsWoff2(std::string_view A) { return StartsWith(A, "wOF2"sv); }

// The number of tables is what tells a font from other data opening with the same four bytes;
// "true" opens text too, so there the directory's search fields must agree with that number.
bool HasTables(std::string_view A)
{
    return A.size() >= 6 && Big16(A, 4) >= 1 && Big16(A, 4) <= MaxFontTables;
}

bool HasSearchFields(std::string_view A)
{
    if (A.size() < 12 || !HasTables(A))
        return false;
    const uint32_t tables = Big16(A, 4);
    uint32_t selector = 0;
    while (2u << selector <= tables)
        ++selector;
    return Big16(A, 6) == 16u << selector && Big16(A, 8) == selector && Big16(A, 10) == tables * 16 - (16u << selector);
}

bool IsTrueType(std::string_view A)
{
    return (StartsWith(A, "\0\1\0\0"sv) && HasTables(A)) || (StartsWith(A, "true"sv) && HasSearchFields(A));
}
bool IsOpenType(std::string_view A) { return StartsWith(A, "OTTO"sv) && HasTables(A); }
bool IsCollection(std::string_view A)
{
    return StartsWith(A, "ttcf"sv) && (StartsWith(A, "\0\1\0\0"sv, 4) || StartsWith(A, "\0\2\0\0"sv, 4));
}

bool IsPdf(std::string_view A) { return StartsWith(A, "%PDF-"sv) && A.size() > 5 && A[5] >= '1' && A[5] <= '9'; }
// Browsers compile only the first version of the module format.
bool IsWasm(std::string_view A) { return StartsWith(A, "\0asm\1\0\0\0"sv); }

// ISO base media files open with a file-type box: its size, "ftyp", the major brand.
std::optional<std::string_view> MajorBrand(std::string_view A)
{
    if (!StartsWith(A, "ftyp"sv, 4) || A.size() < 12 || Big32(A, 0) < 12)
        return std::nullopt;
    return A.substr(8, 4);
}

bool HasBrand(std::string_view A, std::initializer_list<std::string_view> ABrands)
{
    const std::optional<std::string_view> brand = MajorBrand(A);
    return brand && std::find(ABrands.begin(), ABrands.end(), *brand) != ABrands.end();
}

bool IsM4a(std::string_view A) { return HasBrand(A, {"M4A "sv, "M4B "sv, "M4P "sv, "F4A "sv, "F4B "sv}); }
bool IsQuickTime(std::string_view A) { return HasBrand(A, {"qt  "sv}); }
bool Is3gpp(std::string_view A) { return MajorBrand(A) && MajorBrand(A)->starts_with("3gp"); }
bool Is3gpp2(std::string_view A) { return MajorBrand(A) && MajorBrand(A)->starts_with("3g2"); }
bool IsHeic(std::string_view A) { return HasBrand(A, {"heic"sv, "heix"sv, "heim"sv, "heis"sv, "hevc"sv, "hevx"sv}); }
bool IsHeif(std::string_view A) { return HasBrand(A, {"mif1"sv, "msf1"sv}); }
// Any other brand: MP4 is what the family's files mostly are.
bool IsMp4(std::string_view A) { return MajorBrand(A).has_value(); }

// An EBML number: its length in bytes is told by the first byte's leading zeros; an element's id
// keeps that marker bit, its size drops it.
struct TVint {
    uint64_t Value;
    size_t Length;
};

std::optional<TVint> Vint(std::string_view A, size_t AAt, bool AKeepMarker)
{
    if (AAt >= A.size() || Byte(A, AAt) == 0)
        return std::nullopt;
    const uint32_t first = Byte(A, AAt);
    size_t length = 1;
    while (!(first & 0x80u >> (length - 1)))
        ++length;
    if (A.size() - AAt < length)
        return std::nullopt;
    uint64_t value = AKeepMarker ? first : first & (0xFFu >> length);
    for (size_t i = 1; i < length; ++i)
        value = value << 8 | Byte(A, AAt + i);
    return TVint {value, length};
}

constexpr uint64_t EbmlDocType = 0x4282;

// The document type the EBML header names, "webm" or "matroska"; empty where it names none.
std::string_view DocType(std::string_view A)
{
    if (!StartsWith(A, "\x1A\x45\xDF\xA3"sv))
        return {};
    const std::optional<TVint> headerSize = Vint(A, 4, false);
    if (!headerSize)
        return {};
    size_t at = 4 + headerSize->Length;
    const size_t end = at + std::min<uint64_t>(headerSize->Value, A.size() - at);
    while (at < end) {
        const std::optional<TVint> id = Vint(A, at, true);
        const std::optional<TVint> size = id ? Vint(A, at + id->Length, false) : std::nullopt;
        if (!size)
            return {};
        const size_t data = at + id->Length + size->Length;
        if (size->Value > end - std::min(data, end))
            return {};
        if (id->Value == EbmlDocType)
            return A.substr(data, size->Value);
        at = data + size->Value;
    }
    return {};
}

bool IsWebM(std::string_view A) { return DocType(A) == "webm"sv; }
bool IsMatroska(std::string_view A) { return DocType(A) == "matroska"sv; }

// An Ogg page: "OggS", version 0, 27 bytes of header, then its table of segment sizes; the first
// packet names the codec.
bool IsOgg(std::string_view A) { return StartsWith(A, "OggS\0"sv); }
bool IsOggVideo(std::string_view A)
{
    return IsOgg(A) && A.size() > 26 && StartsWith(A, "\x80theora"sv, 27 + Byte(A, 26));
}

bool IsWav(std::string_view A) { return StartsWith(A, "RIFF"sv) && StartsWith(A, "WAVE"sv, 8); }
// A local file header, or the end record alone of an archive without files.
bool IsZip(std::string_view A) { return StartsWith(A, "PK\3\4"sv) || StartsWith(A, "PK\5\6"sv); }
// Deflate, the only method, and none of the reserved flags.
bool IsGzip(std::string_view A) { return StartsWith(A, "\x1F\x8B\x08"sv) && A.size() > 3 && (Byte(A, 3) & 0xE0) == 0; }

// An ID3 tag before the audio: version 2.2 to 2.4, its size in four 7-bit bytes.
bool IsId3(std::string_view A)
{
    if (!StartsWith(A, "ID3"sv) || A.size() < 10 || Byte(A, 3) < 2 || Byte(A, 3) > 4 || Byte(A, 4) == 0xFF)
        return false;
    return std::all_of(A.begin() + 6, A.begin() + 10, [](char AByte) { return (static_cast<unsigned char>(AByte) & 0x80) == 0; });
}

// An MPEG audio frame header: eleven set bits of sync, then version, layer, bit rate and sample
// rate, none of them a reserved value (nor the free bit rate, whose frames have no length).
struct TFrame {
    uint32_t Version; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    uint32_t Layer;   // 3 layer I, 2 layer II, 1 layer III
    uint32_t SampleRate;
    size_t Length;
};

std::optional<TFrame> FrameAt(std::string_view A, size_t AAt)
{
    if (A.size() < 4 || AAt > A.size() - 4 || Byte(A, AAt) != 0xFF || (Byte(A, AAt + 1) & 0xE0) != 0xE0)
        return std::nullopt;
    const uint32_t version = Byte(A, AAt + 1) >> 3 & 3;
    const uint32_t layer = Byte(A, AAt + 1) >> 1 & 3;
    const uint32_t bitRateIndex = Byte(A, AAt + 2) >> 4;
    const uint32_t sampleRateIndex = Byte(A, AAt + 2) >> 2 & 3;
    const bool padded = Byte(A, AAt + 2) >> 1 & 1;
    if (version == 1 || layer == 0 || bitRateIndex == 0 || bitRateIndex == 15 || sampleRateIndex == 3 || (Byte(A, AAt + 3) & 3) == 2)
        return std::nullopt;
    // Kilobits per second by bit rate index: MPEG-1 layers I, II, III, then MPEG-2 layer I, and
    // MPEG-2 layers II and III.
    static constexpr uint16_t BitRates[5][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
    };
    static constexpr uint32_t Mpeg1SampleRates[3] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    const size_t table = mpeg1 ? 3 - layer : (layer == 3 ? 3 : 4);
    const uint32_t bitRate = BitRates[table][bitRateIndex] * 1000u;
    const uint32_t sampleRate = Mpeg1SampleRates[sampleRateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    size_t length = 0;
    if (layer == 3)
        length = (12 * bitRate / sampleRate + padded) * 4;
    else
        length = (layer == 1 && !mpeg1 ? 72 : 144) * bitRate / sampleRate + padded;
    return TFrame {version, layer, sampleRate, length};
}

// Four bytes of frame header happen by chance; the next frame's header, of the same stream,
// where the first frame says it starts, does not.
bool IsMpegAudio(std::string_view A)
{
    const std::optional<TFrame> first = FrameAt(A, 0);
    const std::optional<TFrame> next = first ? FrameAt(A, first->Length) : std::nullopt;
    return next && next->Version == first->Version && next->Layer == first->Layer && next->SampleRate == first->SampleRate;
}

bool IsMp3(std::string_view A) { return IsId3(A) || IsMpegAudio(A); }

struct TKindEntry {
    TDataKind Kind;
    bool (*Is)(std::string_view);
};

constexpr TDataFamily Font = TDataFamily::Font;
constexpr TDataFamily Audio = TDataFamily::Audio;
constexpr TDataFamily Video = TDataFamily::Video;

// In the order of the tests: a file-type box's particular brands before any other, Ogg video
// before Ogg, and MPEG audio's frame sync, the weakest signature, last.
const TKindEntry Kinds[] = {
    {{QT_TRANSLATE_NOOP("DataKind", "WOFF 字体"), "font/woff", ".woff", Font, "woff"}, IsWoff},
    {{QT_TRANSLATE_NOOP("DataKind", "WOFF2 字体"), "font/woff2", ".woff2", Font, "woff2"}, IsWoff2},
    {{QT_TRANSLATE_NOOP("DataKind", "TrueType 字体"), "font/ttf", ".ttf", Font, "truetype"}, IsTrueType},
    {{QT_TRANSLATE_NOOP("DataKind", "OpenType 字体"), "font/otf", ".otf", Font, "opentype"}, IsOpenType},
    {{QT_TRANSLATE_NOOP("DataKind", "字体集"), "font/collection", ".ttc", Font, "collection"}, IsCollection},
    {{QT_TRANSLATE_NOOP("DataKind", "PDF 文档"), "application/pdf", ".pdf", TDataFamily::Document, ""}, IsPdf},
    {{QT_TRANSLATE_NOOP("DataKind", "WebAssembly 模块"), "application/wasm", ".wasm", TDataFamily::Other, ""}, IsWasm},
    {{"HEIC", "image/heic", ".heic", TDataFamily::Picture, ""}, IsHeic},
    {{"HEIF", "image/heif", ".heif", TDataFamily::Picture, ""}, IsHeif},
    {{QT_TRANSLATE_NOOP("DataKind", "M4A 音频"), "audio/mp4", ".m4a", Audio, ""}, IsM4a},
    {{QT_TRANSLATE_NOOP("DataKind", "QuickTime 视频"), "video/quicktime", ".mov", Video, ""}, IsQuickTime},
    {{QT_TRANSLATE_NOOP("DataKind", "3GP 视频"), "video/3gpp", ".3gp", Video, ""}, Is3gpp},
    {{QT_TRANSLATE_NOOP("DataKind", "3G2 视频"), "video/3gpp2", ".3g2", Video, ""}, Is3gpp2},
    {{QT_TRANSLATE_NOOP("DataKind", "MP4 视频"), "video/mp4", ".mp4", Video, ""}, IsMp4},
    {{QT_TRANSLATE_NOOP("DataKind", "WebM 视频"), "video/webm", ".webm", Video, ""}, IsWebM},
    {{QT_TRANSLATE_NOOP("DataKind", "Matroska 视频"), "video/x-matroska", ".mkv", Video, ""}, IsMatroska},
    {{QT_TRANSLATE_NOOP("DataKind", "Ogg 视频"), "video/ogg", ".ogv", Video, ""}, IsOggVideo},
    {{QT_TRANSLATE_NOOP("DataKind", "Ogg 音频"), "audio/ogg", ".ogg", Audio, ""}, IsOgg},
    {{QT_TRANSLATE_NOOP("DataKind", "WAV 音频"), "audio/wav", ".wav", Audio, ""}, IsWav},
    {{QT_TRANSLATE_NOOP("DataKind", "ZIP 压缩包"), "application/zip", ".zip", TDataFamily::Archive, ""}, IsZip},
    {{QT_TRANSLATE_NOOP("DataKind", "gzip 压缩数据"), "application/gzip", ".gz", TDataFamily::Archive, ""}, IsGzip},
    {{QT_TRANSLATE_NOOP("DataKind", "MP3 音频"), "audio/mpeg", ".mp3", Audio, ""}, IsMp3},
};

} // namespace

TDataKind DataKindOf(std::string_view AStart)
{
    const std::string_view start = AStart.substr(0, DataKindSignatureBytes);
    const TPictureKind& picture = PictureKindOf(start);
    if (picture.MediaType != "application/octet-stream"sv)
        return {picture.Name, picture.MediaType, picture.Extension, TDataFamily::Picture, ""};
    const auto entry = std::find_if(std::begin(Kinds), std::end(Kinds), [&](const TKindEntry& AEntry) { return AEntry.Is(start); });
    if (entry != std::end(Kinds))
        return entry->Kind;
    return {picture.Name, picture.MediaType, picture.Extension, TDataFamily::Other, ""};
}

String KindName(const char* AName)
{
    return Translated("DataKind", AName);
}
