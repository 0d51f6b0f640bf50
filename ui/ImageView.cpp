/*
 * Draws the view's picture once into a cached image sized to the widget and its device pixel
 * ratio, then paints that image on each repaint. A picture change refreshes the accessible
 * description and marks the cache stale, and a resize only marks it stale, so the next paint
 * renders again. Errors while drawing go to OnErrorReport through a queued call, which runs after
 * the paint has returned. An accessibility factory, installed once, presents each TImage as a
 * graphic.
 */
#include "ui/ImageView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <new>

namespace {

// Assistive tools announce the view as the picture it shows.
QAccessibleInterface* ImageViewAccessibility(const QString& AClassName, QObject* AObject)
{
    if (AClassName == QLatin1String("TImage"))
        if (auto* view = qobject_cast<TImage*>(AObject))
            return new QAccessibleWidget(view, QAccessible::Graphic);
    return nullptr;
}

} // namespace

TImage::TImage(QWidget* AParent)
    : QWidget(AParent)
{
    // The function-local static makes the factory install run once however many views are built;
    // the comma expression gives it a value to hold.
    static const bool installed = (QAccessible::installFactory(ImageViewAccessibility), true);
    (void)installed;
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
    FShownCurrent = false;
    update();
}

void TImage::resizeEvent(QResizeEvent*)
{
    FShownCurrent = false;
}

void TImage::Render()
{
    // Marked current before drawing, so a failed draw is not retried on every repaint; the null
    // FShown stays until the next change or resize.
    FShownCurrent = true;
    FShown = QImage();
    TGraphic* graphic = FPicture.Graphic();
    if (!graphic || width() <= 0 || height() <= 0)
        return;
    // A report from inside a paint would open a dialog there: it waits until the paint is over.
    const TErrorReport later = [this](const String& AMessage) {
        QMetaObject::invokeMethod(this, [this, AMessage] {
            if (OnErrorReport)
                OnErrorReport(AMessage);
        }, Qt::QueuedConnection);
    };
    RunGuarded([&] {
        const qreal ratio = devicePixelRatioF();
        // The image is in device pixels: at ratio 2 a 100 × 80 view gets 200 × 160, and
        // setDevicePixelRatio lets the painter work in widget coordinates.
        QImage shown(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        if (shown.isNull())
            throw std::bad_alloc();
        shown.setDevicePixelRatio(ratio);
        shown.fill(Qt::transparent);
        {
            QPainter painter(&shown);
            // Centred by half the spare room: a 200-wide graphic in a 300-wide view starts at 50,
            // and a 400-wide one at -50.
            graphic->Draw(painter, QPoint((width() - graphic->Width()) / 2, (height() - graphic->Height()) / 2));
        }
        FShown = std::move(shown);
    }, later);
}

void TImage::paintEvent(QPaintEvent*)
{
    if (!FShownCurrent)
        Render();
    if (FShown.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), FShown);
}
