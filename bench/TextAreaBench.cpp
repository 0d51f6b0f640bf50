// The picture-file-to-text command on a 10 MB file, from the call until the text is painted, with
// our text area and with Qt's stock one, beside its floor (the file read and encoded alone), and a
// key pressed right after it; then selecting, copying, scrolling and typing on that text;
// the text-to-file and picture commands on such texts; pasting 10 MB, and 50 MB of line feeds,
// beside the paste's floor (the document's characters copied into a document).
// Runs offscreen; the file dialog is answered by a stub.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

#include "JpegFiles.h"
#include "coding/MimeEncoder.h"
#include "coding/SimdLevel.h"
#include "commands/PictureFileToText.h"
#include "commands/TextToFile.h"
#include "commands/TextToPicture.h"
#include "platform/FileStream.h"
#include "platform/MemoryStream.h"
#include "platform/RecordingShell.h"
#include "ui/ImageView.h"
#include "ui/MainViewAdapters.h"
#include "ui/QtString.h"
#include "ui/TextArea.h"
#include "ui/Unit1.h"

namespace {

namespace fs = std::filesystem;

const fs::path& RandomFile()
{
    static const fs::path path = [] {
        const fs::path file = fs::temp_directory_path() / ("tessaly-bench-" + std::to_string(::getpid()) + ".bin");
        std::vector<char> bytes(10 << 20);
        std::mt19937_64 random(10);
        for (char& b : bytes)
            b = static_cast<char>(random());
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }();
    return path;
}

class TStubDialog : public TPictureDialog {
public:
    bool Execute() override { return true; }
    String FileName() const override { return Utf8ToString(RandomFile().string()); }
};

// The window's view of the commands, with the dialog stubbed and Memo1's lines chosen by the run.
class TBenchView : public TMainView {
public:
    explicit TBenchView(TMemoLines& ALines, TMemo* AMemo = nullptr, TPicture* APicture = nullptr)
        : FLines(ALines)
        , FMemo(AMemo)
        , FShownPicture(APicture ? *APicture : FPicture)
    {
    }
    TComponent& Owner() override { return FOwner; }
    TPictureDialog& OpenPictureDialog1() override { return FDialog; }
    TMemoLines& Memo1Lines() override { return FLines; }
    std::u16string_view Memo1Text() override { return FMemo ? std::u16string_view(FMemo->Document().Text()) : std::u16string_view(); }
    String ProgramFolder() override { return Utf8ToString(fs::temp_directory_path().string()); }
    String ProgramId() override { return u"VANTOREL"; }
    String VersionText() override { return u"1.02.20200605"; }
    TShell& Shell() override { return FShell; }
    TPicture& Image1Picture() override { return FShownPicture; }
    void ShowMessage(const String&) override {}

private:
    TMemoLines& FLines;
    TMemo* FMemo;
    TComponent FOwner {nullptr};
    TStubDialog FDialog;
    TRecordingShell FShell;
    TPicture FPicture;
    TPicture& FShownPicture;
};

// Qt's stock text widget behind the same lines, for comparison.
class TPlainTextLines : public TMemoLines {
public:
    explicit TPlainTextLines(QPlainTextEdit& AEdit) : FEdit(AEdit) {}
    void Clear() override { FEdit.clear(); }
    void Add(const String& AText) override
    {
        QTextCursor cursor(FEdit.document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(ToQString(AText) + u'\n');
    }
    void BeginUpdate() override { FEdit.setUpdatesEnabled(false); }
    void EndUpdate() override { FEdit.setUpdatesEnabled(true); }

private:
    QPlainTextEdit& FEdit;
};

TShell& Shell()
{
    static TRecordingShell shell;
    return shell;
}

// The real window, shown offscreen, with the text already in Memo1 for the editing benchmarks.
TForm1& Form()
{
    static TForm1* form = [] {
        auto* created = new TForm1(Shell());
        created->show();
        if (!QTest::qWaitForWindowExposed(created))
            qFatal("the window was never shown");
        TMemoLinesAdapter lines(*created->Memo1);
        TBenchView view(lines);
        PictureFileToText(view);
        return created;
    }();
    return *form;
}

void PaintNow(QWidget* AViewport)
{
    AViewport->repaint();
}

// The command's floor: the file read, encoded and widened into the document's characters, and
// nothing else.
void PictureFileToTextFloor(benchmark::State& AState)
{
    TComponent owner {nullptr};
    TIdEncoderMIME encoder(&owner);
    size_t characters = 0;
    for (auto _ : AState) {
        TFileStream file(Utf8ToString(RandomFile().string()), TFileMode::fmOpenRead);
        String text = encoder.Encode(file, -1);
        characters = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    AState.counters["characters"] = static_cast<double>(characters);
}

void PictureFileToTextOurTextArea(benchmark::State& AState)
{
    TMemo* memo = Form().Memo1;
    TMemoLinesAdapter lines(*memo);
    TBenchView view(lines);
    for (auto _ : AState) {
        PictureFileToText(view);
        PaintNow(memo->viewport());
    }
    AState.counters["rows"] = static_cast<double>(memo->Rows().RowCount());
    AState.counters["characters"] = static_cast<double>(memo->Text().size());
}

// A key pressed right after the command, while the rest of the rows are still to be wrapped: from
// the press until it is painted.
void KeyPressRightAfterTheCommand(benchmark::State& AState)
{
    TMemo* memo = Form().Memo1;
    TMemoLinesAdapter lines(*memo);
    TBenchView view(lines);
    for (auto _ : AState) {
        AState.PauseTiming();
        PictureFileToText(view);
        PaintNow(memo->viewport());
        AState.ResumeTiming();
        QApplication::postEvent(memo, new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier));
        QApplication::processEvents();
        PaintNow(memo->viewport());
    }
    AState.counters["wrapped"] = memo->Rows().Wrapped() ? 1 : 0;
}

void PictureFileToTextStockTextArea(benchmark::State& AState)
{
    QWidget window;
    window.resize(541, 504);
    auto* edit = new QPlainTextEdit(&window);
    edit->setGeometry(2, 15, 529, 178);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qFatal("the window was never shown");
    TPlainTextLines lines(*edit);
    TBenchView view(lines);
    for (auto _ : AState) {
        PictureFileToText(view);
        PaintNow(edit->viewport());
    }
}

void SelectAllAndCopy(benchmark::State& AState)
{
    TMemo* memo = Form().Memo1;
    for (auto _ : AState) {
        QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
        PaintNow(memo->viewport());
    }
}

void ScrollToTheEndAndPaint(benchmark::State& AState)
{
    TMemo* memo = Form().Memo1;
    for (auto _ : AState) {
        AState.PauseTiming();
        memo->verticalScrollBar()->setValue(0);
        PaintNow(memo->viewport());
        AState.ResumeTiming();
        memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
        PaintNow(memo->viewport());
    }
}

void TypeInTheMiddleAndPaint(benchmark::State& AState)
{
    TMemo* memo = Form().Memo1;
    const int64_t middle = static_cast<int64_t>(memo->Text().size()) / 2;
    for (auto _ : AState) {
        memo->SetSelection(middle, middle);
        QTest::keyClick(memo, Qt::Key_X);
        PaintNow(memo->viewport());
    }
}

// The text-to-file command on the Base64 text of the 10 MB file, temp.png in the temporary folder.
void TextToFileOnThatText(benchmark::State& AState)
{
    TMemo* memo = Form().Memo1;
    TMemoLinesAdapter lines(*memo);
    TBenchView view(lines, memo);
    TBenchView fresh(lines);
    PictureFileToText(fresh);
    for (auto _ : AState)
        TextToFile(view);
    std::error_code ignored;
    fs::remove(fs::temp_directory_path() / "temp.png", ignored);
}

// A 24-megapixel baseline photograph-like JPEG (6000 x 4000), made once.
const TFile& LargeJpeg()
{
    static const TFile file = [] {
        TJpegSettings settings;
        settings.Width = 6000;
        settings.Height = 4000;
        settings.Quality = 92;
        std::mt19937 random(24);
        std::vector<unsigned char> noise(1 << 16);
        for (unsigned char& n : noise)
            n = static_cast<unsigned char>(random() % 48);
        settings.Sample = [&noise](int ARow, int AIndex) {
            const int x = AIndex / 3, channel = AIndex % 3;
            const double wave = 60 * std::sin(x * 0.013 + channel) + 50 * std::cos(ARow * 0.009 - channel);
            return static_cast<unsigned char>(std::clamp(100 + wave + noise[(AIndex * 31 + ARow * 977) & 0xFFFF], 0.0, 255.0));
        };
        return LibraryJpeg(settings);
    }();
    return file;
}

// The picture command on the Base64 text of that JPEG, from the call until Image1 is painted.
void TextToPictureOnALargeJpeg(benchmark::State& AState)
{
    TForm1& form = Form();
    TMemo* memo = form.Memo1;
    TMemoryStream jpeg;
    jpeg.WriteBuffer(LargeJpeg().data(), static_cast<int64_t>(LargeJpeg().size()));
    jpeg.SetPosition(0);
    TIdEncoderMIME encoder(nullptr);
    memo->Lines().Clear();
    memo->Lines().Add(encoder.Encode(jpeg));
    TMemoLinesAdapter lines(*memo);
    TBenchView view(lines, memo, &form.Image1->Picture());
    for (auto _ : AState) {
        TextToPicture(view);
        form.Image1->repaint();
    }
    AState.counters["bytes"] = static_cast<double>(LargeJpeg().size());
    std::error_code ignored;
    fs::remove(fs::temp_directory_path() / "temp.png", ignored);
}

// libjpeg-turbo decoding the whole of that JPEG into 32-bit pixels, as a reference.
void LibraryDecodesTheWholeJpeg(benchmark::State& AState)
{
    std::vector<unsigned char> pixels(6000 * 4000 * 4);
    for (auto _ : AState) {
        jpeg_decompress_struct info {};
        jpeg_error_mgr errors {};
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, LargeJpeg().data(), static_cast<unsigned long>(LargeJpeg().size()));
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_EXT_BGRA;
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = pixels.data() + size_t(info.output_scanline) * info.output_width * 4;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.data());
    }
}

// Texts on the clipboard: 10 MB of Base64 characters, and 50 MB of line feeds, each of which the
// paste makes a CR LF.
QString PastedBase64()
{
    QString text(10 << 20, u'A');
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QLatin1Char(MimeAlphabet[(i * 7919) % 64]);
    return text;
}

QString PastedLineFeeds()
{
    return QString(50 << 20, u'\n');
}

// The paste's floor: the characters the document ends up with, the clipboard's with each line feed
// a CR LF, copied into a document, and nothing else.
void PasteFloor(benchmark::State& AState, const QString& AText)
{
    const String characters = TTextDocument::WithCrLf(FromQString(AText));
    for (auto _ : AState) {
        TTextDocument document;
        document.Replace(0, 0, characters, TEditKind::Lines);
        benchmark::DoNotOptimize(document.Text().data());
    }
    AState.counters["characters"] = static_cast<double>(characters.size());
}

// Ctrl+V in Memo1, emptied before, from the key until the text is painted.
void PasteIntoMemo1(benchmark::State& AState, const QString& AText)
{
    TMemo* memo = Form().Memo1;
    QGuiApplication::clipboard()->setText(AText);
    for (auto _ : AState) {
        AState.PauseTiming();
        memo->Lines().Clear();
        PaintNow(memo->viewport());
        AState.ResumeTiming();
        QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        PaintNow(memo->viewport());
    }
    AState.counters["characters"] = static_cast<double>(memo->Document().Size());
    memo->Lines().Clear();
}

void RegisterPastes()
{
    for (const auto& paste : {std::pair("TenMegabytes", PastedBase64()), std::pair("FiftyMegabytesOfLineFeeds", PastedLineFeeds())}) {
        const std::string name = paste.first;
        const auto& text = paste.second;
        benchmark::RegisterBenchmark(("PasteFloor/" + name).c_str(), [text](benchmark::State& AState) { PasteFloor(AState, text); })
            ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);
        benchmark::RegisterBenchmark(("PasteIntoMemo1/" + name).c_str(), [text](benchmark::State& AState) { PasteIntoMemo1(AState, text); })
            ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);
    }
}

// The two commands with the coders' portable code and with the best vector level.
void AtLevels(const char* AName, void (*ABody)(benchmark::State&))
{
    for (const TSimdLevel level : {TSimdLevel::Portable, AvailableSimdLevels().back()}) {
        benchmark::RegisterBenchmark((std::string(AName) + "/" + SimdLevelName(level)).c_str(), [level, ABody](benchmark::State& AState) {
            SetSimdLevel(level);
            ABody(AState);
        })->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);
    }
}

} // namespace

BENCHMARK(TextToPictureOnALargeJpeg)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);
BENCHMARK(LibraryDecodesTheWholeJpeg)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);
BENCHMARK(KeyPressRightAfterTheCommand)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);
BENCHMARK(PictureFileToTextStockTextArea)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(SelectAllAndCopy)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);
BENCHMARK(ScrollToTheEndAndPaint)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);
BENCHMARK(TypeInTheMiddleAndPaint)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // a display given by the caller is used
    QApplication application(argc, argv);
    AtLevels("PictureFileToTextFloor", PictureFileToTextFloor);
    AtLevels("PictureFileToTextOurTextArea", PictureFileToTextOurTextArea);
    AtLevels("TextToFileOnThatText", TextToFileOnThatText);
    RegisterPastes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove(RandomFile(), ignored);
    return 0;
}
