#pragma once
// Small files of the kinds beyond Qt's writers, built byte by byte from their formats'
// descriptions: headers and structure sound, contents filler.
#include <cstdint>
#include <string>

using namespace std::string_literals;

inline std::string Big32Bytes(uint32_t AValue)
{
    return {static_cast<char>(AValue >> 24), static_cast<char>(AValue >> 16), static_cast<char>(AValue >> 8), static_cast<char>(AValue)};
}

inline std::string Little32Bytes(uint32_t AValue)
{
    return {static_cast<char>(AValue), static_cast<char>(AValue >> 8), static_cast<char>(AValue >> 16), static_cast<char>(AValue >> 24)};
}

inline std::string Little16Bytes(uint32_t AValue)
{
    return {static_cast<char>(AValue), static_cast<char>(AValue >> 8)};
}

// A GIF of 397 bytes: a global colour table of two colours (to 19), a graphic control extension
// (to 27), an image descriptor and code size (to 38), sub-blocks of 255 and 100 bytes (to 396)
// and the trailer.
inline std::string GifFile()
{
    return "GIF89a\x10\0\x10\0\x80\0\0"s + std::string(6, '\x7F') + "\x21\xF9\x04\x01\0\0\0\0"s + "\x2C\0\0\0\0\x10\0\x10\0\0\x02"s
        + "\xFF"s + std::string(255, 'x') + "\x64"s + std::string(100, 'y') + "\0\x3B"s;
}

// A RIFF file of AForm ("WEBP", "WAVE"), of 40 bytes: one chunk of 20 bytes after the form.
inline std::string RiffFile(const std::string& AForm, const std::string& AChunk)
{
    return "RIFF"s + Little32Bytes(32) + AForm + AChunk + Little32Bytes(20) + std::string(20, '\x11');
}

// An sfnt font (ASignature "\0\1\0\0", "true" or "OTTO") of 76 bytes: a directory of two tables,
// the first at 44 of 10 bytes, the last at 56 of 20.
inline std::string SfntFile(const std::string& ASignature)
{
    const auto table = [](const char* ATag, uint32_t AOffset, uint32_t ALength) {
        return std::string(ATag) + Big32Bytes(0) + Big32Bytes(AOffset) + Big32Bytes(ALength);
    };
    return ASignature + "\0\x02\0\x20\0\x01\0\0"s + table("head", 44, 10) + table("name", 56, 20) + std::string(32, '\x22');
}

// A WOFF (ASignature "wOFF", header of 44 bytes) or WOFF2 ("wOF2", 48) file of 60 bytes, its
// length in the header.
inline std::string WoffFile(const std::string& ASignature, size_t AHeader)
{
    std::string file = ASignature + "\0\1\0\0"s + Big32Bytes(60) + std::string(AHeader - 12, '\0');
    return file + std::string(60 - file.size(), '\x33');
}

// A PDF of one page's worth of objects, "%%EOF" at its end.
inline std::string PdfFile()
{
    return "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n"
           "xref\n0 3\n0000000000 65535 f \ntrailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n97\n%%EOF\n"s;
}

// A ZIP archive of one stored file "a.txt": its local header and data, the central directory, and
// the end record with AComment.
inline std::string ZipFile(const std::string& AComment = "")
{
    const std::string local = "PK\3\4\x0A\0\0\0\0\0\0\0\0\0"s + Little32Bytes(0x3610A686) + Little32Bytes(5) + Little32Bytes(5)
        + "\x05\0\0\0a.txthello"s;
    const std::string central = "PK\1\2\x14\0\x0A\0\0\0\0\0\0\0\0\0"s + Little32Bytes(0x3610A686) + Little32Bytes(5)
        + Little32Bytes(5) + "\x05\0\0\0\0\0\0\0\0\0\0\0\0\0"s + Little32Bytes(0) + "a.txt"s;
    return local + central + "PK\5\6\0\0\0\0\1\0\1\0"s + Little32Bytes(static_cast<uint32_t>(central.size()))
        + Little32Bytes(static_cast<uint32_t>(local.size())) + Little16Bytes(static_cast<uint32_t>(AComment.size())) + AComment;
}

// An icon of 128 bytes: a directory of two entries, of 40 bytes at 38 and of 50 at 78.
inline std::string IconFile()
{
    const auto entry = [](uint32_t ASize, uint32_t AOffset) {
        return "\x10\x10\0\0\1\0\x20\0"s + Little32Bytes(ASize) + Little32Bytes(AOffset);
    };
    return "\0\0\1\0\2\0"s + entry(40, 38) + entry(50, 78) + std::string(90, '\x44');
}

// An EBML header naming ADocType, as WebM and Matroska files open.
inline std::string EbmlHeader(const std::string& ADocType)
{
    const std::string children = "\x42\x86\x81\x01\x42\xF7\x81\x01\x42\xF2\x81\x04\x42\xF3\x81\x08"s + "\x42\x82"s
        + static_cast<char>(0x80 | ADocType.size()) + ADocType + "\x42\x87\x81\x02\x42\x85\x81\x02"s;
    return "\x1A\x45\xDF\xA3"s + static_cast<char>(0x80 | children.size()) + children;
}

// The first Ogg page, of one packet that opens with ACodec.
inline std::string OggPage(const std::string& ACodec)
{
    return "OggS\0\x02"s + std::string(20, '\0') + "\x01\x1E"s + ACodec + std::string(30 - ACodec.size(), '\0');
}

// MPEG audio frames of AFrameLength bytes each, every one opening with AHeader.
inline std::string MpegFrames(const std::string& AHeader, size_t AFrameLength, int ACount)
{
    std::string frames;
    for (int i = 0; i < ACount; ++i)
        frames += AHeader + std::string(AFrameLength - AHeader.size(), '\x55');
    return frames;
}

// A file-type box of major brand ABrand.
inline std::string FileTypeBox(const std::string& ABrand)
{
    return "\0\0\0\x18" "ftyp"s + ABrand + "\0\0\0\0isomiso2"s;
}
