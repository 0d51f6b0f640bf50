/*
 * Checks which private facts PrivateMetadata reports for a picture's bytes: EXIF in JPEG, PNG and
 * WebP, PNG text chunks, XMP, comments and PNG modification times. The containers are built by
 * hand, and EXIF through TTiffWriter, so broken blocks can carry counts, offsets and pointers that
 * run past the end or loop. Findings are compared as text in order. Prefixes of each input are
 * read as well, so data that breaks off is exercised.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <zlib.h>

#include "DataFiles.h"
#include "common/ExifBlocks.h"
#include "common/PictureBytes.h"
#include "inspect/PrivateMetadata.h"
#include "picture/ExifFields.h"

namespace {

using namespace std::string_literals;

// Built with an explicit length of 6, because the literal's two NUL bytes would end a plain
// C-string construction early.
const std::string ExifPrefix("Exif\0\0", 6);

std::vector<std::string> Texts(const std::vector<TPrivateFinding>& AFindings)
{
    std::vector<std::string> texts;
    for (const TPrivateFinding& finding : AFindings)
        texts.push_back(StringToUtf8(finding.Text));
    return texts;
}

std::string QtJpeg()
{
    return PictureBytes(Filled(QSize(8, 8), Qt::darkCyan), "JPEG").toStdString();
}

std::string JpegWithExif(const std::string& ATiff)
{
    return WithSegment(QtJpeg(), 0xE1, ExifPrefix + ATiff);
}

// A camera's full EXIF block: IFD0 with the camera, dates, author and software, the EXIF
// directory with the time taken and the body's serial number, the GPS directory, and IFD1 with a
// thumbnail of 100 bytes at the block's end.
std::string CameraExif(bool ABigEndian, const std::string& ALatitudeRef, const std::string& ALongitudeRef)
{
    const TTiffWriter tiff(ABigEndian);
    // Pointer targets and a directory's trailing number are indices into this vector: IFD0 chains
    // to 1, the thumbnail directory, and points to 2 for EXIF and 3 for GPS. Latitude 48 + 51/60 +
    // 29.64/3600 ≈ 48.858 and longitude 2 + 17/60 + 40/3600 ≈ 2.294 are the figures in the
    // expected findings.
    const std::vector<TTiffDirectory> directories {
        {{tiff.Ascii(ExifMakeTag, "Canon"), tiff.Ascii(ExifModelTag, "Canon EOS 5D"), tiff.Ascii(ExifSoftwareTag, "Darktable 4.2"),
             tiff.Ascii(ExifDateTimeTag, "2024:05:06 07:08:09"), tiff.Ascii(ExifArtistTag, "Jane Roe"), tiff.Ascii(ExifCopyrightTag, "(c) Jane Roe"),
             tiff.Pointer(ExifPointerTag, 2), tiff.Pointer(GpsPointerTag, 3)},
            1},
        {{tiff.Long(ExifThumbnailOffsetTag, 0), tiff.Long(ExifThumbnailLengthTag, 100)}},
        {{tiff.Ascii(ExifDateTimeOriginalTag, "2024:05:01 10:11:12"), tiff.Ascii(ExifBodySerialNumberTag, "0123456789")}},
        {{tiff.Ascii(GpsLatitudeRefTag, ALatitudeRef), tiff.Rationals(GpsLatitudeTag, {{48, 1}, {51, 1}, {2964, 100}}),
            tiff.Ascii(GpsLongitudeRefTag, ALongitudeRef), tiff.Rationals(GpsLongitudeTag, {{2, 1}, {17, 1}, {4000, 100}})}},
    };
    std::string block = tiff.Block(directories, 100);
    // The thumbnail lies in the last 100 bytes: its offset is written once the block's size is known.
    const std::string offset = tiff.Number(static_cast<uint32_t>(block.size() - 100), 4);
    // Finds the offset entry by its tag followed by type 4, the TIFF LONG. Adding 8 skips tag,
    // type and count to the four-byte value, which is written in the block's own byte order.
    const size_t thumbnailEntry = block.find(tiff.Number(ExifThumbnailOffsetTag, 2) + tiff.Number(4, 2));
    block.replace(thumbnailEntry + 8, 4, offset);
    return block;
}

// Listed in the order the findings come, after the location that WithLocation puts first; the
// serial number joins the camera line.
const std::vector<std::string> CameraFindings = {
    "相机：Canon EOS 5D（序列号 0123456789）",
    "拍摄时间：2024:05:01 10:11:12",
    "修改时间：2024:05:06 07:08:09",
    "作者：Jane Roe",
    "版权：(c) Jane Roe",
    "软件：Darktable 4.2",
    "嵌入的缩略图（100 字节）",
};

std::vector<std::string> WithLocation(const std::string& ALocation)
{
    std::vector<std::string> findings {ALocation};
    findings.insert(findings.end(), CameraFindings.begin(), CameraFindings.end());
    return findings;
}

struct TExifCase {
    std::string Name;
    std::string Tiff;
    std::vector<std::string> Findings;
};

std::vector<TExifCase> ExifCases()
{
    const TTiffWriter little(false), big(true);
    // A sound entry stays beside each broken one where a finding must survive, so the expected
    // lists show that only the bad value is dropped.
    TTiffEntry pastTheEnd = little.Ascii(ExifArtistTag, "a name longer than four bytes");
    // A string over four bytes keeps an offset in its value field, and 0xFFFFFF00 lies far past
    // any block.
    pastTheEnd.Value = little.Number(0xFFFFFF00, 4); // its offset, inline
    TTiffEntry hugeCount = little.Ascii(ExifMakeTag, "abc");
    hugeCount.Count = 0xFFFFFFFF;
    TTiffEntry latitudePastTheEnd = little.Rationals(GpsLatitudeTag, {{1, 1}, {2, 1}, {3, 1}});
    // 0x10000000 rationals of 8 bytes each would need 0x80000000 bytes.
    latitudePastTheEnd.Count = 0x10000000;
    std::string claimsManyEntries = little.Block({{{little.Ascii(ExifModelTag, "EOS")}}});
    // IFD0 starts at byte 8, after the header. Bytes 8 and 9 are its little-endian entry count,
    // now 65535, though only one entry follows.
    claimsManyEntries[8] = '\xFF';
    claimsManyEntries[9] = '\xFF';
    // The zero denominator leaves no latitude, and a longitude alone gives no location. The last
    // two cases are raw headers: byte order II with first-directory offset 255 in a 28-byte block,
    // and an unknown byte order XX. Both give nothing.
    return {
        {"little-endian camera", CameraExif(false, "N", "E"), WithLocation("GPS 位置：北纬 48.858° 东经 2.294°")},
        {"big-endian camera, south and west", CameraExif(true, "S", "W"), WithLocation("GPS 位置：南纬 48.858° 西经 2.294°")},
        {"model without its maker", little.Block({{{little.Ascii(ExifMakeTag, "Apple"), little.Ascii(ExifModelTag, "iPhone 12")}}}),
            {"相机：Apple iPhone 12"}},
        {"serial number alone", little.Block({{{little.Pointer(ExifPointerTag, 1)}}, {{little.Ascii(ExifBodySerialNumberTag, "X1")}}}),
            {"相机序列号：X1"}},
        {"directories pointing back", little.Block({{{little.Ascii(ExifMakeTag, "Loop"), little.Pointer(ExifPointerTag, 0), little.Pointer(GpsPointerTag, 0)}, 0}}),
            {"相机：Loop"}},
        {"values past the end", little.Block({{{pastTheEnd, little.Pointer(GpsPointerTag, 1)}}, {{latitudePastTheEnd, little.Rationals(GpsLongitudeTag, {{1, 1}, {0, 1}, {0, 1}})}}}),
            {}},
        {"a huge count", little.Block({{{hugeCount, little.Ascii(ExifSoftwareTag, "GIMP")}}}), {"软件：GIMP"}},
        {"a directory claiming 65535 entries", claimsManyEntries, {"相机：EOS"}},
        {"a zero denominator", little.Block({{{little.Pointer(GpsPointerTag, 1)}}, {{little.Rationals(GpsLatitudeTag, {{1, 0}, {0, 1}, {0, 1}}), little.Rationals(GpsLongitudeTag, {{1, 1}, {0, 1}, {0, 1}})}}}),
            {}},
        {"a thumbnail past the end", little.Block({{{little.Ascii(ExifMakeTag, "Thumb")}, 1}, {{little.Long(ExifThumbnailOffsetTag, 8), little.Long(ExifThumbnailLengthTag, 100000)}}}),
            {"相机：Thumb"}},
        {"the first directory past the end", "II*\0\xFF\0\0\0"s + std::string(20, '\0'), {}},
        {"not TIFF", "XX*\0\x08\0\0\0"s + std::string(20, '\0'), {}},
    };
}

// Writes the data's big-endian length, then type and data, then the zlib CRC-32 of type and data,
// as PNG lays out a chunk.
std::string PngChunk(const std::string& AType, const std::string& AData)
{
    const std::string typed = AType + AData;
    const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())));
    return Big32Bytes(static_cast<uint32_t>(AData.size())) + typed + Big32Bytes(crc);
}

// Compresses into compressBound's worst-case size, then shrinks to the size compress reports.
std::string Compressed(const std::string& AText)
{
    uLongf size = compressBound(static_cast<uLong>(AText.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(AText.data()), static_cast<uLong>(AText.size()));
    out.resize(size);
    return out;
}

// A PNG picture with AChunks put after its header chunk.
std::string PngWith(const std::string& AChunks)
{
    const std::string png = PictureBytes(Filled(QSize(4, 4), Qt::red), "PNG").toStdString();
    // 8 signature bytes plus the 25 of the IHDR chunk (4 length, 4 type, 13 data, 4 CRC), so
    // AChunks land right after the header.
    constexpr size_t AfterHeader = 8 + 25;
    return png.substr(0, AfterHeader) + AChunks + png.substr(AfterHeader);
}

std::string WebpWith(const std::string& AChunks)
{
    // A 5-byte image chunk followed by one zero byte, since RIFF pads odd-sized chunks to even
    // length. The RIFF size counts everything from WEBP on.
    const std::string body = "WEBP"s + "VP8L"s + Little32Bytes(5) + "\x2F\0\0\0\0"s + "\0"s + AChunks;
    return "RIFF"s + Little32Bytes(static_cast<uint32_t>(body.size())) + body;
}

} // namespace

TEST(PrivateMetadataTest, ExifBlocksGiveTheirFindingsOrNothing)
{
    for (const TExifCase& test : ExifCases()) {
        SCOPED_TRACE(test.Name);
        EXPECT_EQ(Texts(PrivateMetadata(JpegWithExif(test.Tiff))), test.Findings);
        // Every shorter block too, as data that breaks off, and never a crash.
        for (size_t length = 0; length < test.Tiff.size(); length += 3)
            PrivateMetadata(JpegWithExif(test.Tiff.substr(0, length)));
    }
}

TEST(PrivateMetadataTest, EveryContainerNamesWhatItCarries)
{
    const std::string exif = TTiffWriter(false).Block({{{TTiffWriter(false).Ascii(ExifMakeTag, "Canon")}}});
    const std::string xmp = "<x:xmpmeta/>";
    const std::string gif = GifFile();
    // The tIME bytes are year 0x07E8 = 2024 in two big-endian bytes, then month to second, which
    // gives 2024-05-06 07:08:09. The zTXt line break is shown as a space. The WebP XMP chunk is 13
    // bytes, the 12-byte packet plus '!', then a pad byte. The GIF drops its trailer, gains a
    // comment extension whose 5- and 3-byte sub-blocks are joined, and gets the trailer back.
    const struct {
        const char* Name;
        std::string Picture;
        std::vector<std::string> Findings;
    } cases[] = {
        {"JPEG", WithSegment(WithSegment(QtJpeg(), 0xFE, "made at home"), 0xE1, "http://ns.adobe.com/xap/1.0/\0"s + xmp),
            {"含 XMP 元数据（12 字节）", "注释：made at home"}},
        {"PNG", PngWith(PngChunk("eXIf", exif) + PngChunk("tEXt", "Author\0Jane Roe"s) + PngChunk("zTXt", "Comment\0\0"s + Compressed("kept\nquiet"))
                    + PngChunk("iTXt", "XML:com.adobe.xmp\0\0\0\0\0"s + xmp) + PngChunk("iTXt", "Title\0\1\0en\0Titel\0"s + Compressed("Holiday"))
                    + PngChunk("tIME", "\x07\xE8\x05\x06\x07\x08\x09"s)),
            {"相机：Canon", "文字“Author”：Jane Roe", "文字“Comment”：kept quiet", "含 XMP 元数据（12 字节）", "文字“Title”：Holiday",
                "修改时间：2024-05-06 07:08:09"}},
        {"WebP", WebpWith("EXIF"s + Little32Bytes(static_cast<uint32_t>(exif.size() + 6)) + ExifPrefix + exif + "XMP "s + Little32Bytes(13) + xmp + "!\0"s),
            {"相机：Canon", "含 XMP 元数据（13 字节）"}},
        {"GIF", gif.substr(0, gif.size() - 1) + "\x21\xFE\x05hello\x03 me\0\x3B"s, {"注释：hello me"}},
        {"plain PNG", PngWith(""), {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        EXPECT_EQ(Texts(PrivateMetadata(test.Picture)), test.Findings);
        // Every prefix, byte by byte, is read only to show that none crashes.
        for (size_t length = 0; length < test.Picture.size(); ++length)
            PrivateMetadata(test.Picture.substr(0, length));
    }
}

TEST(PrivateMetadataTest, CompressedTextIsInflatedOnlyAsFarAsItIsShown)
{
    // 16 MiB of one letter compresses to little. The finding must show 120 letters and an
    // ellipsis, not the whole text.
    const std::string bomb = Compressed(std::string(size_t(16) << 20, 'a'));
    const std::vector<TPrivateFinding> findings = PrivateMetadata(PngWith(PngChunk("zTXt", "Comment\0\0"s + bomb)));
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].Kind, TPrivateKind::Text);
    EXPECT_EQ(StringToUtf8(findings[0].Text), "文字“Comment”：" + std::string(120, 'a') + "…");
}
