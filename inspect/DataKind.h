#pragma once
// The kind of data web developers inline, told from its first bytes: the pictures the picture
// kinds know, and fonts, documents, audio, video and archives, each with its media type, the
// extension its files take, its family (for the snippet the inspector offers) and its name.
#include <cstddef>
#include <string_view>

#include "platform/String.h"

enum class TDataFamily { Picture, Font, Document, Audio, Video, Archive, Other };

struct TDataKind {
    const char* Name;       // "PNG", "WOFF2 字体", "PDF 文档", ...; "数据" for bytes of no known kind
    const char* MediaType;  // "image/png", "font/woff2", ...; "application/octet-stream"
    const char* Extension;  // ".png", ".woff2", ...; ".bin"
    TDataFamily Family;
    const char* FontFormat; // a font's name in CSS format(): "woff", "woff2", "truetype", "opentype", "collection"; empty for others
};

// Enough of the data for every kind's signature: an MPEG audio frame of the largest size, and
// the header of the frame after it, which is what tells such audio from chance bytes.
constexpr size_t DataKindSignatureBytes = 4096;

// The kind of data starting with these bytes.
TDataKind DataKindOf(std::string_view AStart);
// A kind's name (a data kind's or a picture kind's) in the program's language.
String KindName(const char* AName);
