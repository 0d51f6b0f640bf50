#pragma once
// A look at the picture a payload holds: every kind the picture container reads, and the web's
// kinds it refuses (PNG, GIF, WebP, SVG) through the bounded readers, drawn to fit a box.
#include <QImage>
#include <QSize>
#include <cstdint>
#include <mutex>
#include <string_view>

#include "picture/QtReader.h"
#include "platform/String.h"

struct TPreview {
    QImage Image;    // null when there is nothing to show
    String Caption;  // "PNG 227 × 149", or why nothing is shown
};

// The raster readers read only what AAllowed grants.
TPreview PreviewPicture(std::string_view ABytes, QSize ABox, const TReadAllowance& AAllowed);

// What the pictures being read for previews may take together, the one picture budget: a read
// is granted its pixels while they fit beside those of the reads not yet ended.
class TPreviewBudget {
public:
    // The budget of every picture the program reads to look at it: the inspector's previews and
    // the check of pictures pasted from the clipboard.
    static TPreviewBudget& Shared();
    // The bytes granted to reads not yet ended.
    int64_t InUse() const;

    // One read's share of the budget, given back when the read ends.
    class TRead {
    public:
        explicit TRead(TPreviewBudget& ABudget);
        ~TRead();
        TRead(const TRead&) = delete;
        TRead& operator=(const TRead&) = delete;
        // Grants a picture's pixels (once more for every picture the read asks for).
        const TReadAllowance& Allowance() const { return FAllowance; }

    private:
        TPreviewBudget& FBudget;
        int64_t FGranted = 0;
        TReadAllowance FAllowance;
    };

private:
    mutable std::mutex FLock;
    int64_t FInUse = 0;
};
