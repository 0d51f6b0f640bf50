#pragma once
// The container behind the image view: at most one picture, recognised from a stream's first
// bytes, and saved in its own kind's encoding.
#include <functional>
#include <memory>

#include "picture/Graphic.h"
#include "platform/String.h"

class TPicture {
public:
    // Replaces the picture by one read from the stream's position to its end. An empty rest gives
    // an empty bitmap; bytes of no known kind fail with "Unsupported stream format". After any
    // failure the picture held before stays.
    void LoadFromStream(TStream& AStream);
    // Writes the picture in its own encoding whatever the name says, replacing the file whole;
    // nothing when there is none.
    void SaveToFile(const String& AFileName) const;

    TGraphic* Graphic() const { return FGraphic.get(); }
    // Told whenever the picture is replaced.
    std::function<void()> OnChange;

private:
    std::unique_ptr<TGraphic> FGraphic;
};
