#include "shrink/PngDeflate.h"

#include <zlib.h>
#include <zopfli/deflate.h>
#include <zopfli/zopfli.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

constexpr int BestLevel = 9, WindowBits = 15, DefaultMemory = 8, MostMemory = 9;
// zlib's best on flat rows, the slowest it was seen to take (noisy rows 100 ns a byte).
constexpr double ZlibSlowestSecondsPerByte = 240e-9;
// zopfli's time varies twentyfold with the data (1.7 µs a byte of noisy rows, 40 of some
// repeating ones), so it is measured on a sample first, the first rows at one iteration, up to
// as many as half the time left would take at 10 µs a byte, and the whole's time taken as a
// quarter more; more iterations cost little besides (5.8 µs a byte at fifteen where one took 2.9).
constexpr size_t MostSampleBytes = size_t(16) << 10, FewestSampleBytes = size_t(1) << 10;
constexpr double SampleShare = 0.5, SampleSecondsPerByte = 10e-6, SampleSafety = 1.25;
constexpr double IterationCost = 0.15; // of one iteration's time, for each iteration beyond it
constexpr int MostIterations = 15;
// Large rows are deflated in pieces side by side, each with the rows before it as its window: a
// piece costs a block's code tables (some tens of bytes), so each is at least this long.
constexpr size_t LeastPieceBytes = size_t(128) << 10;
constexpr unsigned MostPieces = 8;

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

unsigned PiecesFor(size_t ABytes)
{
    return std::clamp<unsigned>(static_cast<unsigned>(ABytes / LeastPieceBytes), 1, std::min(MostPieces, std::max(1u, std::thread::hardware_concurrency())));
}

// A deflate stream's bits, least significant first in each byte.
struct TBitStream {
    std::string Bytes;
    size_t Bits = 0;

    void Append(const TBitStream& AOther)
    {
        const unsigned shift = Bits % 8;
        for (size_t i = 0; i < (AOther.Bits + 7) / 8; ++i) {
            const auto byte = static_cast<unsigned char>(AOther.Bytes[i]);
            if (shift == 0) {
                Bytes.push_back(static_cast<char>(byte));
                continue;
            }
            Bytes.back() = static_cast<char>(static_cast<unsigned char>(Bytes.back()) | byte << shift);
            Bytes.push_back(static_cast<char>(byte >> (8 - shift)));
        }
        Bits += AOther.Bits;
        Bytes.resize((Bits + 7) / 8);
    }
};

// The deflate blocks of AData's bytes from AStart to AEnd, the bytes before as their window.
TBitStream ZopfliPiece(std::string_view AData, size_t AStart, size_t AEnd, bool ALast, int AIterations)
{
    ZopfliOptions options;
    ZopfliInitOptions(&options);
    options.numiterations = AIterations;
    unsigned char bitPointer = 0, *out = nullptr;
    size_t size = 0;
    constexpr int DynamicBlocks = 2;
    ZopfliDeflatePart(&options, DynamicBlocks, ALast, reinterpret_cast<const unsigned char*>(AData.data()), AStart, AEnd, &bitPointer, &out, &size);
    TBitStream piece {std::string(reinterpret_cast<const char*>(out), size), size == 0 ? 0 : (size - 1) * 8 + (bitPointer == 0 ? 8 : bitPointer)};
    free(out); // zopfli's own allocation
    return piece;
}

// AData in a zlib stream: its header, the deflate blocks of each piece, the check of the data.
std::string ZopfliDeflated(std::string_view AData, int AIterations)
{
    const unsigned pieces = PiecesFor(AData.size());
    std::vector<TBitStream> deflated(pieces);
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < pieces; ++i)
        threads.emplace_back([&, i] { deflated[i] = ZopfliPiece(AData, AData.size() * i / pieces, AData.size() * (i + 1) / pieces, i + 1 == pieces, AIterations); });
    for (std::thread& thread : threads)
        thread.join();
    TBitStream stream {std::string("\x78\xDA", 2), 16};
    for (const TBitStream& piece : deflated)
        stream.Append(piece);
    const uLong check = adler32_z(1, reinterpret_cast<const Bytef*>(AData.data()), AData.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        stream.Bytes.push_back(static_cast<char>(check >> shift & 0xFF));
    return std::move(stream.Bytes);
}

// The most iterations of zopfli that the time a sample of AData took allows before the deadline
// for the whole; none where even one does not. Where the sample is the whole, its result is kept.
int IterationsAllowed(std::string_view AData, const TShrinkWork& AWork, std::string& ASampled)
{
    const auto affordable = static_cast<size_t>(std::max(0.0, AWork.SecondsLeft() * SampleShare / SampleSecondsPerByte));
    if (affordable < std::min(FewestSampleBytes, AData.size()))
        return 0;
    const std::string_view sample = AData.substr(0, std::min(MostSampleBytes, affordable));
    const auto start = std::chrono::steady_clock::now();
    std::string sampled = ZopfliDeflated(sample, 1);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (sample.size() == AData.size())
        ASampled = std::move(sampled);
    const double once = SampleSafety * seconds * double(AData.size()) / double(sample.size()) / PiecesFor(AData.size());
    const double iterations = 1 + (AWork.SecondsLeft() / once - 1) / IterationCost;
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
            return AWork.Cancelled() ? std::string() : best;
        }
    }
    // Each setting is tried where it fits in the time left, as long as the one before took, or at
    // first as long as zlib's slowest rate says.
    double seconds = double(AData.size()) * ZlibSlowestSecondsPerByte;
    for (auto [memory, strategy] : {std::pair {DefaultMemory, Z_FILTERED}, std::pair {MostMemory, Z_DEFAULT_STRATEGY}, std::pair {MostMemory, Z_FILTERED}}) {
        if (AWork.Cancelled())
            return {};
        if (AWork.SecondsLeft() < seconds)
            break;
        const auto start = std::chrono::steady_clock::now();
        KeepSmaller(best, ZlibDeflated(AData, memory, strategy));
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return best;
}
