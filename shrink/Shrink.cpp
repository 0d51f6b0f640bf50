/*
 * Sets how long a shrink may take and sends a picture to the shrinker of its kind. ShrinkWorkFor
 * turns a byte count into a deadline from now; ShrinkPicture reads the kind from the first bytes
 * and calls the PNG or JPEG shrinker, adapting the JPEG result and stop test to TShrunk.
 */
#include "shrink/Shrink.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "picture/PictureKind.h"
#include "shrink/jpeg/JpegShrink.h"
#include "translations/Translated.h"

namespace {

using namespace std::chrono_literals;

constexpr auto IconWork = 200ms, LargeWork = 2000ms;
constexpr size_t IconBytes = size_t(4) << 10, LargeBytes = size_t(1) << 20;

} // namespace

TShrinkWork ShrinkWorkFor(size_t AByteCount, const std::atomic<bool>* ACancel)
{
    // Growing by the same factor each time the size doubles: a picture of tens of kilobytes is
    // still small, but far more than an icon.
    const double share = std::log(double(std::clamp(AByteCount, IconBytes, LargeBytes)) / IconBytes) / std::log(double(LargeBytes) / IconBytes);
    const auto work = IconWork * std::pow(double(LargeWork / IconWork), share);
    return {std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(work), ACancel};
}

TShrunk ShrinkPicture(std::string_view ABytes, const TShrinkWork& AWork)
{
    const char* kind = PictureKindOf(ABytes.substr(0, KindSignatureBytes)).Name;
    if (std::strcmp(kind, "PNG") == 0)
        return ShrinkPng(ABytes, AWork);
    if (std::strcmp(kind, "JPEG") == 0) {
        // The JPEG shrinker takes its stop test as a function, here the work's cancel flag.
        TJpegShrunk jpeg = ShrinkJpeg(ABytes, AWork.Deadline, [&AWork] { return AWork.Cancelled(); });
        return {std::move(jpeg.Bytes), std::move(jpeg.Removed), std::move(jpeg.KeptBecause)};
    }
    return {std::string(ABytes), {}, Translated("Shrink", "只压缩 PNG 和 JPEG 图片")};
}
