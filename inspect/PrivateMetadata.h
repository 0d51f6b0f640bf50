#pragma once
// What a picture's metadata tells that its publisher may not mean to publish: where it was taken,
// with what camera, when, by whom and with what software, and what it carries besides (XMP, a
// thumbnail of the picture as it was, comments). Read from JPEG APP1 and COM segments, PNG
// eXIf/tEXt/iTXt/zTXt/tIME chunks, WebP EXIF and XMP chunks and GIF comment extensions.
#include <string_view>
#include <vector>

#include "platform/String.h"

enum class TPrivateKind { Location, Camera, Date, Author, Software, Xmp, Thumbnail, Text };

struct TPrivateFinding {
    TPrivateKind Kind;
    String Text; // in the program's language, the value as the picture holds it
};

// The findings of the picture in the bytes, in the order its data holds them; none for data of
// another kind or without such metadata.
std::vector<TPrivateFinding> PrivateMetadata(std::string_view APicture);
