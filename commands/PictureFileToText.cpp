#include "commands/PictureFileToText.h"

#include <limits>

#include "coding/ByteCount.h"
#include "coding/MimeEncoder.h"
#include "platform/FileStream.h"
#include "translations/Translated.h"

void PictureFileToText(TMainView& AView)
{
    TPictureDialog& dialog = AView.OpenPictureDialog1();
    if (dialog.Execute())
        FileToText(AView, dialog.FileName());
}

void FileToText(TMainView& AView, const String& AFileName)
{
    TMemoLines& lines = AView.Memo1Lines();
    lines.Clear();
    auto* encoder = new TIdEncoderMIME(&AView.Owner()); // the window owns it from here on
    TFileStream file(AFileName, TFileMode::fmOpenRead);
    // Coding counts are 32-bit: a file of 2 GiB or more is refused before a byte of it is read.
    if (file.Size() > std::numeric_limits<int32_t>::max())
        throw EInputTooLarge(Filled(Translated("PictureFileToText", "文件“%1”有 2 GiB 或更大，Base64 编码一次只能处理小于 2 GiB 的数据"), {AFileName}));
    String text = encoder->Encode(file, -1);
    struct TUpdate {
        TMemoLines& Lines;
        explicit TUpdate(TMemoLines& ALines) : Lines(ALines) { Lines.BeginUpdate(); }
        ~TUpdate() { Lines.EndUpdate(); } // also when Add runs out of memory
    } update(lines);
    lines.Add(std::move(text));
}
