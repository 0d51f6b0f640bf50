// The Base64 checker on a 10 MB payload and on a 10 MB style sheet of 1,000 data addresses: from
// the call until its window is shown, and until everything it finds is shown (the scan, the
// bytes, the picture and the gzip cost are worked out away from the window's thread, the longest
// stretch the window's thread was kept busy meanwhile beside), beside the strict decoder on the
// same text. Budget: 200 ms until shown.
// Then the payload analysis alone on 50 MB texts, clean, wrapped, escaped and hostile: finding
// the payloads, their bytes and their repair, with its share of the strict decoder's time on the
// same text in the same run (counter "PerStrict").
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <chrono>
#include <random>

#include "coding/MimeDecoder.h"
#include "inspect/Base64Payloads.h"
#include "platform/MemoryStream.h"
#include "ui/Base64Checker.h"
#include "ui/TextArea.h"

namespace {

constexpr size_t TextBytes = 10 << 20;
constexpr int Addresses = 1000;

std::string RandomBytes(size_t ACount, unsigned ASeed)
{
    std::mt19937 random(ASeed);
    std::string bytes(ACount, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random());
    return bytes;
}

String Base64(const std::string& ABytes)
{
    static const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    String text;
    text.reserve((ABytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i + 2 < ABytes.size(); i += 3) {
        const unsigned v = static_cast<unsigned char>(ABytes[i]) << 16 | static_cast<unsigned char>(ABytes[i + 1]) << 8 | static_cast<unsigned char>(ABytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6)
            text.push_back(static_cast<char16_t>(Alphabet[v >> shift & 63]));
    }
    return text;
}

// A JPEG's first bytes, then random ones: one data address of 10 MB.
const String& OnePayload()
{
    static const String text = u"data:image/jpeg;base64," + Base64("\xFF\xD8\xFF\xE0" + RandomBytes(TextBytes / 4 * 3 - 4, 1));
    return text;
}

// Rules of a style sheet, each with a picture of about 7.5 KB.
const String& StyleSheet()
{
    static const String text = [] {
        String sheet;
        for (int i = 0; i < Addresses; ++i) {
            sheet += u".icon" + Utf8ToString(std::to_string(i)) + u" { background-image: url(\"data:image/png;base64,";
            sheet += Base64("\x89PNG\r\n\x1A\n" + RandomBytes(TextBytes / Addresses / 4 * 3 - 8 - 60, static_cast<unsigned>(i)));
            sheet += u"\"); }\r\n";
        }
        return sheet;
    }();
    return text;
}

void StrictDecoder(benchmark::State& AState, const String& AText)
{
    for (auto _ : AState) {
        TMemoryStream bytes;
        TIdDecoderMIME::DecodeStream(AText, bytes);
        benchmark::DoNotOptimize(bytes.Memory());
    }
    AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations() * AText.size()));
}

// Memo1's part of the window, holding AText.
struct TMemoWindow {
    explicit TMemoWindow(const String& AText)
    {
        Memo = new TMemo(&Window, TMemo::TWrap::Wrap);
        Memo->resize(529, 178);
        Memo->Lines().Add(String(AText));
        Window.show();
    }
    QWidget Window;
    TMemo* Memo;
};

size_t PayloadsIn(const String& AText)
{
    return &AText == &StyleSheet() ? size_t(Addresses) : 1u;
}

// Runs the window's events until the checker has shown everything; the longest run of them, in ms.
double FinishedWithin(TBase64Checker& AChecker)
{
    qint64 longest = 0;
    QElapsedTimer stretch;
    while (AChecker.Reading()) {
        stretch.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        longest = std::max(longest, stretch.nsecsElapsed());
    }
    return longest / 1e6;
}

void CheckerShown(benchmark::State& AState, const String& AText)
{
    TMemoWindow window(AText);
    if (!QTest::qWaitForWindowExposed(&window.Window))
        AState.SkipWithError("the window was not shown");
    for (auto _ : AState) {
        auto* checker = new TBase64Checker(*window.Memo, &window.Window);
        checker->show();
        if (!QTest::qWaitForWindowExposed(checker))
            AState.SkipWithError("the checker was not shown");
        AState.PauseTiming();
        FinishedWithin(*checker);
        if (checker->Payloads().size() != PayloadsIn(AText))
            AState.SkipWithError("payloads missed");
        delete checker;
        AState.ResumeTiming();
    }
}

void CheckerFinished(benchmark::State& AState, const String& AText)
{
    TMemoWindow window(AText);
    if (!QTest::qWaitForWindowExposed(&window.Window))
        AState.SkipWithError("the window was not shown");
    double longest = 0;
    for (auto _ : AState) {
        QElapsedTimer construction;
        construction.start();
        auto* checker = new TBase64Checker(*window.Memo, &window.Window);
        checker->show();
        longest = std::max(longest, construction.nsecsElapsed() / 1e6);
        longest = std::max(longest, FinishedWithin(*checker));
        AState.PauseTiming();
        if (checker->Payloads().size() != PayloadsIn(AText))
            AState.SkipWithError("payloads missed");
        delete checker;
        AState.ResumeTiming();
    }
    AState.counters["longest_on_window_thread_ms"] = longest;
}

constexpr size_t LargeText = 50 << 20;

String Repeated(std::u16string_view APiece)
{
    String text;
    text.reserve(LargeText + APiece.size());
    while (text.size() < LargeText)
        text += APiece;
    return text;
}

String EveryColumns(const String& AText, size_t AColumns, std::u16string_view ABreak)
{
    String text;
    text.reserve(AText.size() + AText.size() / AColumns * ABreak.size() + ABreak.size());
    for (size_t at = 0; at < AText.size(); at += AColumns)
        (text += AText.substr(at, AColumns)) += ABreak;
    return text;
}

String Replaced(const String& AText, char16_t AFrom, std::u16string_view ATo)
{
    String text;
    text.reserve(AText.size() + AText.size() / 16 * ATo.size());
    for (const char16_t c : AText)
        c == AFrom ? text += ATo : text += c;
    return text;
}

const String& CleanPayload()
{
    static const String text = Base64("\xFF\xD8\xFF\xE0" + RandomBytes(LargeText / 4 * 3 - 4, 2));
    return text;
}

const String& LargeCase(int ACase)
{
    static const String texts[] = {
        CleanPayload(),
        EveryColumns(CleanPayload().substr(0, LargeText / 78 * 76), 76, u"\r\n"),
        Replaced(Replaced(CleanPayload().substr(0, LargeText * 10 / 11), u'+', u"%2B"), u'/', u"%2F"),
        u"{\"picture\": \"" + Replaced(EveryColumns(CleanPayload().substr(0, LargeText * 10 / 11), 76, u"\\n"), u'/', u"\\/") + u"\"}",
        Repeated(u"\n"),
        Repeated(u"data:"),
        Repeated(u"%"),
    };
    return texts[ACase];
}

double Seconds(std::chrono::steady_clock::duration ADuration)
{
    return std::chrono::duration<double>(ADuration).count();
}

// FindPayloads, then each payload's bytes and its repair from them, as the inspector reads and
// repairs them; beside the strict decoder over the same text, timed in the same iteration.
void PayloadAnalysis(benchmark::State& AState)
{
    const String& text = LargeCase(static_cast<int>(AState.range(0)));
    double strict = 0;
    double analysis = 0;
    for (auto _ : AState) {
        const auto start = std::chrono::steady_clock::now();
        const std::vector<TPayload> payloads = FindPayloads(text);
        int64_t bytes = 0;
        for (const TPayload& payload : payloads) {
            const std::string decoded = PayloadBytes(text, payload);
            bytes += static_cast<int64_t>(decoded.size());
            benchmark::DoNotOptimize(RepairedText(decoded).data());
        }
        const auto middle = std::chrono::steady_clock::now();
        TMemoryStream decoded;
        TIdDecoderMIME::DecodeStream(text, decoded);
        benchmark::DoNotOptimize(decoded.Memory());
        const auto end = std::chrono::steady_clock::now();
        analysis += Seconds(middle - start);
        strict += Seconds(end - middle);
        AState.SetIterationTime(Seconds(middle - start));
        AState.counters["Payloads"] = static_cast<double>(payloads.size());
        AState.counters["Bytes"] = static_cast<double>(bytes);
    }
    AState.counters["PerStrict"] = analysis / strict;
}

void StrictDecoderOnThePayload(benchmark::State& AState) { StrictDecoder(AState, OnePayload()); }
void CheckerShownOnThePayload(benchmark::State& AState) { CheckerShown(AState, OnePayload()); }
void CheckerFinishedOnThePayload(benchmark::State& AState) { CheckerFinished(AState, OnePayload()); }
void StrictDecoderOnTheStyleSheet(benchmark::State& AState) { StrictDecoder(AState, StyleSheet()); }
void CheckerShownOnTheStyleSheet(benchmark::State& AState) { CheckerShown(AState, StyleSheet()); }
void CheckerFinishedOnTheStyleSheet(benchmark::State& AState) { CheckerFinished(AState, StyleSheet()); }

} // namespace

BENCHMARK(StrictDecoderOnThePayload)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(CheckerShownOnThePayload)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(CheckerFinishedOnThePayload)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(StrictDecoderOnTheStyleSheet)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(CheckerShownOnTheStyleSheet)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(CheckerFinishedOnTheStyleSheet)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
// 0 one clean payload, 1 wrapped at 76 with CR LF, 2 percent-escaped, 3 a JSON string with
// escapes, 4 line feeds, 5 "data:" repeated, 6 "%" repeated: 50 MB each.
BENCHMARK(PayloadAnalysis)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
