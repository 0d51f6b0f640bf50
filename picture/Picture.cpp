/*
 * Picks the graphic kind for a stream and swaps the new graphic in only once it has loaded. Saving
 * goes through a file replacement that is committed after the whole encoding is written.
 */
#include "picture/Picture.h"

#include "picture/Bitmap.h"
#include "picture/FileFormats.h"
#include "platform/FileReplacement.h"

void TPicture::LoadFromStream(TStream& AStream)
{
    const TGraphicClass* kind = nullptr;
    if (AStream.Position() >= AStream.Size()) {
        kind = &TBitmap::Class;
    } else {
        const std::vector<TFileFormat>& entries = TFileFormatsList::Instance().Entries();
        // Formats are tried from the list's end, so a later entry wins when two accept the same
        // bytes; the loop stops at the first match.
        for (auto entry = entries.rbegin(); entry != entries.rend() && !kind; ++entry)
            if (entry->GraphicClass->CanLoadFromStream(AStream))
                kind = entry->GraphicClass;
    }
    if (!kind)
        throw EInvalidGraphic(u"Unsupported stream format");
    std::unique_ptr<TGraphic> graphic = kind->Create();
    graphic->LoadFromStream(AStream); // a failure leaves the held picture as it was
    FGraphic = std::move(graphic);
    if (OnChange)
        OnChange();
}

void TPicture::SaveToFile(const String& AFileName) const
{
    if (!FGraphic)
        return;
    TFileReplacement file(AFileName);
    FGraphic->SaveToStream(file);
    file.Commit();
}
