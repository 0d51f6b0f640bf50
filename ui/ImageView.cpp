#include "ui/ImageView.h"

#include <QAccessible>
#include <QPainter>

TImage::TImage(QWidget* AParent)
    : QWidget(AParent)
{
    FPicture.OnChange = [this] { PictureChanged(); };
    setAccessibleDescription(Description());
}

QString TImage::Description() const
{
    const TGraphic* graphic = FPicture.Graphic();
    if (!graphic)
        return QStringLiteral("No picture");
    if (graphic->Width() == 0 || graphic->Height() == 0)
        return QStringLiteral("Empty %1").arg(graphic->KindName());
    QString kind = graphic->KindName();
    kind[0] = kind[0].toUpper();
    return QStringLiteral("%1, %2 × %3 pixels").arg(kind).arg(graphic->Width()).arg(graphic->Height());
}

void TImage::PictureChanged()
{
    setAccessibleDescription(Description());
    update();
}

void TImage::paintEvent(QPaintEvent*)
{
    TGraphic* graphic = FPicture.Graphic();
    if (!graphic)
        return;
    QPainter painter(this);
    graphic->Draw(painter, QPoint((width() - graphic->Width()) / 2, (height() - graphic->Height()) / 2));
}
