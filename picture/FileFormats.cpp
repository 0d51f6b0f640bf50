/*
 * Fills the registry with eight entries, each an extension with a description and its kind's
 * class. The one list is built by Instance on its first call, and entries keep the order they were
 * added in.
 */
#include "picture/FileFormats.h"

#include "picture/Bitmap.h"
#include "picture/Icon.h"
#include "picture/JpegImage.h"
#include "picture/metafile/Metafile.h"
#include "picture/WicImage.h"

TFileFormatsList::TFileFormatsList()
{
    Add(u"tiff", u"TIFF Images", TWICImage::Class);
    Add(u"tif", u"TIFF Images", TWICImage::Class);
    Add(u"wmf", u"Metafiles", TMetafile::Class);
    Add(u"emf", u"Enhanced Metafiles", TMetafile::Class);
    Add(u"ico", u"Icons", TIcon::Class);
    Add(u"bmp", u"Bitmaps", TBitmap::Class);
    Add(u"jpeg", u"JPEG Image File", TJPEGImage::Class);
    Add(u"jpg", u"JPEG Image File", TJPEGImage::Class);
}

TFileFormatsList& TFileFormatsList::Instance()
{
    // A function-local static is built once, on the first call, and lives until the program ends;
    // C++ makes that first construction thread-safe.
    static TFileFormatsList list;
    return list;
}

void TFileFormatsList::Add(const String& AExtension, const String& ADescription, const TGraphicClass& AClass)
{
    // Only the class's address is stored, so AClass must outlive the registry, as each kind's
    // static Class member does.
    FEntries.push_back({AExtension, ADescription, &AClass});
}
