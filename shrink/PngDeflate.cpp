#include "shrink/PngDeflate.h"

#include <zlib.h>
#include <zopfli/zopfli.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {

constexpr int BestLevel = 9, WindowBits = 15, DefaultMemory = 8, MostMemory = 9;
// zopfli's time varies twentyfold with the data (1.7 µs a byte of noisy rows, 40 of some
// repeating ones), so it is measured on a sample first: the first rows, up to a window's worth,
// at one iteration, as many as a quarter of the time left would take at the slowest; more
// iterations cost little besides (5.8 µs a byte at fifteen where one took 2.9).
constexpr size_t MostSampleBytes = size_t(32) << 10, FewestSampleBytes = 1024;
constexpr double SlowestSecondsPerByte = 40e-6, SampleShare = 0.25;
constexpr double IterationCost = 0.15; // of one iteration's time, for each iteration beyond it
constexpr int MostIterations = 15;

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

double SecondsLeft(const TShrinkWork& AWork)
{
    return std::chrono::duration<double>(AWork.Deadline - std::chrono::steady_clock::now()).count();
}

// The most iterations of zopfli that the time a sample of AData took allows before the deadline
// for the whole; none where even one does not. Where the sample is the whole, its result is kept.
int IterationsAllowed(std::string_view AData, const TShrinkWork& AWork, std::string& ASampled)
{
    const double affordable = SecondsLeft(AWork) * SampleShare / SlowestSecondsPerByte;
    if (affordable < double(FewestSampleBytes))
        return 0;
    const std::string_view sample = AData.substr(0, std::min(MostSampleBytes, static_cast<size_t>(affordable)));
    const auto start = std::chrono::steady_clock::now();
    std::string sampled = ZopfliDeflated(sample, 1);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (sample.size() == AData.size())
        ASampled = std::move(sampled);
    const double once = seconds * double(AData.size()) / double(sample.size());
    const double iterations = 1 + (SecondsLeft(AWork) / once - 1) / IterationCost;
    return iterations < 1 ? 0 : std::min(MostIterations, static_cast<int>(iterations));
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
    if (AZopfliAllowed && !AWork.OutOfTime()) {
        std::string sampled;
        const int iterations = IterationsAllowed(AData, AWork, sampled);
        const bool wholeSampled = !sampled.empty();
        KeepSmaller(best, std::move(sampled));
        if (iterations > 1 || (iterations == 1 && !wholeSampled)) {
            KeepSmaller(best, ZopfliDeflated(AData, iterations));
            return best;
        }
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
