#include "commands/PictureFileToText.h"

#include "coding/MimeEncoder.h"
#include "platform/FileStream.h"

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
    const String text = encoder->Encode(file, -1);
    struct TUpdate {
        TMemoLines& Lines;
        explicit TUpdate(TMemoLines& ALines) : Lines(ALines) { Lines.BeginUpdate(); }
        ~TUpdate() { Lines.EndUpdate(); } // also when Add runs out of memory
    } update(lines);
    lines.Add(text);
}
