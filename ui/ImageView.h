#pragma once
// The image view: draws its picture centred, at the picture's own size, and tells assistive tools
// what it shows.
#include <QWidget>

#include "picture/Picture.h"

class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* AParent);

    TPicture& Picture() { return FPicture; }
    // "JPEG, 640 × 480 pixels", "Empty bitmap" or "No picture".
    QString Description() const;

protected:
    void paintEvent(QPaintEvent* AEvent) override;

private:
    void PictureChanged();

    TPicture FPicture;
};
