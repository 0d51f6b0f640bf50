/*
 * Takes a picture off the clipboard and turns it into Base64 only after checking it.
 * ClipboardPictureBytes walks OfferedTypes in order and takes the first format the data offers. If
 * none matches, it returns a refusal that names what was offered instead. CheckedPictureBase64
 * then requires non-empty bytes whose own kind matches the kind the offered type names. The bytes
 * must also be drawn by PreviewPicture into a 64×64 box before they are encoded as MIME Base64.
 * Each failure, thrown ones included, comes back as a refusal wrapped by Refused.
 */
#include "ui/ClipboardPicture.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QSize>
#include <QStringList>
#include <new>
#include <string_view>

#include "coding/MimeEncoder.h"
#include "inspect/DataKind.h"
#include "inspect/PicturePreview.h"
#include "picture/PictureKind.h"
#include "platform/Exception.h"
#include "platform/MemoryStream.h"
#include "translations/Translated.h"
#include "ui/QtString.h"

namespace {

// Kind must equal the Name that PictureKindOf gives for bytes of that format, because the two are
// compared directly.
struct TOfferedType {
    const char* MediaType;
    const char* Kind;
};

// In the order they are preferred where the clipboard offers several: the lossless ones first.
constexpr TOfferedType OfferedTypes[] = {
    {"image/png", "PNG"},
    {"image/gif", "GIF"},
    {"image/webp", "WebP"},
    {"image/jpeg", "JPEG"},
    {"image/bmp", "BMP"},
    {"image/x-icon", "ICO"},
    {"image/vnd.microsoft.icon", "ICO"},
    {"image/svg+xml", "SVG"},
};

// The readers draw the picture this small: enough to know they read it, little drawing work.
constexpr QSize CheckBox(64, 64);

// Wraps every reason in the same sentence, so each refusal reads alike.
String Refused(const String& AReason)
{
    return Filled(Translated("ClipboardPicture", "剪贴板里的图片读不出来：%1"), {AReason});
}

} // namespace

TClipboardPicture ClipboardPictureBytes(const QMimeData& AData)
{
    // The first match wins: a clipboard offering both image/jpeg and image/png yields the PNG
    // data.
    for (const TOfferedType& type : OfferedTypes) {
        const QString mediaType = QString::fromLatin1(type.MediaType);
        if (AData.hasFormat(mediaType))
            return {AData.data(mediaType), type.MediaType, type.Kind, String()};
    }
    // The refusal lists the formats the clipboard did offer, joined with the translated separator.
    return {{}, nullptr, nullptr,
        Refused(Filled(Translated("ClipboardPicture", "能粘贴的只有 PNG、GIF、WebP、JPEG、BMP、ICO 和 SVG 图片，剪贴板给的是 %1"),
            {FromQString(AData.formats().join(QCoreApplication::translate("ClipboardPicture", "、")))}))};
}

TPastedPicture CheckedPictureBase64(const TClipboardPicture& APicture)
{
    // The function promises to throw nothing, so bad_alloc, Exception and anything else each
    // become a refusal.
    try {
        const std::string_view bytes(APicture.Bytes.constData(), static_cast<size_t>(APicture.Bytes.size()));
        if (bytes.empty())
            return {String(), Refused(Translated("ClipboardPicture", "没有数据"))};
        const TPictureKind& kind = PictureKindOf(bytes);
        // Data offered as image/png whose bytes are JPEG gets the first message, naming JPEG.
        // Bytes whose kind is not an image/ type at all get the second message.
        if (std::string_view(kind.Name) != APicture.Kind) {
            const bool picture = std::string_view(kind.MediaType).starts_with("image/");
            const String type = Utf8ToString(APicture.MediaType);
            return {String(), Refused(picture ? Filled(Translated("ClipboardPicture", "标为 %1，数据却是 %2 图片"), {type, KindName(kind.Name)})
                                              : Filled(Translated("ClipboardPicture", "标为 %1，数据却不是图片"), {type}))};
        }
        const TPreviewBudget::TRead share(TPreviewBudget::Shared());
        // The allowance comes from the shared budget held in share for the whole read.
        const TPreview preview = PreviewPicture(bytes, CheckBox, share.Allowance());
        // A null image means the readers could not draw the bytes; their caption, which says why,
        // becomes the refusal.
        if (preview.Image.isNull())
            return {String(), Refused(preview.Caption)};
        TMemoryStream stream;
        stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
        // The encoder reads from the stream's position, so the stream is rewound after being
        // written.
        stream.SetPosition(0);
        TIdEncoderMIME encoder(nullptr);
        return {encoder.Encode(stream, -1), String()};
    } catch (const std::bad_alloc&) {
        return {String(), Refused(Translated("ClipboardPicture", "内存不够"))};
    } catch (const Exception& AError) {
        return {String(), Refused(AError.Message())};
    } catch (...) {
        return {String(), Refused(Translated("ClipboardPicture", "检查时出错"))};
    }
}
