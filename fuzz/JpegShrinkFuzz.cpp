// Any bytes through the JPEG shrinker: the original comes back whole with a reason, or smaller
// bytes that decode to the original's pixels, and shrinking those again keeps them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "picture/JpegImage.h"
#include "shrink/jpeg/JpegShrink.h"

namespace {

void Require(bool ACondition)
{
    if (!ACondition)
        std::abort();
}

QImage Decoded(std::string_view AJpeg)
{
    return DecodeJpeg(reinterpret_cast<const unsigned char*>(AJpeg.data()), AJpeg.size(), [](QSize) { return true; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    using namespace std::chrono_literals;
    const std::string_view data(reinterpret_cast<const char*>(AData), ASize);
    const TJpegShrunk shrunk = ShrinkJpeg(data, std::chrono::steady_clock::now() + 2s);
    if (shrunk.KeptBecause) {
        Require(shrunk.Bytes == data && shrunk.Removed.empty());
        return 0;
    }
    Require(shrunk.Bytes.size() < ASize);
    Require(Decoded(shrunk.Bytes) == Decoded(data));
    Require(ShrinkJpeg(shrunk.Bytes, std::chrono::steady_clock::now() + 2s).Bytes.size() <= shrunk.Bytes.size());
    return 0;
}
