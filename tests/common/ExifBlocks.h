#pragma once
// EXIF blocks (TIFF structures) written by the tests in either byte order, with directories that
// point to each other as the test says, and fields whose counts and offsets may lie.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct TTiffEntry {
    uint16_t Tag;
    uint16_t Type;
    uint32_t Count;           // as written, whatever Value holds
    std::string Value;        // inline where it takes 4 bytes or fewer, else after the directory
    int PointsTo = -1;        // when given, the value is the offset of that directory
};

struct TTiffDirectory {
    std::vector<TTiffEntry> Entries;
    int Next = -1; // the directory that follows this one (IFD1 after IFD0)
};

class TTiffWriter {
public:
    explicit TTiffWriter(bool ABigEndian) : FBigEndian(ABigEndian) {}

    std::string Number(uint32_t AValue, int ABytes) const
    {
        std::string bytes;
        for (int i = 0; i < ABytes; ++i)
            bytes.push_back(static_cast<char>(AValue >> (8 * (FBigEndian ? ABytes - 1 - i : i))));
        return bytes;
    }
    TTiffEntry Short(uint16_t ATag, uint16_t AValue) const { return {ATag, 3, 1, Number(AValue, 2)}; }
    TTiffEntry Long(uint16_t ATag, uint32_t AValue) const { return {ATag, 4, 1, Number(AValue, 4)}; }
    TTiffEntry Ascii(uint16_t ATag, const std::string& AText) const
    {
        return {ATag, 2, static_cast<uint32_t>(AText.size() + 1), AText + '\0'};
    }
    TTiffEntry Rationals(uint16_t ATag, const std::vector<std::pair<uint32_t, uint32_t>>& AValues) const
    {
        TTiffEntry entry {ATag, 5, static_cast<uint32_t>(AValues.size()), {}};
        for (const auto& [numerator, denominator] : AValues)
            entry.Value += Number(numerator, 4) + Number(denominator, 4);
        return entry;
    }
    TTiffEntry Pointer(uint16_t ATag, int ADirectory) const { return {ATag, 4, 1, {}, ADirectory}; }

    // The TIFF structure: its header, then each directory followed by its values, the first
    // directory first; AThenBytes more bytes of zeros at the end (for a thumbnail to lie in).
    std::string Block(const std::vector<TTiffDirectory>& ADirectories, size_t AThenBytes = 0) const
    {
        std::vector<uint32_t> offsets;
        uint32_t at = 8;
        for (const TTiffDirectory& directory : ADirectories) {
            offsets.push_back(at);
            at += 2 + 12 * static_cast<uint32_t>(directory.Entries.size()) + 4;
            for (const TTiffEntry& entry : directory.Entries)
                if (entry.Value.size() > 4)
                    at += static_cast<uint32_t>(entry.Value.size());
        }
        std::string block = FBigEndian ? std::string("MM\0*", 4) : std::string("II*\0", 4);
        block += Number(8, 4);
        for (size_t i = 0; i < ADirectories.size(); ++i) {
            const TTiffDirectory& directory = ADirectories[i];
            std::string values;
            uint32_t valuesAt = offsets[i] + 2 + 12 * static_cast<uint32_t>(directory.Entries.size()) + 4;
            block += Number(static_cast<uint32_t>(directory.Entries.size()), 2);
            for (const TTiffEntry& entry : directory.Entries) {
                block += Number(entry.Tag, 2) + Number(entry.Type, 2) + Number(entry.Count, 4);
                if (entry.PointsTo >= 0) {
                    block += Number(offsets[static_cast<size_t>(entry.PointsTo)], 4);
                } else if (entry.Value.size() <= 4) {
                    block += entry.Value + std::string(4 - entry.Value.size(), '\0');
                } else {
                    block += Number(valuesAt + static_cast<uint32_t>(values.size()), 4);
                    values += entry.Value;
                }
            }
            block += Number(directory.Next >= 0 ? offsets[static_cast<size_t>(directory.Next)] : 0, 4);
            block += values;
        }
        return block + std::string(AThenBytes, '\0');
    }

private:
    bool FBigEndian;
};

// A JPEG file with a segment of AMarker and APayload put right after its SOI.
inline std::string WithSegment(const std::string& AJpeg, unsigned char AMarker, const std::string& APayload)
{
    const size_t length = APayload.size() + 2;
    std::string segment {char(0xFF), static_cast<char>(AMarker), static_cast<char>(length >> 8), static_cast<char>(length)};
    return AJpeg.substr(0, 2) + segment + APayload + AJpeg.substr(2);
}
