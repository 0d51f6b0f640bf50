#pragma once
// The fields of an EXIF block: a TIFF structure (TIFF 6.0, sections 2 and 8) of the directories
// EXIF 2.3 (section 4.6) gives a picture: IFD0, the thumbnail's IFD1, and the EXIF and GPS
// directories IFD0 points to. Read in either byte order, every offset and count bounded by the
// data, each directory read once however the pointers loop.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class TExifDirectory { Main, Thumbnail, Exif, Gps };

// Tags of IFD0 and IFD1 (TIFF 6.0 and EXIF 2.3, 4.6.4 and 4.6.5).
constexpr uint16_t ExifMakeTag = 0x010F;
constexpr uint16_t ExifModelTag = 0x0110;
constexpr uint16_t ExifOrientationTag = 0x0112;
constexpr uint16_t ExifSoftwareTag = 0x0131;
constexpr uint16_t ExifDateTimeTag = 0x0132;
constexpr uint16_t ExifArtistTag = 0x013B;
constexpr uint16_t ExifThumbnailOffsetTag = 0x0201; // JPEGInterchangeFormat
constexpr uint16_t ExifThumbnailLengthTag = 0x0202; // JPEGInterchangeFormatLength
constexpr uint16_t ExifCopyrightTag = 0x8298;
constexpr uint16_t ExifPointerTag = 0x8769;
constexpr uint16_t GpsPointerTag = 0x8825;
// Tags of the EXIF directory (4.6.6).
constexpr uint16_t ExifDateTimeOriginalTag = 0x9003;
constexpr uint16_t ExifOwnerNameTag = 0xA430;       // CameraOwnerName
constexpr uint16_t ExifBodySerialNumberTag = 0xA431;
// Tags of the GPS directory (4.6.7).
constexpr uint16_t GpsLatitudeRefTag = 0x0001;
constexpr uint16_t GpsLatitudeTag = 0x0002;
constexpr uint16_t GpsLongitudeRefTag = 0x0003;
constexpr uint16_t GpsLongitudeTag = 0x0004;

struct TExifField {
    TExifDirectory Directory;
    uint16_t Tag;
    uint16_t Type;
    uint32_t Count;
    std::string_view Value; // Count values of Type, within the data
};

struct TExif {
    std::string_view Data; // the TIFF structure, from its byte-order mark
    bool BigEndian;
    std::vector<TExifField> Fields;

    const TExifField* Find(TExifDirectory ADirectory, uint16_t ATag) const;
    // Value AIndex of a BYTE, SHORT or LONG field; nothing for other types or past its count.
    std::optional<uint32_t> Unsigned(const TExifField& AField, uint32_t AIndex = 0) const;
    // Value AIndex of a RATIONAL field; nothing for other types, past its count or over zero.
    std::optional<double> Rational(const TExifField& AField, uint32_t AIndex) const;
    // The text of an ASCII field, up to its first NUL, blanks at its ends removed.
    std::string Text(const TExifField& AField) const;
};

// The fields of the TIFF structure that starts ATiff ("II*\0" or "MM\0*"); nothing when it
// does not start so or its first directory lies outside the data.
std::optional<TExif> ReadExif(std::string_view ATiff);
// The TIFF structure of an EXIF block of a JPEG APP1 segment or a WebP chunk, which start with
// "Exif\0\0"; the data itself where it does not.
std::string_view WithoutExifPrefix(std::string_view ABlock);
