#include "shrink/PngDeflate.h"

#include <zlib.h>
#include <zopfli/zopfli.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {

constexpr int BestLevel = 9, WindowBits = 15, DefaultMemory = 8, MostMemory = 9;
// zopfli's time on this machine, in nanoseconds a byte of filtered rows for each of its iterations
// and once besides; measured by bench/ShrinkBench on pictures of every kind, the slowest kept.
constexpr double ZopfliNanosecondsPerByteIteration = 400, ZopfliNanosecondsPerByte = 1500;
constexpr int MostIterations = 15, FewestIterations = 1;

std::string ZlibDeflated(std::string_view AData, int AMemory, int AStrategy)
{
    z_stream stream {};
    if (deflateInit2(&stream, BestLevel, Z_DEFLATED, WindowBits, AMemory, AStrategy) != Z_OK)
        return {};
    std::string out(deflateBound(&stream, static_cast<uLong>(AData.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AData.data()));
    stream.avail_in = static_cast<uInt>(AData.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const bool ended = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    out.resize(ended ? stream.total_out : 0);
    deflateEnd(&stream);
    return out;
}

std::string ZopfliDeflated(std::string_view AData, int AIterations)
{
    ZopfliOptions options;
    ZopfliInitOptions(&options);
    options.numiterations = AIterations;
    unsigned char* out = nullptr;
    size_t size = 0;
    ZopfliCompress(&options, ZOPFLI_FORMAT_ZLIB, reinterpret_cast<const unsigned char*>(AData.data()), AData.size(), &out, &size);
    std::string deflated(reinterpret_cast<const char*>(out), size);
    free(out); // zopfli's own allocation
    return deflated;
}

// The most iterations of zopfli that AData's estimated time allows before the deadline; none where even one does not.
int IterationsAllowed(std::string_view AData, const TShrinkWork& AWork)
{
    const double left = std::chrono::duration<double, std::nano>(AWork.Deadline - std::chrono::steady_clock::now()).count();
    const double bytes = double(AData.size());
    const double iterations = (left - bytes * ZopfliNanosecondsPerByte) / (bytes * ZopfliNanosecondsPerByteIteration);
    return iterations < FewestIterations ? 0 : std::min(MostIterations, static_cast<int>(iterations));
}

void KeepSmaller(std::string& ABest, std::string ACandidate)
{
    if (!ACandidate.empty() && (ABest.empty() || ACandidate.size() < ABest.size()))
        ABest = std::move(ACandidate);
}

} // namespace

std::string QuickDeflated(std::string_view AData)
{
    return ZlibDeflated(AData, DefaultMemory, Z_DEFAULT_STRATEGY);
}

std::string BestDeflated(std::string_view AData, std::string AQuick, const TShrinkWork& AWork, bool AZopfliAllowed)
{
    std::string best = std::move(AQuick);
    const int iterations = AZopfliAllowed ? IterationsAllowed(AData, AWork) : 0;
    if (iterations > 0) {
        KeepSmaller(best, ZopfliDeflated(AData, iterations));
        return best;
    }
    for (auto [memory, strategy] : {std::pair {DefaultMemory, Z_FILTERED}, std::pair {MostMemory, Z_DEFAULT_STRATEGY}, std::pair {MostMemory, Z_FILTERED}}) {
        if (AWork.Cancelled())
            return {};
        if (AWork.OutOfTime())
            break;
        KeepSmaller(best, ZlibDeflated(AData, memory, strategy));
    }
    return best;
}
