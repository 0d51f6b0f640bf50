#pragma once
// One picture of some kind: loaded from a stream, saved in its own encoding, drawn at its own size.
#include <QImage>
#include <memory>

#include "picture/Bytes.h"
#include "platform/Exception.h"
#include "platform/Stream.h"

class QPainter;

// A picture's data that its kind cannot read, or data of no known kind.
class EInvalidGraphic : public Exception {
    using Exception::Exception;
};

class TGraphic {
public:
    virtual ~TGraphic() = default;

    // Reads the picture from the stream's position to its end; fails with the kind's message.
    virtual void LoadFromStream(TStream& AStream) = 0;
    // Writes the picture's own encoding: the bytes the last load that succeeded kept.
    void SaveToStream(TStream& AStream) const;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Draws the picture at its own size with its top left corner at ATopLeft.
    virtual void Draw(QPainter& APainter, QPoint ATopLeft) = 0;
    // What kind of picture this is, in words, for assistive tools.
    virtual QString KindName() const = 0;

protected:
    // Keeps the bytes of a load that succeeded, for saving.
    void KeepData(TBytes AData) { FData = std::move(AData); }
    const TBytes& Data() const { return FData; }

private:
    TBytes FData;
};

// A picture kind: its test of a stream's first bytes, and how to make an empty picture of it.
struct TGraphicClass {
    bool (*CanLoadFromStream)(TStream& AStream);
    std::unique_ptr<TGraphic> (*Create)();
};
