#pragma once
// The image view: draws its picture centred, at the picture's own size, and tells assistive tools
// what it shows. The picture is drawn once for each picture and size and kept, so that repaints
// (a metafile replays every record when drawn) cost a copy.
#include <QImage>
#include <QWidget>

#include "picture/Picture.h"
#include "ui/ErrorReport.h"

class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* AParent);

    TPicture& Picture() { return FPicture; }
    // "JPEG, 640 × 480 pixels", "Empty bitmap" or "No picture".
    QString Description() const;
    // Where an error while drawing goes, after the paint has ended; with none the view shows
    // nothing for that picture.
    TErrorReport OnErrorReport;

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    void PictureChanged();
    // Draws the picture into FShown; an error leaves FShown empty and is reported.
    void Render();

    TPicture FPicture;
    QImage FShown;
    bool FShownCurrent = false; // whether FShown is the picture as it is now, at this size
};
