/*
 * Decodes Memo1's Base64 text leniently into Image1's picture. When a picture results, it saves it
 * as temp.png in the program folder and opens that folder; otherwise it shows an error message.
 */
#include "commands/TextToPicture.h"

#include "coding/Base64Encoding.h"
#include "commands/TextToFile.h"
#include "platform/MemoryStream.h"
#include "platform/TextConversion.h"
#include "translations/Translated.h"

bool Base64ToPicture(std::u16string_view AString, TPicture& APicture)
{
    TUsAsciiStream input(AString); // narrowed a chunk at a time as the decoder reads
    TMemoryStream output;
    DecodeBase64Stream(input, output);
    // Rewinds the stream so that the picture reads the decoded bytes from their start.
    output.SetPosition(0);
    APicture.LoadFromStream(output);
    return APicture.Graphic() != nullptr;
}

void TextToPicture(TMainView& AView)
{
    TPicture& picture = AView.Image1Picture();
    if (Base64ToPicture(AView.Memo1Text(), picture)) {
        picture.SaveToFile(TempPngPath(AView));
        AView.Shell().OpenFolder(AView.ProgramFolder());
    } else {
        AView.ShowMessage(Translated("TextToPicture", "转换出错."));
    }
}
