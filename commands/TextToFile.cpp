#include "commands/TextToFile.h"

#include <algorithm>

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
    // Decoded a piece at a time, each whole blocks of four, so that the bytes stay in cache. The
    // decoder looks at padding at a piece's end: a piece ends on no "=" but where the text does.
    constexpr size_t PieceCharacters = 4 << 20;
    const std::string_view text = Trimmed(AText);
    TIdDecoderMIME decoder(nullptr);
    decoder.DecodeBegin(ABytes);
    struct TEnd {
        TIdDecoderMIME& Decoder;
        ~TEnd() { Decoder.DecodeEnd(); }
    } end {decoder};
    for (size_t at = 0; at < text.size();) {
        size_t piece = std::min(PieceCharacters, text.size() - at);
        while (at + piece < text.size() && text[at + piece - 1] == '=')
            piece = std::min(piece + 4, text.size() - at);
        TPointerStream source(text.data() + at, static_cast<int64_t>(piece));
        decoder.Decode(source, -1);
        at += piece;
    }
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
