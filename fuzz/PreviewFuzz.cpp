// Any bytes through the inspector's preview, as a selected payload's picture is shown: every kind
// the picture container reads, and the web's kinds through the bounded readers. No input may
// crash, hang or allocate far beyond the budgets, and each must keep these properties:
// - the preview fits the box it is asked to fit;
// - it always says something: the kind and size, or why nothing is shown;
// - the same bytes give the same preview again (nothing read besides them changes it).
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "inspect/PicturePreview.h"

namespace {

constexpr QSize PreviewBox(240, 180);

void Require(bool ACondition)
{
    if (!ACondition)
        std::abort();
}

// As the inspector reads it, within the budget every preview shares.
TPreview Preview(std::string_view ABytes)
{
    const TPreviewBudget::TRead share(TPreviewBudget::Shared());
    return PreviewPicture(ABytes, PreviewBox, share.Allowance());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*AArgc, *AArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    const std::string_view bytes(reinterpret_cast<const char*>(AData), ASize);
    const TPreview preview = Preview(bytes);
    Require(preview.Image.width() <= PreviewBox.width() && preview.Image.height() <= PreviewBox.height());
    Require(!preview.Caption.empty());
    if (preview.Image.isNull())
        return 0;
    const TPreview again = Preview(bytes);
    Require(again.Caption == preview.Caption && again.Image.size() == preview.Image.size());
    return 0;
}
