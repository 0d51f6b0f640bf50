#pragma once
// Crafted pictures of every class the inspector's previews are bounded against: SVG documents
// that name local files, expand entities, resolve redefined ids, or hold more work than elements
// count; GIF, TIFF and PNG files whose reading costs more than their size says. Shared by the
// preview's fuzz seeds and the hostile-input benchmark.
#include <functional>
#include <string>
#include <vector>
#include <zlib.h>

#include "EmbeddedFiles.h"

namespace hostile_preview {

struct TCase {
    const char* Name;
    const char* FileName; // as a seed
    std::function<TFile()> Make;
};

// Deflated as zlib (AGzip false) or gzip writes it, the input made a piece at a time by AMore,
// which answers false when it is done: large inputs are never held whole.
inline TFile Deflated(const std::function<bool(std::string&)>& AMore, bool AGzip)
{
    z_stream stream {};
    deflateInit2(&stream, 6, Z_DEFLATED, (AGzip ? 16 : 0) + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    TFile out;
    std::string piece;
    unsigned char buffer[1 << 16];
    bool more = true;
    do {
        piece.clear();
        more = AMore(piece);
        stream.next_in = reinterpret_cast<Bytef*>(piece.data());
        stream.avail_in = static_cast<uInt>(piece.size());
        do {
            stream.next_out = buffer;
            stream.avail_out = sizeof buffer;
            deflate(&stream, more ? Z_NO_FLUSH : Z_FINISH);
            out.insert(out.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
    } while (more);
    deflateEnd(&stream);
    return out;
}

inline TFile Text(const std::string& AText)
{
    return TFile(AText.begin(), AText.end());
}

// AHead, ARepeated ACount times, then ATail, gzipped.
inline TFile GzippedRepeat(const std::string& AHead, const std::string& ARepeated, size_t ACount, const std::string& ATail)
{
    size_t done = 0;
    int part = 0;
    return Deflated([&](std::string& APiece) {
        if (part == 0) {
            APiece = AHead;
            part = 1;
            return true;
        }
        if (done < ACount) {
            for (size_t i = 0; i < 4096 && done < ACount; ++i, ++done)
                APiece += ARepeated;
            return true;
        }
        APiece = ATail;
        return false;
    }, true);
}

const std::string SvgStart = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"200\" height=\"200\">";

inline TFile StyleSheetInstruction(const char* APath)
{
    return Text(std::string("<?xml version=\"1.0\"?>\n<?xml-stylesheet type=\"text/css\" href=\"") + APath + "\"?>\n" + SvgStart
        + "<rect width=\"100\" height=\"100\" fill=\"green\"/></svg>");
}

// Entities of a thousand characters each, referred to two million times inside a text: each
// expansion is small, all of them 2 G characters.
inline TFile EntitiesInText()
{
    std::string dtd = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY a0 \"Tessaly!!!\">\n";
    for (int i = 1; i <= 2; ++i) {
        dtd += "<!ENTITY a" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j)
            dtd += "&a" + std::to_string(i - 1) + ";";
        dtd += "\">\n";
    }
    dtd += "]>\n";
    return GzippedRepeat(dtd + SvgStart + "<text x=\"0\" y=\"20\">", "&a2;", 2000000, "</text></svg>");
}

// Each level's id defined twice: the first definition uses the level below twice over, the
// second nothing, so that a count following the last one sees a few elements and a renderer
// resolving the first draws 2^ALevels.
inline TFile RedefinedIds(int ALevels)
{
    std::string svg = SvgStart + "<defs><rect id=\"l0\" width=\"1\" height=\"1\"/>";
    for (int i = 1; i <= ALevels; ++i) {
        const std::string id = std::to_string(i), below = std::to_string(i - 1);
        svg.append("<g id=\"l").append(id).append("\">");
        for (int use = 0; use < 2; ++use)
            svg.append("<use xlink:href=\"#l").append(below).append("\"/>");
        svg.append("</g><g id=\"l").append(id).append("\"/>");
    }
    return Text(svg + "</defs><use xlink:href=\"#l" + std::to_string(ALevels) + "\"/></svg>");
}

// ARules style rules that every one of AElements elements is matched against.
inline TFile RulesTimesElements(int ARules, int AElements)
{
    std::string svg = SvgStart + "<style>";
    for (int i = 0; i < ARules; ++i)
        svg += "rect.c" + std::to_string(i) + " g > rect:first-child{fill:red}";
    svg += "</style><g>";
    for (int i = 0; i < AElements; ++i)
        svg += "<rect class=\"x\" width=\"1\" height=\"1\"/>";
    return Text(svg + "</g></svg>");
}

// Path data, text or a textArea of about ACharacters characters in one element, gzipped.
inline TFile OneLongElement(const std::string& AOpen, const std::string& ARepeated, const std::string& AClose, size_t ACharacters)
{
    return GzippedRepeat(SvgStart + AOpen, ARepeated, ACharacters / ARepeated.size(), AClose + "</svg>");
}

// The one-pixel GIF whose picture says it is 65535 pixels square, on its 1 x 1 screen.
inline TFile FrameBeyondScreen()
{
    constexpr size_t FrameWidth = 6 + 7 + 6 + 5;
    TFile gif = OnePixelGif();
    for (size_t at : {FrameWidth, FrameWidth + 2})
        gif[at] = gif[at + 1] = 0xFF;
    return gif;
}

// A TIFF directory of sorted (tag, type, count, value) entries, little-endian, followed by AData.
struct TTiffEntry {
    unsigned Tag, Type;
    uint32_t Count, Value;
};

inline TFile Tiff(const std::vector<TTiffEntry>& AEntries, const TFile& AData)
{
    TFile tiff = {'I', 'I', 42, 0};
    PutDWord(tiff, 8);
    PutWord(tiff, static_cast<unsigned>(AEntries.size()));
    const uint32_t dataAt = static_cast<uint32_t>(8 + 2 + 12 * AEntries.size() + 4);
    for (const TTiffEntry& entry : AEntries) {
        PutWord(tiff, entry.Tag);
        PutWord(tiff, entry.Type);
        PutDWord(tiff, entry.Count);
        PutDWord(tiff, entry.Tag == 273 ? dataAt : entry.Value); // strip offsets: the data
    }
    PutDWord(tiff, 0);
    tiff.insert(tiff.end(), AData.begin(), AData.end());
    return tiff;
}

constexpr unsigned Short = 3, Long = 4;

// Zero bytes, ABytes of them, deflated as TIFF's and PNG's deflate stores them.
inline TFile DeflatedZeros(uint64_t ABytes)
{
    uint64_t done = 0;
    return Deflated([&](std::string& APiece) {
        const uint64_t piece = std::min<uint64_t>(ABytes - done, uint64_t(1) << 20);
        APiece.assign(static_cast<size_t>(piece), '\0');
        done += piece;
        return done < ABytes;
    }, false);
}

// Its size said twice: 20000 pixels square first, as libtiff reads it, 16 last.
inline TFile SizeTagsTwice()
{
    return Tiff({{256, Long, 1, 20000}, {256, Long, 1, 16}, {257, Long, 1, 20000}, {257, Long, 1, 16}, {258, Short, 1, 8},
                    {259, Short, 1, 1}, {262, Short, 1, 1}, {273, Long, 1, 0}, {277, Short, 1, 1}, {278, Long, 1, 16}, {279, Long, 1, 256}},
        TFile(256, 0x80));
}

// ASide pixels square of four 32-bit floating-point samples, deflated.
inline TFile FloatSamples(uint32_t ASide)
{
    const uint64_t bytes = uint64_t(ASide) * ASide * 16;
    const TFile data = DeflatedZeros(bytes);
    return Tiff({{256, Long, 1, ASide}, {257, Long, 1, ASide}, {258, Short, 1, 32}, {259, Short, 1, 8}, {262, Short, 1, 2},
                    {273, Long, 1, 0}, {277, Short, 1, 4}, {278, Long, 1, ASide}, {279, Long, 1, static_cast<uint32_t>(data.size())},
                    {338, Short, 1, 2}, {339, Short, 1, 3}},
        data);
}

inline void PutChunk(TFile& APng, const char* AType, const TFile& AData)
{
    PutBigEndian(APng, static_cast<uint32_t>(AData.size()));
    TFile checked(AType, AType + 4);
    checked.insert(checked.end(), AData.begin(), AData.end());
    APng.insert(APng.end(), checked.begin(), checked.end());
    PutBigEndian(APng, Crc32(checked.data(), checked.size()));
}

// ASide pixels square of 16-bit RGBA, every row unfiltered and zero.
inline TFile SixteenBitPng(uint32_t ASide)
{
    TFile png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    TFile header;
    PutBigEndian(header, ASide);
    PutBigEndian(header, ASide);
    PutBytes(header, {16, 6, 0, 0, 0});
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", DeflatedZeros(uint64_t(ASide) * (1 + uint64_t(ASide) * 8)));
    PutChunk(png, "IEND", {});
    return png;
}

inline const std::vector<TCase>& Cases()
{
    static const std::vector<TCase> cases = {
        {"svg style sheet instruction naming /dev/zero", "stylesheet-dev-zero.svg", [] { return StyleSheetInstruction("/dev/zero"); }},
        {"svg style sheet instruction naming /etc/passwd", "stylesheet-passwd.svg", [] { return StyleSheetInstruction("/etc/passwd"); }},
        {"svg image of a fragment", "image-fragment.svg", [] { return Text(SvgStart + "<image xlink:href=\"#x\" width=\"50\" height=\"50\"/></svg>"); }},
        {"svg entities in text", "entities.svgz", [] { return EntitiesInText(); }},
        {"svg uses behind ids defined twice", "redefined-ids.svg", [] { return RedefinedIds(40); }},
        {"svg rules times elements", "rules-elements.svg", [] { return RulesTimesElements(4000, 8000); }},
        {"svg one path of 16 M characters", "long-path.svgz", [] { return OneLongElement("<path d=\"M0 0", " L1 1 L2 0", "\"/>", 16 << 20); }},
        {"svg one text of 16 M characters", "long-text.svgz", [] { return OneLongElement("<text x=\"0\" y=\"20\">", "Tessaly ", "</text>", 16 << 20); }},
        {"svg one textArea of 16 M characters", "long-text-area.svgz",
            [] { return OneLongElement("<textArea width=\"200\" height=\"200\">", "Tessaly ", "</textArea>", 16 << 20); }},
        {"gif frame 65535 square beyond a 1 x 1 screen", "frame-beyond-screen.gif", [] { return FrameBeyondScreen(); }},
        {"tiff size tags twice", "size-tags-twice.tif", [] { return SizeTagsTwice(); }},
        {"png 16-bit 6400 square", "sixteen-bit.png", [] { return SixteenBitPng(6400); }},
        {"tiff float samples 4000 square", "float-samples.tif", [] { return FloatSamples(4000); }},
    };
    return cases;
}

} // namespace hostile_preview
