// The JPEG shrinker over the corpus's JPEG files and two pictures made here (a 12-megapixel one
// with an EXIF orientation and GPS position, and a grey one), each beside Debian's jpegtran
// -optimize -copy icc run in the same run where it is installed: bytes before and after, the
// median time of five shrinks, and whether ours stays within jpegtran's bytes plus the kept
// orientation's block. The corpus is where TESSALY_CORPUS says, else ../shared/corpus beside the
// project; it is only read.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/ExifBlocks.h"
#include "common/PictureBytes.h"
#include "picture/ExifFields.h"
#include "shrink/jpeg/JpegShrink.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Both shrinkers run this many times per file, and the median time is reported.
constexpr int Repeats = 5;
// An EXIF block of the orientation alone, with its marker and length, which jpegtran leaves out.
constexpr size_t OrientationBlockBytes = 36;

fs::path Corpus()
{
    const char* given = std::getenv("TESSALY_CORPUS");
    // An unset or empty TESSALY_CORPUS both fall back to the folder beside the source tree.
    return given && *given ? fs::path(given) : fs::path(TESSALY_SOURCE_DIR) / ".." / "shared" / "corpus";
}

std::string Read(const fs::path& APath)
{
    std::ifstream in(APath, std::ios::binary);
    // The extra parentheses stop this from parsing as a function declaration. A file that cannot
    // be opened gives an empty string.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Write(const fs::path& APath, const std::string& ABytes)
{
    std::ofstream(APath, std::ios::binary).write(ABytes.data(), static_cast<std::streamsize>(ABytes.size()));
}

QImage Photo(int AWidth, int AHeight, QImage::Format AFormat)
{
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    for (int y = 0; y < AHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < AWidth; ++x)
            line[x] = qRgb((x / 3 + y / 5) % 256, (x * y / 97) % 256, ((x ^ y) / 4) % 256);
    }
    return image.convertToFormat(AFormat);
}

std::string Turned(const std::string& AJpeg)
{
    const TTiffWriter tiff(false);
    // The first list holds orientation 6 among its fields, plus a GPS pointer. The second list
    // holds the GPS latitude fields.
    const std::string block = tiff.Block({
        {{tiff.Ascii(ExifMakeTag, "Canon"), tiff.Ascii(ExifModelTag, "Canon EOS 5D"), tiff.Short(ExifOrientationTag, 6), tiff.Pointer(GpsPointerTag, 1)}},
        {{tiff.Ascii(GpsLatitudeRefTag, "N"), tiff.Rationals(GpsLatitudeTag, {{48, 1}, {51, 1}, {2964, 100}})}},
    });
    // Added as an APP1 segment whose data starts with the six-byte Exif header. The explicit
    // length keeps both NULs, which a plain literal would cut off.
    return WithSegment(AJpeg, 0xE1, std::string("Exif\0\0", 6) + block);
}

struct TCase {
    std::string Name;
    std::string Bytes;
};

std::vector<TCase> Cases()
{
    std::vector<TCase> cases;
    const fs::path corpus = Corpus();
    if (fs::is_directory(corpus))
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(corpus)) {
            std::string extension = entry.path().extension().string();
            // Lower-cased through unsigned char, so .JPG and .Jpeg count too and no negative char
            // reaches tolower.
            std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
            if (entry.is_regular_file() && (extension == ".jpg" || extension == ".jpeg"))
                cases.push_back({fs::relative(entry.path(), corpus).string(), Read(entry.path())});
        }
    else
        std::printf("no corpus at %s\n", corpus.c_str());
    // Sorted by relative name, so the report order does not hang on directory order. The two made
    // pictures are added afterwards and come last.
    std::sort(cases.begin(), cases.end(), [](const TCase& A, const TCase& B) { return A.Name < B.Name; });
    // Encoded at quality 90, with the EXIF block added after encoding, so the shrinker meets
    // orientation and GPS data.
    cases.push_back({"made: 4000x3000, EXIF orientation 6", Turned(PictureBytes(Photo(4000, 3000, QImage::Format_RGB32), "JPEG", false, 90).toStdString())});
    cases.push_back({"made: 1600x1200 grey", PictureBytes(Photo(1600, 1200, QImage::Format_Grayscale8), "JPEG", false, 85).toStdString()});
    return cases;
}

double Median(std::vector<double> ATimes)
{
    std::sort(ATimes.begin(), ATimes.end());
    // With Repeats at 5, the sorted middle element at index 2 is the median.
    return ATimes[ATimes.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    // An empty path means jpegtran was not found, and only ours is measured.
    const QString jpegtran = QStandardPaths::findExecutable(QStringLiteral("jpegtran"));
    QTemporaryDir folder;
    if (jpegtran.isEmpty())
        std::printf("jpegtran not installed (Debian libjpeg-turbo-progs): ours alone\n");
    std::printf("%-40s %10s %10s %10s %8s %9s %9s  %s\n", "file", "bytes", "ours", "jpegtran", "ours-jt", "ours ms", "jt ms", "");
    size_t totalIn = 0, totalOurs = 0, totalTheirs = 0;
    int over = 0;
    for (const TCase& test : Cases()) {
        TJpegShrunk shrunk;
        std::vector<double> times;
        for (int i = 0; i < Repeats; ++i) {
            QElapsedTimer timer;
            timer.start();
            // Each shrink has a deadline 10 seconds ahead; only the last run's result is reported.
            shrunk = ShrinkJpeg(test.Bytes, std::chrono::steady_clock::now() + 10s);
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        long long theirs = -1;
        std::vector<double> theirTimes;
        if (!jpegtran.isEmpty()) {
            // jpegtran reads and writes fixed names in the temporary folder, overwritten for each
            // file.
            const fs::path in = fs::path(folder.path().toStdString()) / "in.jpg", out = fs::path(folder.path().toStdString()) / "out.jpg";
            Write(in, test.Bytes);
            for (int i = 0; i < Repeats; ++i) {
                QElapsedTimer timer;
                timer.start();
                const int status = QProcess::execute(jpegtran, {"-optimize", "-copy", "icc", "-outfile", QString::fromStdString(out.string()),
                                                                  QString::fromStdString(in.string())});
                theirTimes.push_back(timer.nsecsElapsed() / 1e6);
                // Only the last run sets theirs. A nonzero status gives -1, which the lines below
                // treat as no comparison.
                theirs = status == 0 ? static_cast<long long>(fs::file_size(out)) : -1;
            }
        }
        const long long ours = static_cast<long long>(shrunk.Bytes.size());
        // Passes when no jpegtran size is known, or when ours is at most jpegtran's size plus 36
        // bytes. For example, jpegtran at 100,000 bytes lets ours reach 100,036.
        const bool within = theirs < 0 || ours <= theirs + static_cast<long long>(OrientationBlockBytes);
        over += within ? 0 : 1;
        totalIn += test.Bytes.size();
        totalOurs += shrunk.Bytes.size();
        // Where jpegtran gave nothing, the file's own size is counted, so both totals cover the
        // same files.
        totalTheirs += theirs < 0 ? test.Bytes.size() : static_cast<size_t>(theirs);
        std::printf("%-40s %10zu %10lld %10lld %8lld %9.2f %9.2f  %s%s\n", test.Name.substr(0, 40).c_str(), test.Bytes.size(), ours, theirs,
            theirs < 0 ? 0 : ours - theirs, Median(times), theirTimes.empty() ? 0.0 : Median(theirTimes), within ? "ok" : "OVER",
            shrunk.KeptBecause ? (" kept: " + StringToUtf8(*shrunk.KeptBecause)).c_str() : "");
    }
    std::printf("total: %zu bytes, ours %zu (%.2f %%), jpegtran %zu (%.2f %%); %d over jpegtran's bytes plus an orientation block\n", totalIn,
        totalOurs, 100.0 * totalOurs / totalIn, totalTheirs, 100.0 * totalTheirs / totalIn, over);
    std::printf("(jpegtran's times include starting its process)\n");
    // A nonzero exit when any file went over, so a script can tell.
    return over == 0 ? 0 : 1;
}
