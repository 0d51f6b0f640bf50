#include "commands/TextToFile.h"

#include "coding/MimeDecoder.h"
#include "platform/MemoryStream.h"

namespace {

// Without the characters of code 32 or below at either end.
std::u16string_view Trimmed(std::u16string_view AText)
{
    size_t start = 0;
    size_t end = AText.size();
    while (start < end && AText[start] <= u' ')
        ++start;
    while (end > start && AText[end - 1] <= u' ')
        --end;
    return AText.substr(start, end - start);
}

} // namespace

String TempPngPath(TMainView& AView)
{
    return AView.ProgramFolder() + u"/temp.png";
}

void TextToFile(TMainView& AView)
{
    TMemoryStream stream;
    TIdDecoderMIME::DecodeStream(Trimmed(AView.Memo1Text()), stream);
    stream.SetPosition(0);
    if (stream.Size() > 1) {
        stream.SaveToFile(TempPngPath(AView));
        AView.Shell().OpenFolder(AView.ProgramFolder());
    }
}
