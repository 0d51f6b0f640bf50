#include "commands/TextToFile.h"

#include "coding/MimeDecoder.h"
#include "platform/MemoryStream.h"
#include "platform/PointerStream.h"

namespace {

// Without the characters of code 32 or below at either end.
template <class TView>
TView Trimmed(TView AText)
{
    size_t start = 0;
    size_t end = AText.size();
    while (start < end && static_cast<unsigned>(AText[start]) <= u' ')
        ++start;
    while (end > start && static_cast<unsigned>(AText[end - 1]) <= u' ')
        --end;
    return AText.substr(start, end - start);
}

} // namespace

String TempPngPath(TMainView& AView)
{
    return AView.ProgramFolder() + u"/temp.png";
}

void DecodeStrictly(std::u16string_view AText, TStream& ABytes)
{
    TIdDecoderMIME::DecodeStream(Trimmed(AText), ABytes);
}

void DecodeStrictly(std::string_view AText, TStream& ABytes)
{
    const std::string_view text = Trimmed(AText);
    TPointerStream source(text.data(), static_cast<int64_t>(text.size()));
    TIdDecoderMIME decoder(nullptr);
    decoder.DecodeBegin(ABytes);
    struct TEnd {
        TIdDecoderMIME& Decoder;
        ~TEnd() { Decoder.DecodeEnd(); }
    } end {decoder};
    decoder.Decode(source, -1);
}

void TextToFile(TMainView& AView)
{
    TMemoryStream stream;
    DecodeStrictly(AView.Memo1Text(), stream);
    stream.SetPosition(0);
    if (stream.Size() > 1) {
        stream.SaveToFile(TempPngPath(AView));
        AView.Shell().OpenFolder(AView.ProgramFolder());
    }
}
