/*
 * Lists the personal details a picture carries in its metadata, choosing a reader by the leading
 * signature: JPEG segments, PNG chunks, WebP RIFF chunks or GIF blocks. Each reader walks its
 * format's framing, checks every frame against the data's size and stops at the first one that
 * would run past the end. EXIF goes to AddExif, XMP to AddXmp, and text to AddComment or
 * AddPngText. Findings come out in the order of their blocks, and within one EXIF block as
 * location, camera, texts and thumbnail; every shown value passes through Shown.
 */
#include "inspect/PrivateMetadata.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "inspect/ByteFields.h"
#include "inspect/Inflated.h"
#include "picture/ExifFields.h"
#include "picture/JpegSegments.h"
#include "translations/Translated.h"

namespace {

// A value is shown up to this many characters; the rest only makes the finding longer.
constexpr size_t MaxShownCharacters = 120;
// Compressed PNG text is inflated up to this many bytes: more than any shown value needs.
constexpr size_t MaxInflatedBytes = 4096;
// A GIF comment is gathered from its sub-blocks up to this many bytes.
constexpr size_t MaxCommentBytes = 4096;
// The explicit length makes the trailing NUL part of the prefix.
constexpr std::string_view XmpPrefix("http://ns.adobe.com/xap/1.0/\0", 29);
// The explicit length keeps both NULs in the prefix.
constexpr std::string_view ExifPrefix("Exif\0\0", 6);
constexpr std::string_view PngSignature("\x89PNG\r\n\x1a\n", 8);
constexpr std::string_view XmpKeyword("XML:com.adobe.xmp");
// The JPEG markers of the APP1 segment and of the comment segment.
constexpr unsigned char App1 = 0xE1, Comment = 0xFE;

using TFindings = std::vector<TPrivateFinding>;

// Text from the picture as shown: cut short, line breaks and other controls as blanks.
String Shown(std::string_view AText)
{
    // Up to four bytes per character are converted, enough for 120 characters of UTF-8, and the
    // result is then cut by UTF-16 units.
    String text = Utf8ToString(AText.substr(0, MaxShownCharacters * 4));
    // Controls below space, and DEL, become spaces so that a value stays on one line.
    std::replace_if(text.begin(), text.end(), [](char16_t ACharacter) { return ACharacter < u' ' || ACharacter == u'\x7F'; }, u' ');
    if (text.size() > MaxShownCharacters)
        text = text.substr(0, MaxShownCharacters) + u"…";
    return text;
}

String Number(double AValue)
{
    char text[32];
    // Three decimals, so 51.5 is shown as "51.500".
    std::snprintf(text, sizeof text, "%.3f", AValue);
    return Utf8ToString(text);
}

// Degrees, minutes and seconds as decimal degrees; nothing unless all three are there.
std::optional<double> Degrees(const TExif& AExif, const TExifField* AField)
{
    if (!AField)
        return std::nullopt;
    const auto degrees = AExif.Rational(*AField, 0), minutes = AExif.Rational(*AField, 1), seconds = AExif.Rational(*AField, 2);
    if (!degrees || !minutes || !seconds)
        return std::nullopt;
    // For example, 51° 30′ 36″ gives 51 + 0.5 + 0.01 = 51.51.
    return *degrees + *minutes / 60 + *seconds / 3600;
}

void AddLocation(const TExif& AExif, TFindings& AFindings)
{
    const auto latitude = Degrees(AExif, AExif.Find(TExifDirectory::Gps, GpsLatitudeTag));
    const auto longitude = Degrees(AExif, AExif.Find(TExifDirectory::Gps, GpsLongitudeTag));
    if (!latitude || !longitude)
        return;
    const auto reference = [&](uint16_t ATag) {
        const TExifField* field = AExif.Find(TExifDirectory::Gps, ATag);
        return field ? AExif.Text(*field) : std::string();
    };
    // A position without its references is taken as north and east, the signs of the numbers.
    const String north = reference(GpsLatitudeRefTag) == "S" ? Translated("PrivateMetadata", "南纬") : Translated("PrivateMetadata", "北纬");
    const String east = reference(GpsLongitudeRefTag) == "W" ? Translated("PrivateMetadata", "西经") : Translated("PrivateMetadata", "东经");
    AFindings.push_back({TPrivateKind::Location,
        Filled(Translated("PrivateMetadata", "GPS 位置：%1 %2° %3 %4°"), {north, Number(*latitude), east, Number(*longitude)})});
}

void AddCamera(const TExif& AExif, TFindings& AFindings)
{
    const auto text = [&](TExifDirectory ADirectory, uint16_t ATag) {
        const TExifField* field = AExif.Find(ADirectory, ATag);
        return field ? AExif.Text(*field) : std::string();
    };
    const std::string make = text(TExifDirectory::Main, ExifMakeTag);
    std::string model = text(TExifDirectory::Main, ExifModelTag);
    const std::string serial = text(TExifDirectory::Exif, ExifBodySerialNumberTag);
    // A model that starts with the make, including when the make is empty, is kept as it is.
    // Otherwise the two are joined with a space unless one is empty; for example make "M" and
    // model "Z1" give "M Z1".
    if (!model.starts_with(make)) // many cameras name their maker in the model too
        model = make.empty() || model.empty() ? make + model : make + " " + model;
    // At most one camera finding: model with serial, model alone, or serial alone.
    if (!model.empty() && !serial.empty())
        AFindings.push_back({TPrivateKind::Camera, Filled(Translated("PrivateMetadata", "相机：%1（序列号 %2）"), {Shown(model), Shown(serial)})});
    else if (!model.empty())
        AFindings.push_back({TPrivateKind::Camera, Filled(Translated("PrivateMetadata", "相机：%1"), {Shown(model)})});
    else if (!serial.empty())
        AFindings.push_back({TPrivateKind::Camera, Filled(Translated("PrivateMetadata", "相机序列号：%1"), {Shown(serial)})});
}

void AddTexts(const TExif& AExif, TFindings& AFindings)
{
    struct TTextField {
        TExifDirectory Directory;
        uint16_t Tag;
        TPrivateKind Kind;
        String Format;
    };
    const TTextField fields[] = {
        {TExifDirectory::Exif, ExifDateTimeOriginalTag, TPrivateKind::Date, Translated("PrivateMetadata", "拍摄时间：%1")},
        {TExifDirectory::Main, ExifDateTimeTag, TPrivateKind::Date, Translated("PrivateMetadata", "修改时间：%1")},
        {TExifDirectory::Main, ExifArtistTag, TPrivateKind::Author, Translated("PrivateMetadata", "作者：%1")},
        {TExifDirectory::Exif, ExifOwnerNameTag, TPrivateKind::Author, Translated("PrivateMetadata", "相机主人：%1")},
        {TExifDirectory::Main, ExifCopyrightTag, TPrivateKind::Author, Translated("PrivateMetadata", "版权：%1")},
        {TExifDirectory::Main, ExifSoftwareTag, TPrivateKind::Software, Translated("PrivateMetadata", "软件：%1")},
    };
    // Each listed tag found with nonempty text adds one finding, in the table's order.
    for (const TTextField& field : fields)
        if (const TExifField* found = AExif.Find(field.Directory, field.Tag))
            if (const std::string text = AExif.Text(*found); !text.empty())
                AFindings.push_back({field.Kind, Filled(field.Format, {Shown(text)})});
}

// A thumbnail is named only where its bytes lie within the block.
void AddThumbnail(const TExif& AExif, TFindings& AFindings)
{
    const TExifField* offsetField = AExif.Find(TExifDirectory::Thumbnail, ExifThumbnailOffsetTag);
    const TExifField* lengthField = AExif.Find(TExifDirectory::Thumbnail, ExifThumbnailLengthTag);
    // A missing or unreadable field counts as zero, which suppresses the finding.
    const uint32_t offset = offsetField ? AExif.Unsigned(*offsetField).value_or(0) : 0;
    const uint32_t length = lengthField ? AExif.Unsigned(*lengthField).value_or(0) : 0;
    // The length is compared with what remains after the offset, so their sum cannot overflow; for
    // example offset 100 with length 50 in a 120-byte block is refused.
    if (offset == 0 || length == 0 || offset > AExif.Data.size() || length > AExif.Data.size() - offset)
        return;
    AFindings.push_back({TPrivateKind::Thumbnail, Filled(Translated("PrivateMetadata", "嵌入的缩略图（%1 字节）"), {Utf8ToString(std::to_string(length))})});
}

void AddExif(std::string_view ATiff, TFindings& AFindings)
{
    // Nothing is added when the TIFF data does not parse.
    const auto exif = ReadExif(ATiff);
    if (!exif)
        return;
    AddLocation(*exif, AFindings);
    AddCamera(*exif, AFindings);
    AddTexts(*exif, AFindings);
    AddThumbnail(*exif, AFindings);
}

void AddXmp(size_t ABytes, TFindings& AFindings)
{
    AFindings.push_back({TPrivateKind::Xmp, Filled(Translated("PrivateMetadata", "含 XMP 元数据（%1 字节）"), {Utf8ToString(std::to_string(ABytes))})});
}

void AddComment(std::string_view AText, TFindings& AFindings)
{
    if (!AText.empty())
        AFindings.push_back({TPrivateKind::Text, Filled(Translated("PrivateMetadata", "注释：%1"), {Shown(AText)})});
}

void ReadJpeg(std::string_view AData, TFindings& AFindings)
{
    for (const TJpegSegment& segment : JpegSegments(AData)) {
        // EXIF and XMP both use APP1 segments and are told apart by their prefixes; the XMP size
        // reported excludes its prefix.
        if (segment.Marker == App1 && segment.Payload.starts_with(ExifPrefix))
            AddExif(WithoutExifPrefix(segment.Payload), AFindings);
        else if (segment.Marker == App1 && segment.Payload.starts_with(XmpPrefix))
            AddXmp(segment.Payload.size() - XmpPrefix.size(), AFindings);
        else if (segment.Marker == Comment)
            AddComment(segment.Payload, AFindings);
    }
}

void AddPngText(std::string_view AKeyword, std::string_view AText, TFindings& AFindings)
{
    // PNG carries XMP as text under this keyword, and only its size is reported.
    if (AKeyword == XmpKeyword)
        AddXmp(AText.size(), AFindings);
    else if (!AText.empty())
        AFindings.push_back({TPrivateKind::Text, Filled(Translated("PrivateMetadata", "文字“%1”：%2"), {Shown(AKeyword), Shown(AText)})});
}

// A text chunk's keyword and what follows its NUL; nothing without a NUL.
std::optional<std::pair<std::string_view, std::string_view>> Keyword(std::string_view AChunk)
{
    const size_t end = AChunk.find('\0');
    if (end == std::string_view::npos)
        return std::nullopt;
    // For example "Title\0Hi" gives ("Title", "Hi"); an empty keyword is allowed.
    return std::pair {AChunk.substr(0, end), AChunk.substr(end + 1)};
}

// An iTXt chunk's text after its keyword: compression flag and method, language, translated
// keyword, then the text, inflated where it is compressed.
void AddInternationalText(std::string_view AKeyword, std::string_view ARest, TFindings& AFindings)
{
    // Fewer than the two flag bytes leaves nothing to read.
    if (ARest.size() < 2)
        return;
    const bool compressed = ARest[0] != 0;
    size_t at = 2;
    // Skips the language tag and the translated keyword, each ended by a NUL; a missing NUL drops
    // the chunk.
    for (int field = 0; field < 2; ++field) {
        const size_t end = ARest.find('\0', at);
        if (end == std::string_view::npos)
            return;
        at = end + 1;
    }
    const std::string_view text = ARest.substr(at);
    // The string InflatedStart returns lives to the end of this full expression, long enough for
    // AddPngText to read it through the view.
    AddPngText(AKeyword, compressed ? std::string_view(InflatedStart(text, MaxInflatedBytes)) : text, AFindings);
}

void AddModificationTime(std::string_view AChunk, TFindings& AFindings)
{
    // The chunk must be exactly seven bytes: a two-byte big-endian year, then month, day, hour,
    // minute and second.
    if (AChunk.size() != 7)
        return;
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", Big16(AChunk, 0), Byte(AChunk, 2), Byte(AChunk, 3), Byte(AChunk, 4),
        Byte(AChunk, 5), Byte(AChunk, 6));
    AFindings.push_back({TPrivateKind::Date, Filled(Translated("PrivateMetadata", "修改时间：%1"), {Utf8ToString(text)})});
}

void ReadPng(std::string_view AData, TFindings& AFindings)
{
    constexpr size_t ChunkFrame = 12; // length, type, CRC
    // Chunks start right after the eight-byte signature.
    size_t at = PngSignature.size();
    // at never exceeds the data's size, because each step adds only a length already checked
    // against what remains, so this subtraction cannot wrap.
    while (AData.size() - at >= ChunkFrame) {
        const uint32_t length = Big32(AData, at);
        // A length that runs past the data ends the walk instead of reading beyond it.
        if (length > AData.size() - at - ChunkFrame)
            break;
        const std::string_view type = AData.substr(at + 4, 4), chunk = AData.substr(at + 8, length);
        at += ChunkFrame + length;
        if (type == "eXIf")
            AddExif(WithoutExifPrefix(chunk), AFindings); // some writers keep JPEG's prefix
        else if (type == "tIME")
            AddModificationTime(chunk, AFindings);
        else if (const auto keyword = Keyword(chunk); keyword && type == "tEXt")
            AddPngText(keyword->first, keyword->second, AFindings);
        else if (keyword && type == "zTXt" && !keyword->second.empty())
            AddPngText(keyword->first, InflatedStart(keyword->second.substr(1), MaxInflatedBytes), AFindings);
        else if (keyword && type == "iTXt")
            AddInternationalText(keyword->first, keyword->second, AFindings);
        else if (type == "IEND")
            break;
    }
}

void ReadWebp(std::string_view AData, TFindings& AFindings)
{
    constexpr size_t RiffHeader = 12, ChunkHeader = 8;
    // Chunks follow the 12-byte RIFF header; each one has a four-byte type and a little-endian
    // length.
    size_t at = RiffHeader;
    while (AData.size() - at >= ChunkHeader) {
        const uint32_t length = Little32(AData, at + 4);
        if (length > AData.size() - at - ChunkHeader)
            break;
        const std::string_view type = AData.substr(at, 4), chunk = AData.substr(at + ChunkHeader, length);
        at += ChunkHeader + length;
        // The pad byte is skipped only when data follows, which keeps at within the size.
        if (length % 2 != 0 && at < AData.size()) // chunks are padded to an even length
            ++at;
        if (type == "EXIF")
            AddExif(WithoutExifPrefix(chunk), AFindings);
        else if (type == "XMP ")
            AddXmp(chunk.size(), AFindings);
    }
}

// The sub-blocks from AAt, their bytes gathered (up to MaxCommentBytes) into AGathered when
// given; where the block after them starts, or the data's end.
size_t SkipSubBlocks(std::string_view AData, size_t AAt, std::string* AGathered)
{
    while (AAt < AData.size()) {
        const size_t length = Byte(AData, AAt);
        // A zero length is the terminator and is stepped over. A sub-block that reaches the end or
        // beyond gives the data's end, counting its own length byte.
        if (length == 0 || length >= AData.size() - AAt)
            return length == 0 ? AAt + 1 : AData.size();
        // Gathering stops once 4096 bytes are held, but the last sub-block appended can take the
        // total up to 254 bytes past that.
        if (AGathered && AGathered->size() < MaxCommentBytes)
            AGathered->append(AData.substr(AAt + 1, length));
        AAt += 1 + length;
    }
    return AData.size();
}

// The colour table that a flags byte announces, in bytes.
size_t ColourTableBytes(uint32_t AFlags)
{
    // The low three bits N give 2^(N+1) entries of three bytes each; for example flags 0x87 give 3
    // × 256 = 768 bytes, and without bit 7 there is no table.
    return AFlags & 0x80 ? 3 * (size_t(2) << (AFlags & 7)) : 0;
}

void ReadGif(std::string_view AData, TFindings& AFindings)
{
    constexpr size_t Header = 13, ImageDescriptor = 10;
    constexpr unsigned char Extension = 0x21, Image = 0x2C, CommentLabel = 0xFE;
    // Byte 10 of the 13-byte header holds the global table's flags; PrivateMetadata calls this
    // only when at least 13 bytes are there.
    size_t at = Header + ColourTableBytes(Byte(AData, 10));
    while (at < AData.size()) {
        const auto block = static_cast<unsigned char>(AData[at]);
        // An extension is the introducer, a label, then sub-blocks; only comment extensions gather
        // theirs.
        if (block == Extension && AData.size() - at >= 2) {
            std::string comment;
            const bool isComment = Byte(AData, at + 1) == CommentLabel;
            at = SkipSubBlocks(AData, at + 2, isComment ? &comment : nullptr);
            if (isComment)
                AddComment(comment, AFindings);
        } else if (block == Image && AData.size() - at >= ImageDescriptor + 1) {
            // Byte 9 of the descriptor holds the local table's flags; the image's sub-blocks
            // follow one byte of LZW code size.
            at += ImageDescriptor + ColourTableBytes(Byte(AData, at + 9));
            at = at < AData.size() ? SkipSubBlocks(AData, at + 1, nullptr) : AData.size(); // after the LZW code size
        } else {
            break; // the trailer, or data that is no GIF block
        }
    }
}

} // namespace

std::vector<TPrivateFinding> PrivateMetadata(std::string_view APicture)
{
    TFindings findings;
    // The first matching signature decides, and data that matches none gives no findings.
    if (StartsWith(APicture, "\xFF\xD8"))
        ReadJpeg(APicture, findings);
    else if (StartsWith(APicture, PngSignature))
        ReadPng(APicture, findings);
    else if (StartsWith(APicture, "RIFF") && StartsWith(APicture, "WEBP", 8))
        ReadWebp(APicture, findings);
    else if ((StartsWith(APicture, "GIF87a") || StartsWith(APicture, "GIF89a")) && APicture.size() >= 13)
        ReadGif(APicture, findings);
    return findings;
}
