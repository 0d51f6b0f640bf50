#pragma once
// Metafiles: enhanced metafiles, and Windows metafiles with the 22-byte placeable header that
// gives their size. Their structure is checked on loading, the records are kept as they are and
// played whenever the picture is drawn.
#include <variant>

#include "picture/metafile/emf/EnhancedMetafile.h"
#include "picture/Graphic.h"
#include "picture/metafile/wmf/PlaceableMetafile.h"
#include "picture/metafile/PlayWork.h"

class TMetafile : public TGraphic {
public:
    static bool CanLoadFromStream(TStream& AStream);
    static const TGraphicClass Class;

    void LoadFromStream(TStream& AStream) override;
    int Width() const override { return Size().width(); }
    int Height() const override { return Size().height(); }
    bool Enhanced() const { return std::holds_alternative<TEmfHeader>(FHeader); }
    QString KindName() const override;
    // Plays the records: the frame or bounding box fills the picture's own size at ATopLeft.
    void Draw(QPainter& APainter, QPoint ATopLeft) override;
    // What the last play spent of its bounds.
    const TPlayWork& LastPlayWork() const { return FLastPlayWork; }

private:
    QSize Size() const;

    // Of the last load that succeeded, decided once.
    std::variant<TWmfHeader, TEmfHeader> FHeader;
    TPlayWork FLastPlayWork;
};
