// The PNG shrinker over the corpus's PNG files and pictures made here (a photograph, a screenshot,
// icons, a 16-bit picture and a large one): each file's bytes before and after, the time, and
// the verdict; beside Debian's zopflipng (default settings) and optipng -o2, run on copies in a
// temporary folder in the same run where they are installed (apt-get install zopfli optipng).
// At the end the totals, with the goals as ratios: bytes within 1 % of zopflipng's, never more
// than optipng's, in at most a third of zopflipng's time. `shrink_bench WORD` takes only the
// pictures whose names hold WORD. The corpus is where TESSALY_CORPUS says,
// else ../shared/corpus beside the project; it is only read.
#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "shrink/SamePixels.h"
#include "shrink/Shrink.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Goals as ratios to zopflipng: our total bytes at most 1.01 times its total, and our total time
// at most a third of its time.
constexpr double ZopfliBytesGoal = 1.01, ZopfliTimeGoal = 1.0 / 3;

fs::path Corpus()
{
    const char* given = std::getenv("TESSALY_CORPUS");
    // An unset or empty TESSALY_CORPUS falls back to the folder beside the source tree.
    return given && *given ? fs::path(given) : fs::path(TESSALY_SOURCE_DIR) / ".." / "shared" / "corpus";
}

std::string ReadFile(const fs::path& APath)
{
    std::ifstream in(APath, std::ios::binary);
    // A file that cannot be opened gives empty bytes.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& APath, const std::string& ABytes)
{
    std::ofstream(APath, std::ios::binary).write(ABytes.data(), static_cast<std::streamsize>(ABytes.size()));
}

std::string QtPng(const QImage& AImage)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The made pictures start from Qt's own PNG encoder, so the shrinker gets input it did not
    // write.
    QImageWriter(&buffer, "png").write(AImage);
    return bytes.toStdString();
}

unsigned Noise(int AX, int AY, unsigned ASeed)
{
    // A hash of position and seed with no generator state, so grain and marks come out the same in
    // every run and for any drawing order.
    uint32_t h = uint32_t(AX) * 73856093u ^ uint32_t(AY) * 19349663u ^ ASeed * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ h >> 15;
}

// Smooth light over a scene, with a photograph's grain.
QImage Photograph(int AWidth, int AHeight)
{
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    for (int y = 0; y < AHeight; ++y)
        for (int x = 0; x < AWidth; ++x) {
            const double u = double(x) / AWidth, v = double(y) / AHeight;
            // Grain runs from -4 to 4: the hash modulo 9 gives 0 to 8, then 4 is taken off.
            const int grain = int(Noise(x, y, 1) % 9) - 4;
            // Clamped after the grain is added. For example, 0.99 gives 252, plus 4 is 256, which
            // is held at 255.
            const auto channel = [&](double AValue) { return std::clamp(int(AValue * 255) + grain, 0, 255); };
            image.setPixel(x, y, qRgb(channel(0.5 + 0.4 * std::sin(6 * u + 2 * v)), channel(0.4 + 0.3 * std::cos(4 * v - u)), channel(0.3 + 0.5 * u * v)));
        }
    return image;
}

// Flat panels, lines and small marks like a program's window.
QImage Screenshot(int AWidth, int AHeight)
{
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    image.fill(QColor(236, 236, 236));
    QPainter painter(&image);
    // A 28-pixel title bar and a 180-pixel side panel in flat colours.
    painter.fillRect(0, 0, AWidth, 28, QColor(52, 101, 164));
    painter.fillRect(0, 28, 180, AHeight - 28, QColor(250, 250, 250));
    // Rows of text-like marks every 18 pixels from y = 40. Each row tries 10 to 49 marks, and a
    // mark is skipped when its hash is a multiple of 5.
    for (int line = 0; line < (AHeight - 40) / 18; ++line)
        for (int mark = 0; mark < int(Noise(line, 0, 2) % 40) + 10; ++mark)
            if (Noise(line, mark, 3) % 5 != 0)
                painter.fillRect(200 + mark * 9, 40 + line * 18, 7, 10, QColor(40, 40, 40));
    // Only the ellipse is antialiased, which adds a few edge colours to an otherwise flat picture.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(200, 80, 40), 3));
    painter.drawEllipse(QRectF(AWidth - 220, 60, 180, 120));
    return image;
}

QImage Icon(int ASize)
{
    // ARGB on a transparent fill, so the icon has an alpha channel.
    QImage image(ASize, ASize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(230, 120, 30));
    painter.setPen(QPen(QColor(90, 40, 10), ASize / 16.0));
    painter.drawEllipse(QRectF(ASize * 0.1, ASize * 0.1, ASize * 0.8, ASize * 0.8));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(ASize * 0.35, ASize * 0.3, ASize * 0.3, ASize * 0.4));
    return image;
}

QImage DeepGradient(int ASize)
{
    // 64 bits per pixel, so the PNG gets 16-bit channels. Blue runs over x + y and reaches 510 *
    // 32767 / 256 = 65,278 at most.
    QImage image(ASize, ASize, QImage::Format_RGBA64);
    for (int y = 0; y < ASize; ++y)
        for (int x = 0; x < ASize; ++x)
            image.setPixelColor(x, y, QColor::fromRgba64(uint16_t(x * 65535 / ASize), uint16_t(y * 65535 / ASize), uint16_t((x + y) * 32767 / ASize), 65535));
    return image;
}

struct TPicture {
    std::string Name, Bytes;
};

std::vector<TPicture> Pictures()
{
    std::vector<TPicture> pictures;
    std::vector<fs::path> paths;
    std::error_code error;
    // Errors in opening or walking the corpus end the walk without throwing, so a missing corpus
    // leaves only the made pictures.
    for (fs::recursive_directory_iterator it(Corpus(), error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file() && it->path().extension() == ".png")
            paths.push_back(it->path());
    // The made pictures always follow the corpus's, which are in sorted path order.
    std::sort(paths.begin(), paths.end());
    for (const fs::path& path : paths)
        pictures.push_back({fs::relative(path, Corpus()).string(), ReadFile(path)});
    // Reduced to an 8-bit palette with Qt's threshold and avoid-dither flags, so the palette case
    // has hard colour steps.
    const QImage indexed = Icon(32).convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    pictures.push_back({"made/icon-16.png", QtPng(Icon(16))});
    pictures.push_back({"made/icon-64.png", QtPng(Icon(64))});
    pictures.push_back({"made/icon-32-palette.png", QtPng(indexed)});
    pictures.push_back({"made/screenshot-800x600.png", QtPng(Screenshot(800, 600))});
    pictures.push_back({"made/photograph-640x480.png", QtPng(Photograph(640, 480))});
    pictures.push_back({"made/gradient-16bit-256.png", QtPng(DeepGradient(256))});
    pictures.push_back({"made/photograph-1600x1200.png", QtPng(Photograph(1600, 1200))});
    return pictures;
}

bool Installed(const char* ATool)
{
    // `command -v` in the shell looks the tool up on PATH; status 0 means it was found. Its output
    // is silenced.
    return std::system((std::string("command -v ") + ATool + " >/dev/null 2>&1").c_str()) == 0;
}

struct TRun {
    size_t Bytes = 0;
    double Seconds = 0;
};

// A reference tool run on a copy in AFolder (AOutputFirst: the output's name before the input's):
// its output's size and its time; none where it failed.
std::optional<TRun> RunTool(const std::string& ACommand, bool AOutputFirst, const fs::path& AFolder, const TPicture& APicture)
{
    const fs::path in = AFolder / "in.png", out = AFolder / "out.png";
    WriteFile(in, APicture.Bytes);
    // The old output is removed first, so a run that writes nothing cannot pass on the previous
    // picture's file.
    fs::remove(out);
    const std::string inName = " '" + in.string() + "'", outName = " '" + out.string() + "'";
    // zopflipng takes input then output. optipng's -out option takes the output name, so it comes
    // first.
    const std::string command = ACommand + (AOutputFirst ? outName + inName : inName + outName) + " >/dev/null 2>&1";
    const Clock::time_point start = Clock::now();
    const int status = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // A failing status or a missing output means no run, and the picture then counts in neither of
    // that tool's totals.
    if (status != 0 || !fs::exists(out))
        return std::nullopt;
    return TRun {static_cast<size_t>(fs::file_size(out)), seconds};
}

struct TTotals {
    // Kept per tool and summed only over pictures that tool handled, so each comparison covers the
    // same files.
    size_t Original = 0, Ours = 0, Reference = 0;
    double OursSeconds = 0, ReferenceSeconds = 0;
};

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // mkdtemp fills in the XXXXXX in place and creates a new folder under that name.
    char folderName[] = "/tmp/shrink_bench.XXXXXX";
    if (!mkdtemp(folderName))
        return 1;
    const fs::path folder(folderName);
    const bool zopfli = Installed("zopflipng"), optipng = Installed("optipng");
    if (!zopfli || !optipng)
        std::printf("(not installed, so not compared:%s%s; apt-get install zopfli optipng)\n", zopfli ? "" : " zopflipng", optipng ? "" : " optipng");
    std::printf("%-44s %9s %9s %8s %9s %8s %9s %8s  %s\n", "picture", "bytes", "ours", "ms", "zopflipng", "ms", "optipng", "ms", "verdict");
    TTotals withZopfli, withOptipng;
    size_t differing = 0;
    // With no argument, only is empty, which every name contains, so every picture runs.
    const std::string only = argc > 1 ? argv[1] : "";
    for (const TPicture& picture : Pictures()) {
        if (picture.Name.find(only) == std::string::npos)
            continue;
        const Clock::time_point start = Clock::now();
        // Timed from just before to just after the shrink, with a work allowance chosen from the
        // file's size.
        const TShrunk shrunk = ShrinkPng(picture.Bytes, ShrinkWorkFor(picture.Bytes.size()));
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // same holds only when PixelDifference finds nothing between input and output; any
        // difference fails the exit status below.
        const bool same = !PixelDifference(picture.Bytes, shrunk.Bytes);
        differing += same ? 0 : 1;
        const std::optional<TRun> zopfliRun = zopfli ? RunTool("zopflipng -y", false, folder, picture) : std::nullopt;
        const std::optional<TRun> optipngRun = optipng ? RunTool("optipng -o2 -quiet -force -out", true, folder, picture) : std::nullopt;
        const auto shown = [](const std::optional<TRun>& ARun, size_t AOriginal) {
            // Shows a tool's bytes capped at the original size and its time rounded to
            // milliseconds. A run that failed shows dashes in both columns.
            return ARun ? std::pair {std::to_string(std::min(ARun->Bytes, AOriginal)), std::to_string(std::lround(ARun->Seconds * 1000))} : std::pair {std::string("-"), std::string("-")};
        };
        const auto [zopfliBytes, zopfliMs] = shown(zopfliRun, picture.Bytes.size());
        const auto [optipngBytes, optipngMs] = shown(optipngRun, picture.Bytes.size());
        // A reason for keeping the file takes precedence over the pixel check in the verdict.
        const std::string verdict = shrunk.KeptBecause ? "kept: " + StringToUtf8(*shrunk.KeptBecause) : same ? "same pixels" : "PIXELS DIFFER";
        std::printf("%-44s %9zu %9zu %8ld %9s %8s %9s %8s  %s\n", picture.Name.c_str(), picture.Bytes.size(), shrunk.Bytes.size(), std::lround(seconds * 1000),
            zopfliBytes.c_str(), zopfliMs.c_str(), optipngBytes.c_str(), optipngMs.c_str(), verdict.c_str());
        const auto add = [&](TTotals& ATotals, const TRun& ARun) {
            ATotals.Original += picture.Bytes.size();
            ATotals.Ours += shrunk.Bytes.size();
            ATotals.Reference += std::min(ARun.Bytes, picture.Bytes.size()); // a tool's larger output is not kept either
            ATotals.OursSeconds += seconds;
            ATotals.ReferenceSeconds += ARun.Seconds;
        };
        if (zopfliRun)
            add(withZopfli, *zopfliRun);
        if (optipngRun)
            add(withOptipng, *optipngRun);
    }
    fs::remove_all(folder);
    // Printed only when zopflipng ran on at least one picture.
    if (withZopfli.Original > 0)
        std::printf("\nbeside zopflipng: %zu -> ours %zu, zopflipng %zu: bytes %.4f of zopflipng's (goal <= %.2f); time %.2f s, zopflipng %.2f s: %.3f of its time (goal <= %.3f)\n",
            withZopfli.Original, withZopfli.Ours, withZopfli.Reference, double(withZopfli.Ours) / double(withZopfli.Reference), ZopfliBytesGoal,
            withZopfli.OursSeconds, withZopfli.ReferenceSeconds, withZopfli.OursSeconds / withZopfli.ReferenceSeconds, ZopfliTimeGoal);
    if (withOptipng.Original > 0)
        std::printf("beside optipng -o2: ours %zu, optipng %zu: bytes %.4f of optipng's (goal <= 1); time %.2f s, optipng %.2f s\n", withOptipng.Ours,
            withOptipng.Reference, double(withOptipng.Ours) / double(withOptipng.Reference), withOptipng.OursSeconds, withOptipng.ReferenceSeconds);
    std::printf("pictures whose pixels differ: %zu\n", differing);
    // Fails the run when any picture's pixels changed.
    return differing == 0 ? 0 : 1;
}
