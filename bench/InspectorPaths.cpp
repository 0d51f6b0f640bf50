/*
 * Builds the hostile benchmark cases for the inspector. Each crafted preview case becomes two
 * cases: one previews the bytes under the shared budget, and one offers them on the clipboard
 * under the media type its file name implies. A very large BMP clipboard case and seven 50 MB
 * texts follow. Each text case builds its text only when Make is called, then Run pastes it into a
 * memo in a shown window and drives TBase64Checker through reading, repair, three copies and a
 * save. TStretches records the longest single stretch during which the window's thread was busy.
 */
#include "InspectorPaths.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTest>
#include <filesystem>
#include <random>

#include "HostilePreviews.h"
#include "ReferenceCoders.h"
#include "inspect/PicturePreview.h"
#include "common/PictureBytes.h"
#include "ui/Base64Checker.h"
#include "ui/ClipboardPicture.h"
#include "ui/TextArea.h"

namespace {

// 50 shifted left by 20 bits is 52,428,800 characters, the size each text case aims at.
constexpr size_t TextCharacters = size_t(50) << 20;
constexpr QSize PreviewBox(240, 180);

std::string RandomBytes(size_t ACount)
{
    // A fixed seed, so every case and every run gets the same bytes and timings compare across
    // runs.
    std::mt19937 random(7);
    std::string bytes(ACount, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random());
    return bytes;
}

// A JPEG's first bytes, then random ones, as ACharacters of Base64.
std::string Payload(size_t ACharacters)
{
    // Standard Base64 turns every three bytes into four characters, so ACharacters / 4 * 3 bytes
    // give ACharacters characters when ACharacters is a multiple of 4. Four of those bytes are the
    // JPEG start, hence the - 4. For example, 1000 characters take 750 bytes, of which 746 are
    // random.
    return ReferenceEncode("\xFF\xD8\xFF\xE0" + RandomBytes(ACharacters / 4 * 3 - 4));
}

std::string Lines(const std::string& AText, size_t AColumns)
{
    std::string lines;
    // Reserves room for the text, a CR LF for each full line, and two more characters for a last
    // partial line.
    lines.reserve(AText.size() + AText.size() / AColumns * 2 + 2);
    for (size_t at = 0; at < AText.size(); at += AColumns)
        lines.append(AText, at, AColumns).append("\r\n");
    return lines;
}

std::string PercentEscaped(const std::string& AText)
{
    std::string escaped;
    escaped.reserve(AText.size() * 2);
    for (const char c : AText)
        escaped += c == '+' ? "%2B" : c == '/' ? "%2F" : std::string(1, c);
    return escaped;
}

std::string Repeated(const std::string& APiece, size_t ACharacters)
{
    std::string text;
    text.reserve(ACharacters + APiece.size());
    // Whole pieces are appended until the length reaches ACharacters, so the text can run over by
    // less than one piece, which the reserve covers. For "ab== " and 52,428,800 characters it is
    // exactly 10,485,760 pieces.
    while (text.size() < ACharacters)
        text += APiece;
    return text;
}

// The window's thread, kept busy as long as AWork takes: the longest stretch, and what it was.
struct TStretches {
    // Milliseconds of the longest single timed stretch so far.
    double Longest = 0;
    // Names the work behind Longest. It points at the caller's string, so that string must outlive
    // this object, as the literals passed here do.
    const char* LongestWork = "";
    void Time(const char* AWork, const std::function<void()>& AWorkDone)
    {
        QElapsedTimer timer;
        timer.start();
        AWorkDone();
        const double taken = timer.nsecsElapsed() / 1e6;
        if (taken > Longest) {
            Longest = taken;
            LongestWork = AWork;
        }
    }
    void RunEventsWhile(const char* AWork, const std::function<bool()>& ABusy)
    {
        // Each pass processes events for up to 50 ms and is timed on its own, so one handler that
        // blocks for longer shows as its own long stretch instead of being spread over the whole
        // wait.
        while (ABusy())
            Time(AWork, [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 50); });
    }
};

// The text pasted into Memo1's part of the window from the clipboard; the inspector on it, every
// finding and picture awaited; its repair, awaited; its three copies and its save.
String ThroughTheWindow(std::string_view AText)
{
    QWidget window;
    auto* memo = new TMemo(&window, TMemo::TWrap::Wrap);
    memo->resize(529, 178);
    window.show();
    // Timings only mean something once the window is on screen; otherwise the case answers with
    // this message.
    if (!QTest::qWaitForWindowExposed(&window))
        return u"the window was not shown";
    // fromLatin1 maps each byte to one character, so these ASCII texts arrive at their full
    // length.
    QGuiApplication::clipboard()->setText(QString::fromLatin1(AText.data(), static_cast<qsizetype>(AText.size())));
    TStretches stretches;
    stretches.Time("the paste", [&] { memo->Paste(); });
    // The clipboard no longer holds the text once the memo has it.
    QGuiApplication::clipboard()->clear();
    TBase64Checker* checker = nullptr;
    // Built and shown inside the timed stretch, so the checker's first work on the memo's text
    // counts toward the longest stretch.
    stretches.Time("the inspector shown", [&] { checker = new TBase64Checker(*memo, &window); checker->show(); });
    // Keeps the event loop turning until Reading() turns false, so findings and pictures can
    // arrive.
    stretches.RunEventsWhile("events while it looks", [&] { return checker->Reading(); });
    const size_t payloads = checker->Payloads().size();
    // Texts without a payload stop here and report 0 payloads. Repair, copies and save run only
    // when something was found.
    if (payloads > 0) {
        stretches.Time("the repair", [&] { checker->Repair(); });
        stretches.RunEventsWhile("events while it looks again", [&] { return checker->Reading(); });
        const std::filesystem::path saved = std::filesystem::temp_directory_path() / "tessaly-hostile-inspector.bin";
        // The save takes its file name from this hook, which answers with the temporary path that
        // is removed below.
        checker->OnChooseFileName = [&](const QString&) { return QString::fromStdString(saved.string()); };
        // Each copy action is called through a member pointer and timed as its own stretch.
        for (void (TBase64Checker::*action)() const : {&TBase64Checker::CopyDataAddress, &TBase64Checker::CopyCss, &TBase64Checker::CopyImg})
            stretches.Time("a copy", [&] { (checker->*action)(); });
        stretches.Time("the save", [&] { checker->SaveAs(); });
        std::filesystem::remove(saved);
    }
    // Milliseconds are cut to a whole number by the int cast; the work that took longest is named
    // beside it.
    const String said = Utf8ToString(std::to_string(payloads) + " payloads, longest on the window's thread "
        + std::to_string(static_cast<int>(stretches.Longest)) + " ms (" + stretches.LongestWork + ")");
    // The checker has the window as its parent but is deleted here first, which takes it out of
    // the window's children before the window is destroyed.
    delete checker;
    return said;
}

const char* OfferedTypeOf(const std::string& AFileName)
{
    // The extension runs from the last dot, dot included. Anything other than .gif, .tif or .png
    // is offered as SVG.
    const std::string extension = AFileName.substr(AFileName.rfind('.'));
    return extension == ".gif" ? "image/gif" : extension == ".tif" ? "image/tiff" : extension == ".png" ? "image/png" : "image/svg+xml";
}

// The bytes offered on the clipboard as the type their name says, checked as a paste checks them.
String FromTheClipboard(const TFile& ABytes, const char* AMediaType)
{
    QMimeData offered;
    // The raw bytes go in under the media type, as another program's clipboard offer would hold
    // them.
    offered.setData(QString::fromLatin1(AMediaType), QByteArray(reinterpret_cast<const char*>(ABytes.data()), static_cast<qsizetype>(ABytes.size())));
    const TClipboardPicture picture = ClipboardPictureBytes(offered);
    // A refusal from reading the clipboard is the answer. Otherwise the picture's Base64 check
    // decides between a character count and its own refusal.
    if (!picture.Refusal.empty())
        return picture.Refusal;
    const TPastedPicture pasted = CheckedPictureBase64(picture);
    return pasted.Refusal.empty() ? Utf8ToString("pasted " + std::to_string(pasted.Base64.size()) + " characters") : pasted.Refusal;
}

std::string_view Bytes(const TFile& AFile)
{
    return std::string_view(reinterpret_cast<const char*>(AFile.data()), AFile.size());
}

} // namespace

std::vector<THostileCase> InspectorCases()
{
    std::vector<THostileCase> cases;
    for (const hostile_preview::TCase& crafted : hostile_preview::Cases()) {
        cases.push_back({std::string("preview of ") + crafted.Name, crafted.Make, [](const TFile& ABytes) {
                             // Holds a read share of the shared preview budget for the call and
                             // passes its allowance to the preview.
                             const TPreviewBudget::TRead share(TPreviewBudget::Shared());
                             return PreviewPicture(Bytes(ABytes), PreviewBox, share.Allowance()).Caption;
                         }});
        cases.push_back({std::string("clipboard ") + crafted.Name, crafted.Make,
            [type = OfferedTypeOf(crafted.FileName)](const TFile& ABytes) { return FromTheClipboard(ABytes, type); }});
    }
    cases.push_back({"clipboard bitmap 5700 x 5700 as image/bmp", [] {
                         // A 5700 by 5700 bitmap, 32,490,000 pixels, is made and encoded in Make,
                         // so only the clipboard path is run by Run.
                         const QByteArray bytes = PictureBytes(Filled(QSize(5700, 5700), Qt::darkCyan), "bmp");
                         return TFile(bytes.begin(), bytes.end());
                     },
        [](const TFile& ABytes) { return FromTheClipboard(ABytes, "image/bmp"); }});
    // Payload lengths are cut so the reshaped text stays near TextCharacters. For example,
    // 52,428,800 / 78 * 76 = 51,084,464 characters make 672,164 lines of 76, which come to
    // 52,428,792 with their CR LFs.
    const std::pair<const char*, std::function<std::string()>> texts[] = {
        {"inspector on a 50 MB data address", [] { return "data:image/jpeg;base64," + Payload(TextCharacters); }},
        {"inspector on 50 MB in 76-column CR LF lines", [] { return Lines(Payload(TextCharacters / 78 * 76), 76); }},
        {"inspector on a 50 MB percent-escaped address", [] { return "data%3Aimage%2Fjpeg%3Bbase64%2C" + PercentEscaped(Payload(TextCharacters / 6 * 5)); }},
        {"inspector on 50 MB of line feeds and a payload", [] { return Repeated("\n", TextCharacters) + Payload(1000); }},
        {"inspector on 50 MB of data: repeated", [] { return Repeated("data:", TextCharacters); }},
        {"inspector on 50 MB of %", [] { return Repeated("%", TextCharacters); }},
        {"inspector on 50 MB of ab== repeated", [] { return Repeated("ab== ", TextCharacters); }},
    };
    for (const auto& [name, make] : texts)
        cases.push_back({name, [make = make] {
                             // The text exists only from the moment Make is called, not while the
                             // list is built.
                             const std::string text = make();
                             return TFile(text.begin(), text.end());
                         },
            [](const TFile& AText) { return ThroughTheWindow(Bytes(AText)); }});
    return cases;
}
