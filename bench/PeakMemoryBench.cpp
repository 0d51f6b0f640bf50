// The program's peak memory for the picture-file-to-text command on a fresh 10 MB file: the real
// window, shown offscreen, a file dropped on it (the command's own path), the text painted. Prints
// the peak resident size of the process once the window is shown and after the command.
#include <QApplication>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

#include "platform/RecordingShell.h"
#include "ui/QtString.h"
#include "ui/TextArea.h"
#include "ui/Unit1.h"

namespace {

namespace fs = std::filesystem;

// The peak resident size so far, in MB.
double PeakMegabytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024;
    return -1;
}

// Random bytes written a piece at a time, so that making the file adds nothing to the peak.
fs::path RandomFile(size_t ASize)
{
    const fs::path file = fs::temp_directory_path() / ("tessaly-peak-" + std::to_string(::getpid()) + ".bin");
    std::ofstream out(file, std::ios::binary);
    std::mt19937_64 random(10);
    std::vector<char> piece(1 << 16);
    for (size_t written = 0; written < ASize; written += piece.size()) {
        for (char& b : piece)
            b = static_cast<char>(random());
        out.write(piece.data(), static_cast<std::streamsize>(std::min(piece.size(), ASize - written)));
    }
    return file;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const fs::path file = RandomFile(10 << 20);
    TRecordingShell shell;
    TForm1 form(shell);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    const double shown = PeakMegabytes();
    form.FileDropped(Utf8ToString(file.string()));
    form.Memo1->viewport()->repaint();
    const double after = PeakMegabytes();
    std::printf("peak resident size: %.1f MB with the window shown, %.1f MB after the command on 10 MB (%zu characters)\n", shown, after,
        static_cast<size_t>(form.Memo1->Document().Size()));
    fs::remove(file);
    return 0;
}
