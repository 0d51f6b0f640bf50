#include "shrink/Shrink.h"

#include <algorithm>

namespace {

using namespace std::chrono_literals;

constexpr auto IconWork = 200ms, LargeWork = 2000ms;
constexpr size_t IconBytes = size_t(4) << 10, LargeBytes = size_t(1) << 20;

} // namespace

TShrinkWork ShrinkWorkFor(size_t AByteCount, const std::atomic<bool>* ACancel)
{
    const size_t clamped = std::clamp(AByteCount, IconBytes, LargeBytes);
    const auto work = IconWork + (LargeWork - IconWork) * double(clamped - IconBytes) / double(LargeBytes - IconBytes);
    return {std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(work), ACancel};
}
