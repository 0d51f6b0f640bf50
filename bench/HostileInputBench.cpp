// Crafted pictures of every class of hostile input the readers and players are bounded against,
// each loaded and drawn twice (as a repaint does) into a view-sized canvas; then the inspector's
// paths (InspectorPaths.h). Each in a process of its own so that its peak memory is its own.
// Prints, per input: its size, what came of it, the time and the peak memory. Budgets: 3 s each;
// 700 MB for JPEGs and inputs up to 2 MB, 1.3 GB for any.
#include <QApplication>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <functional>
#include <string>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "EmbeddedFiles.h"
#include "HostileMetafiles.h"
#include "InspectorPaths.h"
#include "JpegFiles.h"
#include "common/PictureBytes.h"

namespace {

TFile Jpeg(int ASide, bool AProgressive)
{
    const QByteArray bytes = PictureBytes(Filled(QSize(ASide, ASide), Qt::darkCyan), "jpeg", AProgressive);
    return TFile(bytes.begin(), bytes.end());
}

// The JPEG with ABytes of comment segments after its start, so that the data is large enough for
// the picture's size to be taken as real.
TFile Padded(TFile AJpeg, size_t ABytes)
{
    constexpr size_t Segment = 65000;
    TFile comments;
    for (size_t done = 0; done < ABytes; done += Segment) {
        PutBytes(comments, {0xFF, 0xFE, (Segment + 2) >> 8, (Segment + 2) & 0xFF});
        comments.resize(comments.size() + Segment, ' ');
    }
    AJpeg.insert(AJpeg.begin() + 2, comments.begin(), comments.end());
    return AJpeg;
}

TFile Rle(int AWidth, int AHeight, size_t ARepeats, std::initializer_list<int> ARecord)
{
    TFile dib;
    PutInfoHeader(dib, AWidth, AHeight, 8, 1, 2);
    PutBytes(dib, {0, 0, 255, 0, 255, 255, 255, 0});
    for (size_t i = 0; i < ARepeats; ++i)
        PutBytes(dib, ARecord);
    PutBytes(dib, {0, 1});
    return BitmapFile(dib);
}

// An uncompressed bitmap ASide pixels square of ABits a pixel, its pixels added in place so that
// making it takes no more memory than the file.
TFile Uncompressed(int ASide, int ABits)
{
    TFile header;
    PutInfoHeader(header, ASide, ASide, ABits);
    TFile file = BitmapFile(header);
    file.resize(file.size() + size_t(ASide * ABits + 31) / 32 * 4 * size_t(ASide), 0x5A);
    const uint32_t size = static_cast<uint32_t>(file.size());
    std::memcpy(file.data() + 2, &size, 4);
    return file;
}

// A PNG file of one colour.
TFile Png(QSize ASize, QImage::Format AFormat = QImage::Format_RGB32)
{
    const QByteArray bytes = PictureBytes(Filled(ASize, Qt::darkCyan, AFormat), "png");
    return TFile(bytes.begin(), bytes.end());
}

// The PNG file with ACount compressed text chunks of AText bytes of text each.
TFile PngWithText(int ACount, size_t AText)
{
    const TFile png = Png(QSize(16, 16));
    std::vector<std::pair<std::string, TFile>> chunks(size_t(ACount), {"zTXt", CompressedText(AText)});
    return WithChunks(QByteArray(reinterpret_cast<const char*>(png.data()), qsizetype(png.size())), chunks);
}

TFile Arithmetic(int AScans)
{
    TJpegSettings settings;
    settings.Progressive = true;
    settings.Arithmetic = true;
    return RepeatedScans(Resized(LibraryJpeg(settings), 4096, 8192), AScans);
}

TFile OneBit(int ASide)
{
    TFile dib;
    PutInfoHeader(dib, ASide, ASide, 1, 0, 2);
    PutBytes(dib, {0, 0, 0, 0, 255, 255, 255, 0});
    dib.resize(dib.size() + size_t(ASide + 31) / 32 * 4 * size_t(ASide), 0x5A);
    return BitmapFile(dib);
}

// The header of an enhanced metafile ASide pixels square.
TFile EnhancedHeader(int ASide = 100)
{
    TFile file;
    PutDWord(file, 1);
    PutDWord(file, 108);
    const int frame = ASide * 2646 / 100;
    for (int v : {0, 0, ASide - 1, ASide - 1, 0, 0, frame, frame, 0x464D4520, 0x10000, 0, 0, 0, 0, 0, 0, 960, 960, 254, 254})
        PutDWord(file, static_cast<uint32_t>(v));
    file.resize(108, 0);
    return file;
}

void PutRecord(TFile& AFile, uint32_t AType, std::initializer_list<int> AValues)
{
    PutDWord(AFile, AType);
    PutDWord(AFile, static_cast<uint32_t>(8 + 4 * AValues.size()));
    for (int v : AValues)
        PutDWord(AFile, static_cast<uint32_t>(v));
}

// An enhanced metafile of ACount stretched run-length bitmaps of ASide x ASide from ARuns runs each.
TFile StretchedBitmaps(int ACount, int ASide, size_t ARuns)
{
    TFile file = EnhancedHeader();
    const TFile bitmap = Rle(ASide, ASide, ARuns, {255, 1});
    const TFile dib(bitmap.begin() + 14, bitmap.end()); // without the file header
    constexpr uint32_t InfoSize = 40 + 8;
    for (int i = 0; i < ACount; ++i) {
        const size_t start = file.size();
        PutDWord(file, 81);
        PutDWord(file, static_cast<uint32_t>(80 + dib.size()));
        for (int v : {0, 0, 99, 99, 0, 0, 0, 0, ASide, ASide, 80, static_cast<int>(InfoSize), 80 + static_cast<int>(InfoSize),
                 static_cast<int>(dib.size() - InfoSize), 0, 0x00CC0020, 100, 100})
            PutDWord(file, static_cast<uint32_t>(v));
        file.insert(file.end(), dib.begin(), dib.end());
        file.resize(start + (file.size() - start + 3) / 4 * 4, 0);
        const uint32_t size = static_cast<uint32_t>(file.size() - start);
        std::memcpy(file.data() + start + 4, &size, 4);
    }
    PutRecord(file, 14, {0, 16, 20});
    return file;
}

// An enhanced metafile 100 pixels square: ACount random excluded rectangles, then a filled one.
TFile ExcludedClips(int ACount)
{
    TFile file = EnhancedHeader();
    auto record = [&](uint32_t AType, std::initializer_list<int> AValues) { PutRecord(file, AType, AValues); };
    std::mt19937 random(3);
    for (int i = 0; i < ACount; ++i) {
        const int x = static_cast<int>(random() % 100), y = static_cast<int>(random() % 100);
        record(29, {x, y, x + static_cast<int>(random() % 7), y + static_cast<int>(random() % 7)});
    }
    record(39, {1, 0, 0xFF, 0});
    record(37, {1});
    record(43, {0, 0, 100, 100});
    record(14, {0, 16, 20});
    return file;
}

// A placeable metafile whose object table is filled, then used by ACycles deletions, creations
// and selections.
TFile FullObjectTable(int ACycles)
{
    TFile file = PlaceableHeader(1440, 1440, 1440);
    for (int v : {1, 9, 0x300, 0, 0, 0, 0, 0, 0})
        PutWord(file, static_cast<unsigned>(v));
    auto record = [&](unsigned AFunction, std::initializer_list<int> AParameters) {
        PutDWord(file, static_cast<uint32_t>(3 + AParameters.size()));
        PutWord(file, AFunction);
        for (int p : AParameters)
            PutWord(file, static_cast<unsigned>(p));
    };
    for (int i = 0; i < 65536; ++i)
        record(0x02FC, {0, 0x00FF, 0, 0});
    for (int i = 0; i < ACycles; ++i) {
        record(0x01F0, {i % 65536});
        record(0x02FC, {0, 0x00FF, 0, 0});
        record(0x012D, {i % 65536});
    }
    record(0x041B, {1440, 1440, 0, 0});
    record(0x0000, {});
    return file;
}

// A placeable metafile of ACount records of one small text each.
TFile ManyTexts(int ACount)
{
    TFile file = PlaceableHeader(1440, 1440, 1440);
    for (int v : {1, 9, 0x300, 0, 0, 0, 0, 0, 0})
        PutWord(file, static_cast<unsigned>(v));
    for (int i = 0; i < ACount; ++i) {
        PutDWord(file, 7);
        PutWord(file, 0x0521);
        for (int v : {1, int('A'), (i * 7) % 1440, (i * 13) % 1440})
            PutWord(file, static_cast<unsigned>(v));
    }
    PutDWord(file, 3);
    PutWord(file, 0);
    return file;
}

// An enhanced metafile of one text of ACount characters, each with its own advance.
TFile LongSpacedText(int ACount)
{
    TFile file = EnhancedHeader();
    const int textAt = 76, dxAt = textAt + 2 * ACount;
    TFile body;
    for (int v : {0, 0, 99, 99, 1, 0, 0, 10, 10, ACount, textAt, 0, 0, 0, 99, 99, dxAt})
        PutDWord(body, static_cast<uint32_t>(v));
    for (int i = 0; i < ACount; ++i)
        PutWord(body, 'A' + i % 26);
    for (int i = 0; i < ACount; ++i)
        PutDWord(body, 1);
    PutDWord(file, 84);
    PutDWord(file, static_cast<uint32_t>(8 + body.size()));
    file.insert(file.end(), body.begin(), body.end());
    PutRecord(file, 14, {0, 16, 20});
    return file;
}

// An enhanced metafile of ACount ellipses and lines far larger than the picture, drawn with a
// dashed geometric pen.
TFile HugeDashedShapes(int ACount)
{
    TFile file = EnhancedHeader();
    PutRecord(file, 38, {1, 0x00010001, 3, 0, 0}); // a dashed geometric pen 3 wide
    PutRecord(file, 37, {1});
    for (int i = 0; i < ACount; ++i) {
        PutRecord(file, 42, {-1000000000, -1000000000, 1000000000, 1000000000 - i});
        PutRecord(file, 27, {-1000000000, i});
        PutRecord(file, 54, {1000000000, 50 + i});
    }
    PutRecord(file, 14, {0, 16, 20});
    return file;
}

// An enhanced metafile ASide pixels square of one polygon of ACount 16-bit points, random ones
// over the whole range or a zigzag over the picture: filled, or AOutlined with a pen 3 wide.
TFile LongPolygon(int ACount, bool ARandom, bool AOutlined, int ASide = 1000)
{
    TFile file = EnhancedHeader(ASide);
    if (AOutlined) {
        PutRecord(file, 38, {2, 0, 3, 0, 0xFF0000});
        PutRecord(file, 37, {2});
        PutRecord(file, 37, {static_cast<int>(0x80000005)}); // the hollow brush
    } else {
        PutRecord(file, 39, {1, 0, 0xFF, 0});
        PutRecord(file, 37, {1});
    }
    PutDWord(file, 86);
    PutDWord(file, static_cast<uint32_t>(8 + 20 + 4 * ACount));
    for (int v : {0, 0, ASide, ASide, ACount})
        PutDWord(file, static_cast<uint32_t>(v));
    std::mt19937 random(5);
    for (int i = 0; i < ACount; ++i) {
        PutWord(file, ARandom ? static_cast<unsigned>(random()) & 0xFFFF : static_cast<unsigned>(i * 7 % ASide));
        PutWord(file, ARandom ? static_cast<unsigned>(random()) & 0xFFFF : static_cast<unsigned>(i % 2 * (ASide - 1)));
    }
    PutRecord(file, 14, {0, 16, 20});
    return file;
}

// An enhanced metafile larger than the view whose clip is made as complex as the view allows by
// AExcludes excluded pixels, and then drawn through AFills times, each after one more exclusion.
TFile ComplexClipDrawnThrough(int AExcludes, int AFills)
{
    TFile file = EnhancedHeader(600);
    std::mt19937 random(9);
    auto excludePixel = [&] {
        const int x = 36 + static_cast<int>(random() % 529), y = 225 + static_cast<int>(random() % 149);
        PutRecord(file, 29, {x, y, x + 1, y + 1});
    };
    for (int i = 0; i < AExcludes; ++i)
        excludePixel();
    PutRecord(file, 39, {1, 0, 0xFF, 0});
    PutRecord(file, 37, {1});
    for (int i = 0; i < AFills; ++i) {
        excludePixel();
        PutRecord(file, 43, {0, 0, 600, 600});
    }
    PutRecord(file, 14, {0, 16, 20});
    return file;
}

// Loaded and drawn twice into a view-sized canvas, as the image view shows it and repaints it.
String LoadedAndDrawn(const TFile& AFile)
{
    TPicture picture;
    const String error = LoadInto(picture, AFile);
    if (!error.empty())
        return error;
    TGraphic& graphic = *picture.Graphic();
    for (int pass = 0; pass < 2; ++pass) {
        QImage canvas(529, 149, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        graphic.Draw(painter, QPoint((529 - graphic.Width()) / 2, (149 - graphic.Height()) / 2));
    }
    return u"loaded and drawn twice";
}

struct TCase {
    std::string Name;
    std::function<TFile()> Make;
};

// Each crafted kind of drawing work, once alone and then repeated as often as fits in 2 MB (at most
// 5,000 times).
std::vector<TCase> DrawingWork()
{
    constexpr size_t MaxBytes = size_t(2) << 20;
    constexpr int MaxRepeats = 5000;
    std::vector<TCase> cases;
    for (const hostile::TKind& kind : hostile::Kinds()) {
        const size_t one = kind.Make(2).size() - kind.Make(1).size();
        const int repeats = static_cast<int>(std::clamp<size_t>(MaxBytes / std::max<size_t>(one, 1), 1, MaxRepeats));
        cases.push_back({std::string("EMF 1 of ") + kind.Name, [kind] { return kind.Make(1); }});
        cases.push_back({"EMF " + std::to_string(repeats) + " " + kind.Name, [kind, repeats] { return kind.Make(repeats); }});
    }
    return cases;
}

void Run(const THostileCase& ACase)
{
    const TFile file = ACase.Make();
    const auto start = std::chrono::steady_clock::now();
    const String outcome = ACase.Run(file);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%-44s %9.2f MB  %-28s %6.2f s  %7.0f MB peak\n", ACase.Name.c_str(), file.size() / 1e6, StringToUtf8(outcome).c_str(), seconds,
        usage.ru_maxrss / 1024.0);
}

} // namespace

int main(int AArgc, char** AArgv)
{
    const char* only = AArgc > 1 ? AArgv[1] : nullptr; // a part of the names of the cases to run
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(AArgc, AArgv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {}); // the platform's notes are no figures
    const size_t wraps = (size_t(1) << 31) / 255 + 1000; // records enough to carry a column past INT_MAX
    std::vector<TCase> cases = {
        {"RLE runs past INT_MAX", [&] { return Rle(16, 16, wraps, {255, 1}); }},
        {"RLE deltas past INT_MAX", [&] { return Rle(16, 16, wraps, {0, 2, 255, 0}); }},
        {"RLE 16384 x 16384 from 1 MB", [] { return Rle(16384, 16384, 500000, {255, 1}); }},
        {"RLE 11000 x 11000 from 1 MB", [] { return Rle(11000, 11000, 500000, {255, 1}); }},
        {"1-bit 16384 x 16384", [] { return OneBit(16384); }},
        {"1-bit 11000 x 11000", [] { return OneBit(11000); }},
        {"EMF 2 bitmaps of 5000 x 5000, 2 MB", [] { return StretchedBitmaps(2, 5000, 500000); }},
        {"EMF 8 bitmaps of 5000 x 5000, 8 MB", [] { return StretchedBitmaps(8, 5000, 500000); }},
        {"EMF text of 330000 characters, 2 MB", [] { return LongSpacedText(330000); }},
        {"WMF 150000 texts, 2 MB", [] { return ManyTexts(150000); }},
        {"EMF 25000 turned empty opaque text boxes", [] { return hostile::TurnedEmptyTextBoxes(25000); }},
        {"EMF huge dashed shapes", [] { return HugeDashedShapes(1000); }},
        {"EMF polygon of 16000 far points", [] { return LongPolygon(16000, true, false); }},
        {"EMF outline of 16000 far points", [] { return LongPolygon(16000, true, true); }},
        {"EMF polygon of 1M far points, 4 MB", [] { return LongPolygon(1000000, true, false); }},
        {"EMF outline of 1M far points", [] { return LongPolygon(1000000, true, true); }},
        {"EMF polygon zigzag of 95000 points", [] { return LongPolygon(95000, false, false); }},
        {"EMF outline zigzag of 95000 points", [] { return LongPolygon(95000, false, true); }},
        {"EMF outline zigzag of 40000 points in view", [] { return LongPolygon(40000, false, true, 140); }},
        {"EMF polygon zigzag of 1M points", [] { return LongPolygon(1000000, false, false); }},
        {"EMF complex clip drawn through, 2 MB", [] { return ComplexClipDrawnThrough(40000, 30000); }},
        {"EMF 2600 excluded rectangles", [] { return ExcludedClips(2600); }},
        {"EMF 50000 excluded rectangles", [] { return ExcludedClips(50000); }},
        {"WMF full object table, 1.2 MB", [] { return FullObjectTable(20000); }},
        {"JPEG progressive 16384 x 16384", [] { return Resized(Jpeg(16, true), 16384, 16384); }},
        {"JPEG progressive 10000 x 10000", [] { return Resized(Jpeg(16, true), 10000, 10000); }},
        {"JPEG progressive 8000 x 8000", [] { return Padded(Resized(Jpeg(16, true), 8000, 8000), 16000); }},
        {"JPEG progressive, 1000 empty scans", [] { return RepeatedScans(Resized(Jpeg(16, true), 8192, 4096), 1000); }},
        {"JPEG baseline 16384 x 16384", [] { return Resized(Jpeg(16, false), 16384, 16384); }},
        {"JPEG baseline 11000 x 11000", [] { return Padded(Resized(Jpeg(16, false), 11000, 11000), 30000); }},
    };
    const std::vector<TCase> readers = {
        {"ICO PNG of 300 MB of compressed text", [] { return IconOf(PngWithText(40, 7500000), 16); }},
        {"ICO 16-bit PNG said 8192 x 8192", [] { return IconOf(ResizedPng(Png(QSize(16, 16), QImage::Format_RGBA64), 8192, 8192), 0); }},
        {"EMF+ image of 300 MB of PNG text", [] { return hostile::EmfPlusFileImage(PngWithText(40, 7500000), 2); }},
        {"EMF+ image of a gzipped SVG", [] {
             const QByteArray svg = qCompress(QByteArray(1 << 20, ' ').prepend("<svg xmlns='http://www.w3.org/2000/svg'>")).mid(4);
             return hostile::EmfPlusFileImage(TFile(svg.begin(), svg.end()), 2);
         }},
        {"EMF+ image of a GIF screen 65535 x 65535", [] { return hostile::EmfPlusFileImage(OnePixelGif(65535, 65535), 2); }},
        {"EMF+ image of a progressive JPEG, 1000 scans", [] { return hostile::EmfPlusFileImage(RepeatedScans(Resized(Jpeg(16, true), 8192, 4096), 1000), 2); }},
        {"JPEG arithmetic progressive 4096 x 8192, 1000 scans", [] { return Arithmetic(1000); }},
        {"JPEG arithmetic progressive 4096 x 8192, 30 scans", [] { return Arithmetic(30); }},
        {"BMP 24-bit 8700 x 8700", [] { return Uncompressed(8700, 24); }},
        {"BMP 24-bit 11585 x 11585", [] { return Uncompressed(11585, 24); }},
        {"EMF framed region of 3000 spanning rectangles", [] { return hostile::Regions(1, 3000, 72, true); }},
        {"EMF+ 40 JPEG images of 1000 scans each", [] { return hostile::EmfPlusFileImages(RepeatedScans(Resized(Jpeg(16, true), 1024, 1024), 1000), 40); }},
    };
    cases.insert(cases.end(), readers.begin(), readers.end());
    for (TCase& c : DrawingWork())
        cases.push_back(std::move(c));
    std::vector<THostileCase> all;
    for (TCase& c : cases)
        all.push_back({std::move(c.Name), std::move(c.Make), LoadedAndDrawn});
    for (THostileCase& c : InspectorCases())
        all.push_back(std::move(c));
    for (const THostileCase& c : all) {
        if (only && c.Name.find(only) == std::string::npos)
            continue;
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            Run(c);
            std::fflush(stdout);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            std::printf("%-44s ended abnormally (status %d)\n", c.Name.c_str(), status);
    }
    return 0;
}
