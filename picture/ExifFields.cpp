/*
 * Reads TIFF-structured EXIF data into a flat list of fields, each marked with its directory and
 * holding a view into the input bytes, so ATiff must outlive the result. ReadExif checks the
 * byte-order mark and reads the main directory. It then follows the main directory's next pointer
 * to the thumbnail directory and its pointer fields to the Exif and GPS directories, reading each
 * offset once. TReader decodes integers in the file's byte order and checks ranges, and TExif's
 * accessors read a field's bytes as unsigned integers, rationals or trimmed text. Fields of
 * unknown type or with values outside the data are dropped, while the rest are kept.
 */
#include "picture/ExifFields.h"

#include <algorithm>

namespace {

// The byte-order mark, the magic number and the offset of the first directory.
constexpr size_t TiffHeaderBytes = 8;
// Each entry holds a tag, a type, a count and four bytes that carry the value itself when it fits,
// or else its offset.
constexpr size_t EntryBytes = 12;
constexpr size_t InlineValueBytes = 4;
// More fields than any camera writes; the rest of a directory that claims more is not read.
constexpr size_t MaxFieldsPerDirectory = 512;
constexpr uint16_t ByteType = 1, AsciiType = 2, ShortType = 3, LongType = 4, RationalType = 5;

// The bytes of one value of each type, 0 for types TIFF 6.0 does not define.
size_t TypeBytes(uint16_t AType)
{
    static constexpr size_t bytes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
    return AType < std::size(bytes) ? bytes[AType] : 0;
}

struct TReader {
    std::string_view Data;
    bool BigEndian;

    // Reads up to 4 bytes at AAt with no bounds check of its own; callers use Holds first.
    uint32_t Get(size_t AAt, size_t ABytes) const
    {
        uint32_t value = 0;
        for (size_t i = 0; i < ABytes; ++i) {
            const uint32_t byte = static_cast<unsigned char>(Data[AAt + i]);
            value |= BigEndian ? byte << (8 * (ABytes - 1 - i)) : byte << (8 * i);
        }
        return value;
    }
    // Written as a subtraction so that AAt + ABytes cannot overflow.
    bool Holds(size_t AAt, size_t ABytes) const { return AAt <= Data.size() && ABytes <= Data.size() - AAt; }
};

// The fields of the directory at AOffset, added to AFields; where it points to the next one.
uint32_t ReadDirectory(const TReader& AReader, uint32_t AOffset, TExifDirectory ADirectory, std::vector<TExifField>& AFields)
{
    if (!AReader.Holds(AOffset, 2))
        return 0;
    const size_t claimed = AReader.Get(AOffset, 2);
    const size_t fitting = (AReader.Data.size() - AOffset - 2) / EntryBytes;
    // The claimed count is capped by the entries that fit after the count and by
    // MaxFieldsPerDirectory. Example: 100 bytes after the count hold 8 entries, so a claim of 20
    // reads 8.
    const size_t count = std::min({claimed, fitting, MaxFieldsPerDirectory});
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = AOffset + 2 + i * EntryBytes;
        const auto type = static_cast<uint16_t>(AReader.Get(entry + 2, 2));
        const uint32_t valueCount = AReader.Get(entry + 4, 4);
        const size_t typeBytes = TypeBytes(type);
        // Checking the count against the data's size keeps valueCount * typeBytes from overflowing
        // and rejects values longer than the data.
        if (typeBytes == 0 || valueCount > AReader.Data.size() / typeBytes)
            continue;
        const size_t bytes = valueCount * typeBytes;
        // Values of four bytes or fewer sit in the entry itself; longer ones are at the offset
        // stored there.
        const size_t at = bytes <= InlineValueBytes ? entry + 8 : AReader.Get(entry + 8, 4);
        if (!AReader.Holds(at, bytes))
            continue;
        AFields.push_back({ADirectory, static_cast<uint16_t>(AReader.Get(entry, 2)), type, valueCount, AReader.Data.substr(at, bytes)});
    }
    const size_t next = AOffset + 2 + claimed * EntryBytes;
    // The next pointer is used only if every claimed entry was read; a cut-off directory ends the
    // chain with 0.
    return claimed == count && AReader.Holds(next, 4) ? AReader.Get(next, 4) : 0;
}

} // namespace

std::optional<TExif> ReadExif(std::string_view ATiff)
{
    if (ATiff.size() < TiffHeaderBytes || !(ATiff.starts_with(std::string_view("II*\0", 4)) || ATiff.starts_with(std::string_view("MM\0*", 4))))
        return std::nullopt;
    const TReader reader {ATiff, ATiff[0] == 'M'};
    TExif exif {ATiff, reader.BigEndian, {}};
    const uint32_t first = reader.Get(4, 4);
    // The first directory must lie after the header and hold at least its count.
    if (first < TiffHeaderBytes || !reader.Holds(first, 2))
        return std::nullopt;
    // Each directory is read once: a pointer back to one already read is a loop.
    std::vector<uint32_t> visited {first};
    const auto readOnce = [&](uint32_t AOffset, TExifDirectory ADirectory) {
        if (AOffset < TiffHeaderBytes || std::find(visited.begin(), visited.end(), AOffset) != visited.end())
            return uint32_t(0);
        visited.push_back(AOffset);
        return ReadDirectory(reader, AOffset, ADirectory, exif.Fields);
    };
    // The main directory's next pointer leads to the thumbnail directory.
    const uint32_t thumbnail = ReadDirectory(reader, first, TExifDirectory::Main, exif.Fields);
    readOnce(thumbnail, TExifDirectory::Thumbnail);
    // A pointer field of the wrong type yields no offset, and its directory is skipped.
    for (const auto& [tag, directory] : {std::pair {ExifPointerTag, TExifDirectory::Exif}, std::pair {GpsPointerTag, TExifDirectory::Gps}})
        if (const TExifField* pointer = exif.Find(TExifDirectory::Main, tag))
            if (const auto offset = exif.Unsigned(*pointer))
                readOnce(*offset, directory);
    return exif;
}

std::string_view WithoutExifPrefix(std::string_view ABlock)
{
    constexpr std::string_view prefix("Exif\0\0", 6);
    // Input without the prefix is returned unchanged.
    return ABlock.starts_with(prefix) ? ABlock.substr(prefix.size()) : ABlock;
}

const TExifField* TExif::Find(TExifDirectory ADirectory, uint16_t ATag) const
{
    const auto found = std::find_if(Fields.begin(), Fields.end(), [&](const TExifField& AField) { return AField.Directory == ADirectory && AField.Tag == ATag; });
    // If a directory repeats a tag, the first field found is returned.
    return found == Fields.end() ? nullptr : &*found;
}

std::optional<uint32_t> TExif::Unsigned(const TExifField& AField, uint32_t AIndex) const
{
    if ((AField.Type != ByteType && AField.Type != ShortType && AField.Type != LongType) || AIndex >= AField.Count)
        return std::nullopt;
    const size_t bytes = TypeBytes(AField.Type);
    return TReader {AField.Value, BigEndian}.Get(AIndex * bytes, bytes);
}

std::optional<double> TExif::Rational(const TExifField& AField, uint32_t AIndex) const
{
    if (AField.Type != RationalType || AIndex >= AField.Count)
        return std::nullopt;
    const TReader reader {AField.Value, BigEndian};
    // Each rational is two 4-byte unsigned parts, numerator first, and a zero denominator gives
    // nullopt.
    const uint32_t denominator = reader.Get(AIndex * 8 + 4, 4);
    if (denominator == 0)
        return std::nullopt;
    return double(reader.Get(AIndex * 8, 4)) / denominator;
}

std::string TExif::Text(const TExifField& AField) const
{
    if (AField.Type != AsciiType)
        return {};
    // Cut at the first NUL, or kept whole if there is none, then trimmed of spaces at both ends.
    // Example: "  abc \0" gives "abc", and all spaces give an empty string.
    std::string_view text = AField.Value.substr(0, AField.Value.find('\0'));
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    return std::string(text);
}
