// The corpus's metafiles drawn at their own size: the time of each draw, the largest file's
// first, and with --sheet FILE a contact sheet of every file (each scaled into a cell under its
// name) written as PNG, to look at. The corpus is where TESSALY_CORPUS says, else
// ../shared/corpus beside the project.
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "picture/metafile/Metafile.h"
#include "picture/Picture.h"
#include "platform/MemoryStream.h"

namespace {

namespace fs = std::filesystem;

// Contact-sheet geometry. Each cell is Cell pixels square plus a Label-high strip for the name,
// with Columns cells per row.
constexpr int Cell = 200;
constexpr int Label = 14;
constexpr int Columns = 10;
// An odd count, so the median is one real draw: index 3 of the seven sorted times.
constexpr int Repeats = 7;

fs::path Corpus()
{
    const char* given = std::getenv("TESSALY_CORPUS");
    return given && *given ? fs::path(given) : fs::path(TESSALY_SOURCE_DIR) / ".." / "shared" / "corpus";
}

// One file's outcome. When loading throws, Error is set and Drawn stays null; otherwise Drawn is
// the last image drawn.
struct TFileResult {
    fs::path Path;
    uintmax_t Size;
    QString Error;
    QImage Drawn;
    double Milliseconds = 0; // median of the draws
    TPlayWork Work;          // of the last draw
};

TFileResult Draw(const fs::path& APath)
{
    // The size comes from the file system before loading, so it is known even for files that fail.
    TFileResult result {APath, fs::file_size(APath), {}, {}, 0, {}};
    std::ifstream in(APath, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Rewound after writing, so LoadFromStream reads from the first byte.
    stream.SetPosition(0);
    TPicture picture;
    try {
        // A load that throws Exception ends this file with its message. Its null image later
        // becomes a pink cell on the sheet.
        picture.LoadFromStream(stream);
    } catch (const Exception& error) {
        result.Error = QString::fromStdU16String(error.Message());
        return result;
    }
    TGraphic* graphic = picture.Graphic();
    std::vector<double> times;
    for (int i = 0; i < Repeats; ++i) {
        // At least one pixel each way, so a graphic with zero width or height still gets a valid
        // image.
        QImage image(std::max(1, graphic->Width()), std::max(1, graphic->Height()), QImage::Format_ARGB32_Premultiplied);
        // A fresh white image for each draw, so every timing covers the same work with nothing
        // carried over.
        image.fill(Qt::white);
        QElapsedTimer timer;
        timer.start();
        {
            QPainter painter(&image);
            graphic->Draw(painter, QPoint(0, 0));
        }
        times.push_back(timer.nsecsElapsed() / 1e6);
        result.Drawn = image;
        // Only metafiles report play work; other graphics leave Work at its defaults.
        if (const auto* metafile = dynamic_cast<const TMetafile*>(graphic))
            result.Work = metafile->LastPlayWork();
    }
    std::sort(times.begin(), times.end());
    result.Milliseconds = times[times.size() / 2];
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    // Offscreen unless a platform is already set, so the program runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Only the exact form `--sheet FILE` asks for a sheet; other arguments are ignored.
    const QString sheet = argc == 3 && QString::fromUtf8(argv[1]) == QLatin1String("--sheet") ? QString::fromUtf8(argv[2]) : QString();
    std::vector<fs::path> files;
    for (const char* folder : {"emf", "wmf"})
        if (fs::is_directory(Corpus() / folder))
            for (const auto& entry : fs::directory_iterator(Corpus() / folder))
                files.push_back(entry.path());
    if (files.empty()) {
        std::fprintf(stderr, "no metafiles under %s\n", Corpus().string().c_str());
        return 1;
    }
    std::sort(files.begin(), files.end());
    std::vector<TFileResult> results;
    for (const fs::path& file : files)
        results.push_back(Draw(file));
    // Largest by file size, not by drawing. results is not empty here because files was not.
    const auto largest = std::max_element(results.begin(), results.end(), [](const auto& A, const auto& B) { return A.Size < B.Size; });
    std::printf("largest: %s, %ju bytes, %dx%d, drawn at its own size in %.1f ms (median of %d)\n", largest->Path.filename().c_str(), largest->Size,
        largest->Drawn.width(), largest->Drawn.height(), largest->Milliseconds, Repeats);
    for (const TFileResult& r : results)
        std::printf("%-16s %9ju bytes  %s\n", r.Path.filename().c_str(), r.Size,
            r.Error.isEmpty() ? QStringLiteral("%1 x %2, %3 ms").arg(r.Drawn.width()).arg(r.Drawn.height()).arg(r.Milliseconds, 0, 'f', 2).toUtf8().constData()
                              : r.Error.toUtf8().constData());
    // The share of the play's bound on draw work the costliest files take.
    std::vector<const TFileResult*> costliest;
    for (const TFileResult& r : results)
        costliest.push_back(&r);
    // Draw work as a fraction of its bound. The bound is held at 1 or more, so a file with a bound
    // of 0 gives a share of 0 instead of dividing by zero.
    auto share = [](const TFileResult* AResult) { return double(AResult->Work.Draw) / double(std::max<int64_t>(AResult->Work.DrawBound, 1)); };
    // Sorted by share, highest first; only the first five are printed.
    std::sort(costliest.begin(), costliest.end(), [&](const auto* A, const auto* B) { return share(A) > share(B); });
    std::printf("costliest draws (share of the draw work bound, edge work, clip work):\n");
    for (size_t i = 0; i < std::min<size_t>(5, costliest.size()); ++i)
        std::printf("  %-16s %5.2f %%  %lld cells  %lld rectangles\n", costliest[i]->Path.filename().c_str(),
            100.0 * share(costliest[i]), static_cast<long long>(costliest[i]->Work.Edge),
            static_cast<long long>(costliest[i]->Work.Clip));
    if (sheet.isEmpty())
        return 0;
    // Rounds up: 23 files at 10 per row need 3 rows.
    const int rows = static_cast<int>((results.size() + Columns - 1) / Columns);
    QImage contact(Columns * Cell, rows * (Cell + Label), QImage::Format_RGB32);
    contact.fill(QColor(230, 230, 230));
    QPainter painter(&contact);
    for (size_t i = 0; i < results.size(); ++i) {
        // Cell i sits at column i % Columns and row i / Columns. For example, i = 13 is column 3,
        // row 1, at (600, 214).
        const QRect cell(static_cast<int>(i % Columns) * Cell, static_cast<int>(i / Columns) * (Cell + Label), Cell, Cell + Label);
        painter.setPen(Qt::black);
        painter.drawText(cell.adjusted(2, 0, -2, 0).topLeft() + QPoint(0, Label - 3), QString::fromStdString(results[i].Path.filename().string()));
        // The picture's box is 192 by 196: below the label strip, with 4-pixel margins.
        const QRect box = cell.adjusted(4, Label, -4, -4);
        if (results[i].Drawn.isNull()) {
            painter.fillRect(box, QColor(255, 200, 200));
            continue;
        }
        const QImage scaled = results[i].Drawn.scaled(box.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Scaled keeping its shape and centred in the box. A 200 by 100 drawing becomes 192 by 96
        // and starts 50 pixels down.
        painter.drawImage(box.topLeft() + QPoint((box.width() - scaled.width()) / 2, (box.height() - scaled.height()) / 2), scaled);
    }
    painter.end();
    // Exits with 1 when the sheet could not be written.
    return contact.save(sheet) ? 0 : 1;
}
