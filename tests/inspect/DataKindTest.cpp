/*
 * Tests DataKindOf, which maps a run of bytes to a TDataKind of name, media type, extension,
 * family and font format. Picture cases come from Qt's own writers through PictureBytes or from
 * the DataFiles builders, and every other case is built by DataFiles. ExpectKind checks each case
 * field by field under a trace naming it. Near misses and random noise must all fall back to the
 * generic data kind. The last test shows that a window of DataKindSignatureBytes is wide enough to
 * see the second header of the longest MPEG frames.
 */
#include <gtest/gtest.h>

#include <random>

#include "DataFiles.h"
#include "common/PictureBytes.h"
#include "inspect/DataKind.h"
#include "picture/PictureKind.h"

namespace {

// Encodes an 8 by 8 picture filled with dark cyan in the Qt format AFormat, so the picture cases
// test real writer output rather than hand-built bytes.
std::string QtPicture(const char* AFormat)
{
    // The format name is passed through unchanged, so it must be one that Qt's writer accepts.
    const QByteArray bytes = PictureBytes(Filled(QSize(8, 8), Qt::darkCyan), AFormat);
    // Copied into a std::string so it can sit in TKindCase beside the bytes that DataFiles builds.
    return bytes.toStdString();
}

// Short aliases keep each case row of the tables below on one line.
constexpr TDataFamily Picture = TDataFamily::Picture;
constexpr TDataFamily Font = TDataFamily::Font;
constexpr TDataFamily Audio = TDataFamily::Audio;
constexpr TDataFamily Video = TDataFamily::Video;

// One expected result. The text fields are compared with EXPECT_STREQ, so a case expecting "" as
// FontFormat passes only if DataKindOf gives an empty string, not a null pointer.
struct TKindCase {
    const char* Name;
    std::string Bytes;
    const char* Kind;
    const char* MediaType;
    const char* Extension;
    TDataFamily Family;
    const char* FontFormat;
};

void ExpectKind(const TKindCase& ACase)
{
    // The cases share one loop, so the trace is all that tells the failing case apart in the
    // output.
    SCOPED_TRACE(ACase.Name);
    const TDataKind kind = DataKindOf(ACase.Bytes);
    // EXPECT rather than ASSERT, so one case reports every field that differs instead of stopping
    // at the first.
    EXPECT_STREQ(kind.Name, ACase.Kind);
    EXPECT_STREQ(kind.MediaType, ACase.MediaType);
    EXPECT_STREQ(kind.Extension, ACase.Extension);
    EXPECT_EQ(kind.Family, ACase.Family);
    EXPECT_STREQ(kind.FontFormat, ACase.FontFormat);
}

} // namespace

TEST(DataKindTest, PicturesAreThePictureKindsOwn)
{
    // The table runs PNG, JPEG, BMP and ICO through Qt, and GIF, WebP, SVG and the ISO brands
    // through hand-built bytes. The SVG case opens with a byte order mark and an XML declaration
    // before the svg element.
    const TKindCase cases[] = {
        {"PNG", QtPicture("PNG"), "PNG", "image/png", ".png", Picture, ""},
        {"JPEG", QtPicture("JPEG"), "JPEG", "image/jpeg", ".jpg", Picture, ""},
        {"BMP", QtPicture("BMP"), "BMP", "image/bmp", ".bmp", Picture, ""},
        {"ICO", QtPicture("ICO"), "ICO", "image/x-icon", ".ico", Picture, ""},
        {"GIF", GifFile(), "GIF", "image/gif", ".gif", Picture, ""},
        {"WebP", RiffFile("WEBP", "VP8L"), "WebP", "image/webp", ".webp", Picture, ""},
        {"SVG", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "SVG", "image/svg+xml", ".svg", Picture, ""},
        // A file-type box of the AVIF brand is a picture, not a video.
        {"AVIF", FileTypeBox("avif"), "AVIF", "image/avif", ".avif", Picture, ""},
        {"HEIC", FileTypeBox("heic"), "HEIC", "image/heic", ".heic", Picture, ""},
        {"HEIF", FileTypeBox("mif1"), "HEIF", "image/heif", ".heif", Picture, ""},
    };
    for (const TKindCase& c : cases) {
        // An empty string would be judged as plain data, as the case "nothing" shows in
        // NearMissesAreData, so empty bytes stop this test here instead.
        ASSERT_FALSE(c.Bytes.empty()) << c.Name;
        ExpectKind(c);
    }
}

TEST(DataKindTest, FontsDocumentsAudioVideoAndArchivesAreToldByTheirSignatures)
{
    // In the padded MP3 case the first frame is 418 bytes, so the second header lines up only if
    // the detector adds the padding to the frame length.
    const TKindCase cases[] = {
        {"WOFF", WoffFile("wOFF", 44), "WOFF 字体", "font/woff", ".woff", Font, "woff"},
        {"WOFF2", WoffFile("wOF2", 48), "WOFF2 字体", "font/woff2", ".woff2", Font, "woff2"},
        {"TrueType", SfntFile("\0\1\0\0"s), "TrueType 字体", "font/ttf", ".ttf", Font, "truetype"},
        {"Apple TrueType", SfntFile("true"), "TrueType 字体", "font/ttf", ".ttf", Font, "truetype"},
        {"OpenType", SfntFile("OTTO"), "OpenType 字体", "font/otf", ".otf", Font, "opentype"},
        {"collection", "ttcf\0\2\0\0\0\0\0\1\0\0\0\x10"s, "字体集", "font/collection", ".ttc", Font, "collection"},
        {"PDF", PdfFile(), "PDF 文档", "application/pdf", ".pdf", TDataFamily::Document, ""},
        {"WebAssembly", "\0asm\1\0\0\0\1\x05\x01\x60\0\0"s, "WebAssembly 模块", "application/wasm", ".wasm", TDataFamily::Other, ""},
        {"MP3 with ID3", "ID3\x04\0\0\0\0\x02\x01TIT2"s, "MP3 音频", "audio/mpeg", ".mp3", Audio, ""},
        // MPEG-1 layer III, 128 kbit/s at 44.1 kHz: frames of 417 bytes, or 418 when padded.
        {"MP3 frames", MpegFrames("\xFF\xFB\x90\x64"s, 417, 2), "MP3 音频", "audio/mpeg", ".mp3", Audio, ""},
        {"MP3 padded frame", MpegFrames("\xFF\xFB\x92\x64"s, 418, 1) + MpegFrames("\xFF\xFB\x90\x64"s, 417, 1), "MP3 音频", "audio/mpeg", ".mp3", Audio, ""},
        // MPEG-2 layer III, 64 kbit/s at 22.05 kHz: 208 bytes.
        {"MPEG-2 frames", MpegFrames("\xFF\xF3\x80\xC4"s, 208, 2), "MP3 音频", "audio/mpeg", ".mp3", Audio, ""},
        // MPEG-1 layer I, 288 kbit/s at 44.1 kHz: 312 bytes.
        {"layer I frames", MpegFrames("\xFF\xFF\x90\x00"s, 312, 2), "MP3 音频", "audio/mpeg", ".mp3", Audio, ""},
        {"MP4", FileTypeBox("isom"), "MP4 视频", "video/mp4", ".mp4", Video, ""},
        {"MP4 of another brand", FileTypeBox("avc1"), "MP4 视频", "video/mp4", ".mp4", Video, ""},
        {"M4A", FileTypeBox("M4A "), "M4A 音频", "audio/mp4", ".m4a", Audio, ""},
        {"QuickTime", FileTypeBox("qt  "), "QuickTime 视频", "video/quicktime", ".mov", Video, ""},
        {"3GP", FileTypeBox("3gp5"), "3GP 视频", "video/3gpp", ".3gp", Video, ""},
        {"WebM", EbmlHeader("webm"), "WebM 视频", "video/webm", ".webm", Video, ""},
        {"Matroska", EbmlHeader("matroska"), "Matroska 视频", "video/x-matroska", ".mkv", Video, ""},
        {"Ogg Vorbis", OggPage("\x01vorbis"), "Ogg 音频", "audio/ogg", ".ogg", Audio, ""},
        {"Ogg Opus", OggPage("OpusHead"), "Ogg 音频", "audio/ogg", ".ogg", Audio, ""},
        {"Ogg Theora", OggPage("\x80theora"), "Ogg 视频", "video/ogg", ".ogv", Video, ""},
        {"WAV", RiffFile("WAVE", "fmt "), "WAV 音频", "audio/wav", ".wav", Audio, ""},
        {"ZIP", ZipFile(), "ZIP 压缩包", "application/zip", ".zip", TDataFamily::Archive, ""},
        {"empty ZIP", "PK\5\6"s + std::string(18, '\0'), "ZIP 压缩包", "application/zip", ".zip", TDataFamily::Archive, ""},
        {"gzip", "\x1F\x8B\x08\0\0\0\0\0\0\x03"s, "gzip 压缩数据", "application/gzip", ".gz", TDataFamily::Archive, ""},
    };
    for (const TKindCase& c : cases)
        ExpectKind(c);
}

TEST(DataKindTest, NearMissesAreData)
{
    // A fixed seed keeps the noise the same on every run, so a failure can be repeated.
    std::mt19937 random(20261217);
    std::string noise(4096, '\0');
    for (char& byte : noise)
        byte = static_cast<char>(random());
    noise[0] = '\x37'; // no signature's first byte
    // Two frames of 417 bytes each: this alone would be detected as MP3.
    std::string misplacedFrame = MpegFrames("\xFF\xFB\x90\x64"s, 417, 2);
    // Taking out one byte at 100 makes the first frame 416 bytes. The second header then starts
    // one byte before the place that the first header's length predicts.
    misplacedFrame.erase(100, 1);
    // Every case below must come out as the generic kind. Many differ from a valid case in one
    // byte or one field.
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"text opening with PK", "PK is short for primary key.\n"},
        {"PDF without the dash", "%PDF1.4\n%%EOF\n"},
        {"PDF without a version", "%PDF-x\n"},
        {"random bytes", noise},
        {"text opening with true", "true, said the test\n"},
        {"TrueType without tables", "\0\1\0\0\0\0\0\0\0\0\0\0"s},
        {"WebAssembly of another version", "\0asm\x0D\0\1\0"s},
        {"Ogg of another version", "OggS\1\2"s},
        {"RIFF of another form", RiffFile("AVI ", "LIST")},
        {"file-type box shorter than its brand", "\0\0\0\x08" "ftypisom"s},
        {"EBML of another document type", EbmlHeader("other")},
        {"EBML header that lies about its size", "\x1A\x45\xDF\xA3\x9F\x42\x82\xFF"s},
        {"ID3 with an 8-bit size", "ID3\x04\0\0\x80\0\0\0"s},
        {"a lone MPEG frame header", MpegFrames("\xFF\xFB\x90\x64"s, 417, 1)},
        {"MPEG frames one byte out", misplacedFrame},
        {"MPEG frames of a reserved sample rate", MpegFrames("\xFF\xFB\x9C\x64"s, 417, 2)},
        {"MPEG frames of a reserved layer", MpegFrames("\xFF\xF9\x90\x64"s, 417, 2)},
        {"gzip of another method", "\x1F\x8B\x07\0\0\0\0\0\0\x03"s},
        {"the first bytes of a WOFF signature", "wOF"},
        {"nothing", ""},
    };
    // Only four fields are checked here, and FontFormat is left out.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TDataKind kind = DataKindOf(c.Bytes);
        EXPECT_STREQ(kind.Name, "数据");
        EXPECT_STREQ(kind.MediaType, "application/octet-stream");
        EXPECT_STREQ(kind.Extension, ".bin");
        EXPECT_EQ(kind.Family, TDataFamily::Other);
    }
}

// MPEG-2.5 layer II at 160 kbit/s and 8 kHz, padded: the longest frames there are, 2881 bytes;
// the signature bytes reach the next frame's header.
TEST(DataKindTest, TheLongestMpegFramesAreToldFromTheSignatureBytes)
{
    // Three frames of 2881 bytes, 8643 in all. The second header takes bytes 2881 to 2884.
    const std::string frames = MpegFrames("\xFF\xE5\xEA\x00"s, 2881, 3);
    // Cut to the signature window, the bytes are still MPEG audio. Since a lone frame header is
    // judged as data, this passes only if the window reaches all of the second header, at least
    // 2885 bytes.
    EXPECT_STREQ(DataKindOf(std::string_view(frames).substr(0, DataKindSignatureBytes)).MediaType, "audio/mpeg");
    // At 2884 bytes the second header is one byte short. Only the first frame is seen, so the
    // result is plain data.
    EXPECT_STREQ(DataKindOf(std::string_view(frames).substr(0, 2884)).MediaType, "application/octet-stream");
}
