#pragma once
// Metafiles: enhanced metafiles, and Windows metafiles with the 22-byte placeable header that
// gives their size. Their structure is checked on loading, the records are kept as they are and
// played whenever the picture is drawn.
#include "picture/Graphic.h"
#include "picture/PlayWork.h"

class TMetafile : public TGraphic {
public:
    static bool CanLoadFromStream(TStream& AStream);
    static const TGraphicClass Class;

    void LoadFromStream(TStream& AStream) override;
    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    bool Enhanced() const { return FEnhanced; }
    QString KindName() const override;
    // Plays the records: the frame or bounding box fills the picture's own size at ATopLeft.
    void Draw(QPainter& APainter, QPoint ATopLeft) override;
    // What the last play spent of its bounds.
    const TPlayWork& LastPlayWork() const { return FLastPlayWork; }

private:
    bool FEnhanced = false;
    int FWidth = 0;
    int FHeight = 0;
    TPlayWork FLastPlayWork;
};
