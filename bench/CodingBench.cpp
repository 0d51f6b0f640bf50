// Base64 coders beside memcpy of the same size, in one run: bytes per second of input (of text,
// for the decoders).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <unistd.h>
#include <string>
#include <string_view>
#include <vector>

#include "coding/Base64Encoding.h"
#include "coding/MimeDecoder.h"
#include "coding/MimeEncoder.h"
#include "coding/SimdLevel.h"
#include "platform/MemoryStream.h"

namespace {

std::vector<unsigned char> RandomBytes(size_t ACount)
{
    std::vector<unsigned char> bytes(ACount);
    std::mt19937_64 random(ACount);
    for (size_t i = 0; i < ACount; i += 8) { // 8 bytes a draw: 256 MB are made in a moment
        const uint64_t draw = random();
        std::memcpy(bytes.data() + i, &draw, std::min<size_t>(8, ACount - i));
    }
    return bytes;
}

// Times APass, ABytes a pass, after one untimed pass: the destination's pages are touched before,
// as memcpy's are, so that beyond the cache the first touch of fresh memory is not counted.
template <class TPass>
void Measure(benchmark::State& AState, size_t ABytes, TPass APass)
{
    APass();
    for (auto _ : AState)
        APass();
    AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations()) * static_cast<int64_t>(ABytes));
}

void Memcpy(benchmark::State& AState)
{
    const auto source = RandomBytes(static_cast<size_t>(AState.range(0)));
    std::vector<unsigned char> destination(source.size());
    Measure(AState, source.size(), [&] {
        std::memcpy(destination.data(), source.data(), source.size());
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    });
}

// The stream form: read the source, encode, write the destination.
void EncodeStream(benchmark::State& AState)
{
    const auto bytes = RandomBytes(static_cast<size_t>(AState.range(0)));
    TMemoryStream source;
    source.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    TIdEncoderMIME encoder(nullptr);
    TMemoryStream destination;
    Measure(AState, bytes.size(), [&] {
        source.SetPosition(0);
        destination.SetSize(0); // keeps its memory, as a stream written anew would grow it
        encoder.Encode(source, destination, -1);
        benchmark::DoNotOptimize(destination.Memory());
    });
}

// The text form the program uses, 8-bit mapping to 16-bit characters included.
void EncodeText(benchmark::State& AState)
{
    const auto bytes = RandomBytes(static_cast<size_t>(AState.range(0)));
    TMemoryStream source;
    source.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    TIdEncoderMIME encoder(nullptr);
    Measure(AState, bytes.size(), [&] {
        source.SetPosition(0);
        String text = encoder.Encode(source);
        benchmark::DoNotOptimize(text.data());
    });
}

// Base64 text of random bytes: 10 MB of text, as one line or in lines of 76 characters.
std::string Base64Text(size_t ATextSize, bool ALines)
{
    TMemoryStream source;
    const auto bytes = RandomBytes(ATextSize / 4 * 3);
    source.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    source.SetPosition(0);
    TIdEncoderMIME encoder(nullptr);
    TMemoryStream encoded;
    encoder.Encode(source, encoded, -1);
    const std::string line(reinterpret_cast<const char*>(encoded.Memory()), static_cast<size_t>(encoded.Size()));
    if (!ALines)
        return line;
    std::string text;
    text.reserve(line.size() / 76 * 78 + 78);
    for (size_t i = 0; i < line.size(); i += 76)
        text.append(line, i, 76).append("\r\n");
    return text;
}

// The stream form of the strict decoder, as the text form calls it.
void StrictDecode(benchmark::State& AState)
{
    const std::string text = Base64Text(static_cast<size_t>(AState.range(0)), false);
    TMemoryStream source;
    source.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
    TIdDecoderMIME decoder(nullptr);
    TMemoryStream destination;
    decoder.DecodeBegin(destination);
    Measure(AState, text.size(), [&] {
        source.SetPosition(0);
        destination.SetSize(0); // keeps its memory, as a stream written anew would grow it
        decoder.Decode(source, -1);
        benchmark::DoNotOptimize(destination.Memory());
    });
}

void StreamDecode(benchmark::State& AState, bool ALines)
{
    const std::string text = Base64Text(static_cast<size_t>(AState.range(0)), ALines);
    TMemoryStream source;
    source.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
    TMemoryStream destination;
    Measure(AState, text.size(), [&] {
        source.SetPosition(0);
        destination.SetSize(0); // keeps its memory, as a stream written anew would grow it
        DecodeBase64Stream(source, destination);
        benchmark::DoNotOptimize(destination.Memory());
    });
}

void StreamDecodeOneLine(benchmark::State& AState)
{
    StreamDecode(AState, false);
}

void StreamDecodeLines76(benchmark::State& AState)
{
    StreamDecode(AState, true);
}

// The console's report, keeping each run's rate for the budgets.
class TBudgetReporter : public benchmark::ConsoleReporter {
public:
    TBudgetReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run>& AReport) override
    {
        // With repetitions, their median; else the one run.
        for (const Run& run : AReport)
            if (!run.error_occurred && run.counters.count("bytes_per_second")
                && (run.run_type == Run::RT_Iteration ? run.repetitions <= 1 : run.aggregate_name == "median"))
                FRates[run.run_name.str()] = run.counters.at("bytes_per_second");
        ConsoleReporter::ReportRuns(AReport);
    }

    // Each coder's rate on ABytes at every vector level as a share of memcpy's in this run, beside
    // its budget: the budget holds at the best level a machine has.
    void PrintBudgets(const std::vector<std::string>& ALevels, int64_t ABytes) const
    {
        const std::string size = std::string("/").append(std::to_string(ABytes));
        const auto memcpy = FRates.find("Memcpy" + size);
        if (memcpy == FRates.end())
            return;
        std::printf("\nShares of memcpy's rate on %lld MB (budgets where memory, not the processor, is the limit):\n%-20s",
            static_cast<long long>(ABytes >> 20), "");
        for (const std::string& level : ALevels)
            std::printf(" %12s", level.c_str());
        std::printf("  budget\n");
        for (const auto& [coder, budget] : Budgets) {
            std::printf("  %-18s", coder);
            for (const std::string& level : ALevels) {
                const auto rate = FRates.find(std::string(coder) + "/" + level + size);
                std::printf(" %12.2f", rate == FRates.end() ? 0.0 : rate->second / memcpy->second);
            }
            std::printf("  %.2f\n", budget);
        }
    }

private:
    static constexpr std::pair<const char*, double> Budgets[] = {
        {"EncodeStream", 0.85}, {"StrictDecode", 0.95}, {"StreamDecodeOneLine", 0.6}, {"StreamDecodeLines76", 0.5}};
    std::map<std::string, double> FRates;
};

// "--budget-mb=N" measures the budgets on N MB instead of 10: a machine whose cache holds 10 MB
// three times over is limited by its memory only beyond it.
int64_t TakeBudgetBytes(int& argc, char** argv)
{
    int64_t bytes = 10 << 20;
    constexpr std::string_view Option = "--budget-mb=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with(Option) && std::atoi(argv[i] + Option.size()) > 0)
            bytes = int64_t {std::atoi(argv[i] + Option.size())} << 20;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return bytes;
}

} // namespace

// Each coder at each vector level this machine has, beside memcpy of the same sizes; then the
// shares of memcpy's rate at the best level.
int main(int argc, char** argv)
{
    const int64_t budgetBytes = TakeBudgetBytes(argc, argv);
    constexpr int64_t TextBytes = 10 << 20; // the text form's largest: beyond it fresh memory's page faults are all it measures
    std::vector<int64_t> sizes = {1 << 10, 1 << 20, TextBytes};
    if (budgetBytes != TextBytes)
        sizes.push_back(budgetBytes);
    for (int64_t size : sizes)
        benchmark::RegisterBenchmark("Memcpy", Memcpy)->Arg(size);
    std::vector<std::string> levelNames;
    for (const TSimdLevel level : AvailableSimdLevels()) {
        const std::string name = SimdLevelName(level);
        levelNames.push_back(name);
        auto at = [level](void (*ABody)(benchmark::State&)) {
            return [level, ABody](benchmark::State& AState) {
                SetSimdLevel(level);
                ABody(AState);
            };
        };
        for (int64_t size : sizes) {
            benchmark::RegisterBenchmark(("EncodeStream/" + name).c_str(), at(EncodeStream))->Arg(size);
            if (size <= TextBytes)
                benchmark::RegisterBenchmark(("EncodeText/" + name).c_str(), at(EncodeText))->Arg(size);
        }
        benchmark::RegisterBenchmark(("StrictDecode/" + name).c_str(), at(StrictDecode))->Arg(budgetBytes);
        benchmark::RegisterBenchmark(("StreamDecodeOneLine/" + name).c_str(), at(StreamDecodeOneLine))->Arg(budgetBytes);
        benchmark::RegisterBenchmark(("StreamDecodeLines76/" + name).c_str(), at(StreamDecodeLines76))->Arg(budgetBytes);
    }
    benchmark::Initialize(&argc, argv);
    TBudgetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintBudgets(levelNames, budgetBytes);
    benchmark::Shutdown();
    return 0;
}
