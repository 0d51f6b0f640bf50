/*
 * Runs the built program as a child process and checks its exit status, standard output and
 * standard error for the encode, decode, inspect and shrink commands, and for help and usage
 * errors. Every run through Tessaly gets an environment with no display and a Chinese language, so
 * the tests also show that the command line answers in English. Expected text comes from
 * ReferenceEncode and ReferenceStrictDecode rather than from the program's own coder. The terminal
 * test uses forkpty so that standard output really is a terminal. The statuses checked are 0 for
 * success, 1 when inspect finds problems, and 2 for unreadable files and usage errors.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <pty.h>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ReferenceCoders.h"
#include "common/Files.h"
#include "common/PictureBytes.h"
#include "common/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Status is the exit code of a normal exit, and -1 after a crash or a failed fork. Out and Err
// hold the raw bytes, so binary output can be compared exactly.
struct TRun {
    int Status = -1;
    std::string Out, Err;
};

// The environment of a desktop-less machine: no display of any kind, no platform chosen, and a
// Chinese language, in which the window would speak Chinese and the command line still English.
QProcessEnvironment WithoutDisplay()
{
    // Starts from the test's own environment so paths and libraries stay usable. LC_ALL and
    // LC_MESSAGES have to go because either one would override LANG in choosing the message
    // language.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "LC_ALL", "LC_MESSAGES"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("zh_CN.UTF-8"));
    return environment;
}

// Whether the UTF-8 text holds a Chinese character (U+4E00 to U+9FFF, lead bytes E4 to E9).
bool HasChinese(const std::string& AText)
{
    // Only a lead byte can match, because UTF-8 continuation bytes (80 to BF) and ASCII bytes fall
    // outside E4 to E9.
    return std::any_of(AText.begin(), AText.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xE4 && static_cast<unsigned char>(c) <= 0xE9; });
}

// The program run with the arguments, AInput on its standard input, in AFolder.
TRun Tessaly(const QStringList& AArguments, const std::string& AInput = {}, const fs::path& AFolder = fs::temp_directory_path())
{
    // Runs in the folder given, so relative arguments and the relative paths the program prints
    // are resolved from AFolder.
    QProcess process;
    process.setProcessEnvironment(WithoutDisplay());
    process.setWorkingDirectory(QString::fromStdString(AFolder.string()));
    // TESSALY_EXECUTABLE has to be a string literal, because QStringLiteral needs one.
    process.start(QStringLiteral(TESSALY_EXECUTABLE), AArguments);
    // EXPECT rather than ASSERT, so the helper still returns a TRun when the start fails and the
    // calling test reports its own mismatches.
    EXPECT_TRUE(process.waitForStarted());
    // All input is written at once, and closing the channel gives the program end of input. With
    // empty AInput it sees an empty standard input at once.
    process.write(AInput.data(), static_cast<qint64>(AInput.size()));
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    TRun run;
    // A crash gives -1 instead of a leftover exit code, so a test expecting 0 or 2 fails.
    run.Status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = process.readAllStandardOutput().toStdString();
    run.Err = process.readAllStandardError().toStdString();
    return run;
}

QString Path(const fs::path& APath)
{
    return QString::fromStdString(APath.string());
}

std::string RandomBytes(size_t ACount, unsigned ASeed)
{
    // The standard fixes mt19937 for a given seed, so each seed gives the same bytes on every run.
    // Each 32-bit draw keeps only its low byte.
    std::mt19937 random(ASeed);
    std::string bytes(ACount, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

// Base64 wrapped at 76 columns with CR LF, as mail writes it.
std::string Wrapped(const std::string& AText)
{
    // Every line, the last one included, ends in CR LF. For example, 152 characters give two lines
    // and 156 bytes, and empty text stays empty.
    std::string wrapped;
    for (size_t at = 0; at < AText.size(); at += 76)
        wrapped += AText.substr(at, 76) + "\r\n";
    return wrapped;
}

std::string PngBytes(int AWidth, int AHeight)
{
    return PictureBytes(Filled(QSize(AWidth, AHeight), Qt::red), "PNG").toStdString();
}

// An opaque picture kept as RGBA, with a text chunk: both are what shrink takes out.
std::string PngWithTextAndOpaqueAlpha()
{
    // The pixel values stay within a byte: at most 47 times 5 is 235 and 31 times 7 is 217. Alpha
    // is 255 everywhere, so the alpha channel carries no information.
    QImage image(48, 32, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 5, y * 7, (x * y) % 256, 255));
    image.setText(QStringLiteral("Comment"), QStringLiteral("written by a camera that has a lot to say about itself"));
    return PictureBytes(image, "PNG").toStdString();
}

QImage Decoded(const std::string& ABytes)
{
    // Converting to one format lets two pictures compare by their pixels, even when each decodes
    // to a different QImage format.
    return QImage::fromData(QByteArray::fromStdString(ABytes)).convertToFormat(QImage::Format_ARGB32);
}

// The bytes of a line of Base64 text, its line break left out.
std::string FromBase64Line(const std::string& ALine)
{
    // trimmed drops the line break. With AbortOnBase64DecodingErrors, any stray character gives an
    // empty result, so a later pixel comparison fails instead of decoding something partial.
    return QByteArray::fromBase64(QByteArray::fromStdString(ALine).trimmed(), QByteArray::AbortOnBase64DecodingErrors).toStdString();
}

} // namespace

// Each case is encoded from a file and from a pipe, then decoded from standard input, both
// strictly and leniently.
TEST(CommandLineTest, BytesGoThroughEncodeAndDecodeUnchanged)
{
    const TTempFolder folder;
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {{"empty", ""}, {"one byte", "\xFF"}, {"two bytes", std::string("\0\x80", 2)}, {"random", RandomBytes(300001, 7)}, {"beyond the pieces coded at once", RandomBytes(7000001, 8)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The expected line comes from an independent coder, not from the program under test.
        const std::string line = ReferenceEncode(c.Bytes) + "\n";
        const fs::path file = folder.Write("input.bin", c.Bytes);
        const TRun fromFile = Tessaly({QStringLiteral("encode"), Path(file)});
        EXPECT_EQ(fromFile.Status, 0) << fromFile.Err;
        EXPECT_EQ(fromFile.Out, line);
        const TRun fromPipe = Tessaly({QStringLiteral("encode"), QStringLiteral("-")}, c.Bytes);
        EXPECT_EQ(fromPipe.Out, line);
        // decode with no file argument reads standard input, just as "-" does.
        for (const QStringList& decode : {QStringList {QStringLiteral("decode")}, QStringList {QStringLiteral("decode"), QStringLiteral("--lenient"), QStringLiteral("-")}}) {
            const TRun back = Tessaly(decode, line);
            EXPECT_EQ(back.Status, 0) << back.Err;
            EXPECT_EQ(back.Out, c.Bytes);
        }
    }
}

TEST(CommandLineTest, EncodeGivesTheInspectorsSnippetsWithTheTypeAndSizeOfTheBytes)
{
    const TTempFolder folder;
    const std::string png = PngBytes(3, 2);
    // The pixel size used in the css and img forms below, 3 by 2, is what the PNG header states.
    const std::string address = "data:image/png;base64," + ReferenceEncode(png);
    const fs::path picture = folder.Write("picture.bin", png);
    const struct {
        const char* Form;
        std::string Line;
    } cases[] = {
        {"base64", ReferenceEncode(png)},
        {"data", address},
        {"css", "background-image: url(\"" + address + "\"); width: 3px; height: 2px;"},
        {"img", "<img src=\"" + address + "\" width=\"3\" height=\"2\" alt=\"\">"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Form);
        const TRun run = Tessaly({QStringLiteral("encode"), QStringLiteral("--as=") + QString::fromLatin1(c.Form), Path(picture)});
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Out, c.Line + "\n");
    }
    // A picture cut short keeps its whole size in its header: its snippets say none.
    const fs::path cut = folder.Write("cut.png", png.substr(0, png.size() - 12));
    // Twelve bytes are taken off the end, which leaves the header and its 3 by 2 size whole. The
    // expected img keeps the address of the shortened bytes but has no width or height.
    EXPECT_EQ(Tessaly({QStringLiteral("encode"), QStringLiteral("--as=img"), Path(cut)}).Out,
        "<img src=\"data:image/png;base64," + ReferenceEncode(png.substr(0, png.size() - 12)) + "\" alt=\"\">\n");
    // Bytes of no known kind have an address of their own type, but no <img>.
    const fs::path other = folder.Write("other.bin", "just bytes");
    // Bytes that are not a known kind are still given a data address, typed
    // application/octet-stream.
    EXPECT_EQ(Tessaly({QStringLiteral("encode"), QStringLiteral("--as=data"), Path(other)}).Out, "data:application/octet-stream;base64," + ReferenceEncode("just bytes") + "\n");
    // Asking for an <img> of bytes that are not a picture fails with status 2 and writes nothing
    // to standard output.
    const TRun refused = Tessaly({QStringLiteral("encode"), QStringLiteral("--as=img"), Path(other)});
    EXPECT_EQ(refused.Status, 2);
    EXPECT_EQ(refused.Out, "");
    // A form name the program does not know is a usage error.
    EXPECT_EQ(Tessaly({QStringLiteral("encode"), QStringLiteral("--as=gif"), Path(picture)}).Status, 2);
}

TEST(CommandLineTest, DecodeIsStrictUnlessLenientAndWritesOutWhole)
{
    const TTempFolder folder;
    // Longer than the pieces decoded at once.
    const std::string bytes = RandomBytes(3000000, 11);
    const std::string wrapped = Wrapped(ReferenceEncode(bytes));
    const fs::path text = folder.Write("wrapped.txt", wrapped);
    // Strictly, the line breaks are taken as characters of the groups, as the middle button takes them.
    const TRun strict = Tessaly({QStringLiteral("decode"), Path(text)});
    EXPECT_EQ(strict.Status, 0) << strict.Err;
    // Only the final CR LF is left out of the expected text, so the line breaks between lines
    // count as group characters while the last one does not.
    EXPECT_EQ(strict.Out, ReferenceStrictDecode(wrapped.substr(0, wrapped.size() - 2)));
    // Confirms that the strict reading really differs, so a strict decoder that quietly skipped
    // the breaks would fail here.
    EXPECT_NE(strict.Out, bytes);
    const TRun lenient = Tessaly({QStringLiteral("decode"), QStringLiteral("--lenient"), Path(text)});
    EXPECT_EQ(lenient.Out, bytes);

    // The output file already exists with shorter content, so the equality check below also shows
    // that the file is replaced whole.
    const fs::path out = folder.Write("out.bin", "the old content");
    // No input file is named, so the wrapped text comes from standard input.
    const TRun written = Tessaly({QStringLiteral("decode"), QStringLiteral("--lenient"), QStringLiteral("-o"), Path(out)}, wrapped);
    EXPECT_EQ(written.Status, 0) << written.Err;
    EXPECT_EQ(written.Out, "");
    EXPECT_EQ(ReadBytes(out), bytes);
    // The folder should hold only wrapped.txt and out.bin, so any third entry is a leftover from
    // writing the output.
    size_t files = 0;
    for ([[maybe_unused]] const fs::directory_entry& entry : fs::directory_iterator(folder.Path()))
        ++files;
    EXPECT_EQ(files, 2u) << "a temporary file was left beside the output";

    // The output path is inside a folder that does not exist. The run must fail with status 2 and
    // name the file in its message.
    const TRun unwritable = Tessaly({QStringLiteral("decode"), QStringLiteral("-o"), Path(folder / "no-such-folder" / "out.bin"), Path(text)});
    EXPECT_EQ(unwritable.Status, 2);
    EXPECT_NE(unwritable.Err.find("out.bin"), std::string::npos) << unwritable.Err;
}

namespace {

// The program run with a pseudo-terminal as its standard input, output and error; its exit status
// and what it wrote to the terminal.
TRun TessalyOnTerminal(const std::vector<std::string>& AArguments)
{
    // The const_cast calls are there because execv takes char*. The strings belong to AArguments,
    // which outlives the child's exec.
    std::vector<char*> argv {const_cast<char*>(TESSALY_EXECUTABLE)};
    for (const std::string& argument : AArguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int terminal = -1;
    // The child gets the pseudo-terminal as its standard input, output and error, so both output
    // streams end up in the single Out of the returned TRun.
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        // Only the display variables are removed, so the language here is whatever the test
        // process has.
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            unsetenv(name);
        execv(argv[0], argv.data());
        // _exit leaves the test process's atexit handlers and buffered output alone if execv
        // fails.
        _exit(127);
    }
    TRun run;
    if (child < 0)
        return run;
    char buffer[4096];
    // On Linux, read on the master side returns -1 once the child's side is closed, and that ends
    // the loop just as end of file would.
    for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;)
        run.Out.append(buffer, static_cast<size_t>(got));
    int status = 0;
    // The wait comes after the reading, so the child never blocks on a full terminal buffer that
    // nobody drains.
    waitpid(child, &status, 0);
    close(terminal);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace

TEST(CommandLineTest, DecodeRefusesToWriteBytesToATerminal)
{
    const TTempFolder folder;
    const fs::path text = folder.Write("text.txt", ReferenceEncode("bytes") + "\n");
    const TRun refused = TessalyOnTerminal({"decode", text.string()});
    EXPECT_EQ(refused.Status, 2);
    // The refusal message tells the user about -o.
    EXPECT_NE(refused.Out.find("-o"), std::string::npos) << refused.Out;
    // Nothing decoded reaches the terminal before the refusal.
    EXPECT_FALSE(refused.Out.starts_with("bytes"));
    // With somewhere else to write, the terminal does not matter.
    const TRun written = TessalyOnTerminal({"decode", "-o", (folder / "out.bin").string(), text.string()});
    // Out holds whatever was written to the terminal, including standard error, so it explains a
    // wrong status.
    EXPECT_EQ(written.Status, 0) << written.Out;
    EXPECT_EQ(ReadBytes(folder / "out.bin"), "bytes");
}

namespace {

// A project of a clean sheet, a sheet whose address is cut short, a page with a whole picture's
// address, and what a walk must leave alone: node_modules, a link back up, a pipe.
struct TProject {
    TTempFolder Folder;
    std::string Png = PngBytes(4, 4);
    TProject()
    {
        fs::create_directories(Folder / "site" / "pages");
        fs::create_directories(Folder / "site" / "node_modules" / "lib");
        Folder.Write("site/clean.css", ".a { color: red; }\n.b { margin: 0 }\n");
        Folder.Write("site/broken.css", ".logo {\n  background: url(data:image/png;base64," + ReferenceEncode(Png).substr(0, 60) + ");\n}\n");
        // A tab counts as one column. The tab plus the ten characters of <img src=" put the
        // address at column 12.
        Folder.Write("site/pages/index.html", "<p>\n\t<img src=\"data:image/png;base64," + ReferenceEncode(Png) + "\">\n</p>\n");
        Folder.Write("site/notes.txt", "data:image/png;base64," + ReferenceEncode(Png).substr(0, 60) + "\n");
        // The address follows the 17 characters of a{background:url(, so it starts at column 18.
        Folder.Write("site/node_modules/lib/broken.css", "a{background:url(data:image/png;base64," + ReferenceEncode(Png).substr(0, 60) + ")}\n");
        // The link points from pages back to site, so a walk that followed it would loop.
        fs::create_directory_symlink("..", Folder / "site" / "pages" / "up");
        // A pipe with no writer would block whoever opens it for reading, so a walk that opened it
        // would hang the test.
        mkfifo((Folder / "site" / "waiting.css").c_str(), 0600);
    }
    fs::path Site() const { return Folder / "site"; }
};

} // namespace

TEST(CommandLineTest, InspectListsEachPayloadWhereItStartsAndExitsByWhatItFound)
{
    const TProject project;
    // "site" is relative and the run happens in the project folder, so the printed paths start
    // with "site/".
    const TRun run = Tessaly({QStringLiteral("inspect"), QStringLiteral("site")}, {}, project.Folder.Path());
    // Status 1 means a problem was found, here the cut address. Standard error stays empty because
    // that is a finding, not an error.
    EXPECT_EQ(run.Status, 1) << run.Err;
    EXPECT_EQ(run.Err, "");
    // Sorted by path; the cut address is a problem, the whole one is not; the text file, the
    // pipe and node_modules are not read, the link up not followed.
    const std::string broken = "site/broken.css:2:19: PNG, 45 bytes, ";
    const std::string page = "site/pages/index.html:2:12: PNG, " + std::to_string(project.Png.size()) + " bytes, ";
    ASSERT_TRUE(run.Out.starts_with(broken)) << run.Out;
    EXPECT_FALSE(HasChinese(run.Out)) << "the findings are said in English:\n" << run.Out;
    // The second line has to be the page's payload. Everything from the third line on has to be
    // one line whose only newline is its last character.
    const size_t second = run.Out.find('\n') + 1;
    EXPECT_EQ(run.Out.substr(second, page.size()), page) << run.Out;
    const size_t third = run.Out.find('\n', second) + 1;
    EXPECT_EQ(run.Out.substr(third).find('\n'), run.Out.size() - third - 1) << "one summary line after the payloads:\n" << run.Out;
    EXPECT_TRUE(run.Out.substr(third).starts_with("files read: ")) << run.Out;

    // A file named is read whatever its name; a folder of clean files passes.
    EXPECT_EQ(Tessaly({QStringLiteral("inspect"), QStringLiteral("site/notes.txt")}, {}, project.Folder.Path()).Status, 1);
    EXPECT_EQ(Tessaly({QStringLiteral("inspect"), QStringLiteral("site/pages"), QStringLiteral("site/clean.css")}, {}, project.Folder.Path()).Status, 0);
    const TRun withModules = Tessaly({QStringLiteral("inspect"), QStringLiteral("--node-modules"), QStringLiteral("site")}, {}, project.Folder.Path());
    // The leading newline makes sure the node_modules finding starts its own line rather than
    // appearing inside another one.
    EXPECT_NE(withModules.Out.find("\nsite/node_modules/lib/broken.css:1:18: PNG"), std::string::npos) << withModules.Out;

    // A name that holds place markers of the line's own pattern is written as it is.
    fs::copy_file(project.Site() / "broken.css", project.Folder / "100%2 %1.css");
    const TRun named = Tessaly({QStringLiteral("inspect"), QStringLiteral("100%2 %1.css")}, {}, project.Folder.Path());
    EXPECT_TRUE(named.Out.starts_with("100%2 %1.css:2:19: PNG, 45 bytes, declared image/png: ")) << named.Out;
}

TEST(CommandLineTest, InspectJsonHasEveryPayloadsFactsAndTheLimitMakesLargeOnesProblems)
{
    const TProject project;
    const int64_t size = static_cast<int64_t>(project.Png.size());
    // The limit is one byte under the picture's decoded size, so the whole picture is over it.
    const TRun run = Tessaly({QStringLiteral("inspect"), QStringLiteral("--json"), QStringLiteral("--max-bytes=%1").arg(size - 1), QStringLiteral("site/pages"), QStringLiteral("site/clean.css")}, {}, project.Folder.Path());
    EXPECT_EQ(run.Status, 1) << run.Err;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(run.Out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.Out;
    const QJsonObject root = document.object();
    // Files are listed in the order the arguments gave them, pages first. clean.css is listed
    // though it has no payload.
    EXPECT_EQ(root[QStringLiteral("files")].toArray(), (QJsonArray {QStringLiteral("site/pages/index.html"), QStringLiteral("site/clean.css")}));
    const QJsonArray payloads = root[QStringLiteral("payloads")].toArray();
    ASSERT_EQ(payloads.size(), 1);
    const QJsonObject payload = payloads[0].toObject();
    EXPECT_EQ(payload[QStringLiteral("file")].toString(), QStringLiteral("site/pages/index.html"));
    EXPECT_EQ(payload[QStringLiteral("line")].toInteger(), 2);
    EXPECT_EQ(payload[QStringLiteral("column")].toInteger(), 12);
    EXPECT_EQ(payload[QStringLiteral("kind")].toString(), QStringLiteral("PNG"));
    EXPECT_EQ(payload[QStringLiteral("mediaType")].toString(), QStringLiteral("image/png"));
    EXPECT_EQ(payload[QStringLiteral("declaredType")].toString(), QStringLiteral("image/png"));
    EXPECT_EQ(payload[QStringLiteral("bytes")].toInteger(), size);
    // The character count covers the whole address, "data:image/png;base64," included.
    EXPECT_EQ(payload[QStringLiteral("characters")].toInteger(), static_cast<qint64>(std::strlen("data:image/png;base64,") + ReferenceEncode(project.Png).size()));
    EXPECT_FALSE(payload[QStringLiteral("truncated")].toBool());
    EXPECT_TRUE(payload[QStringLiteral("oversized")].toBool());
    EXPECT_EQ(payload[QStringLiteral("problems")].toArray().size(), 1); // the size alone
    const QJsonObject summary = root[QStringLiteral("summary")].toObject();
    EXPECT_EQ(summary[QStringLiteral("files")].toInteger(), 2);
    EXPECT_EQ(summary[QStringLiteral("payloads")].toInteger(), 1);
    EXPECT_EQ(summary[QStringLiteral("withProblems")].toInteger(), 1);
    // The summary's byte count is the decoded size of the one payload.
    EXPECT_EQ(summary[QStringLiteral("bytes")].toInteger(), size);

    // At the limit it passes, with nothing to say; the cut one is truncated, not oversized.
    const TRun within = Tessaly({QStringLiteral("inspect"), QStringLiteral("--json"), QStringLiteral("--max-bytes=%1").arg(size), QStringLiteral("site/pages"), QStringLiteral("site/broken.css")}, {}, project.Folder.Path());
    EXPECT_EQ(within.Status, 1);
    const QJsonArray both = QJsonDocument::fromJson(QByteArray::fromStdString(within.Out)).object()[QStringLiteral("payloads")].toArray();
    ASSERT_EQ(both.size(), 2);
    EXPECT_TRUE(both[0].toObject()[QStringLiteral("problems")].toArray().isEmpty());
    EXPECT_FALSE(both[0].toObject()[QStringLiteral("oversized")].toBool());
    // The second payload is broken.css, because site/pages was named first.
    EXPECT_EQ(both[1].toObject()[QStringLiteral("file")].toString(), QStringLiteral("site/broken.css"));
    EXPECT_TRUE(both[1].toObject()[QStringLiteral("truncated")].toBool());
    EXPECT_FALSE(both[1].toObject()[QStringLiteral("problems")].toArray().isEmpty());
}

TEST(CommandLineTest, AFileThatCannotBeReadIsNamedWithItsCauseAndExitsWithTwo)
{
    const TTempFolder folder;
    folder.Write("clean.css", "a { color: red }\n");
    // The expected cause is the platform's own text for a missing file. The whole message must be
    // "tessaly: ", the name, ": " and that cause.
    const std::string cause = std::strerror(ENOENT);
    // For inspect, a readable clean file named first does not lower the status below 2.
    for (const QStringList& arguments : {QStringList {QStringLiteral("inspect"), QStringLiteral("clean.css"), QStringLiteral("missing.css")},
             QStringList {QStringLiteral("encode"), QStringLiteral("missing.css")}, QStringList {QStringLiteral("decode"), QStringLiteral("missing.css")}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const TRun run = Tessaly(arguments, {}, folder.Path());
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Err, "tessaly: missing.css: " + cause + "\n");
    }
}

TEST(CommandLineTest, ShrinkWritesTheSamePixelsInFewerBytesAndSaysWhatItLeftOut)
{
    const TTempFolder folder;
    const std::string png = PngWithTextAndOpaqueAlpha();
    // output does not exist yet, so the shrunk file must be created by -o.
    const fs::path input = folder.Write("input.png", png), output = folder.Path() / "small.png";
    const TRun run = Tessaly({QStringLiteral("shrink"), QStringLiteral("-o"), Path(output), Path(input)});
    EXPECT_EQ(run.Status, 0) << run.Err;
    const std::string shrunk = ReadBytes(output);
    EXPECT_LT(shrunk.size(), png.size());
    EXPECT_EQ(Decoded(shrunk), Decoded(png));
    // The line starts with the input path as given, then old and new sizes in bytes, then the
    // saving.
    const std::string start = Path(input).toStdString() + ": " + std::to_string(png.size()) + " -> " + std::to_string(shrunk.size()) + " bytes (saved ";
    EXPECT_TRUE(run.Out.starts_with(start)) << run.Out;
    EXPECT_NE(run.Out.find("; removed: "), std::string::npos) << run.Out;
    // The list of removals has to mention the text chunk.
    EXPECT_NE(run.Out.find("text"), std::string::npos) << run.Out;
    EXPECT_FALSE(HasChinese(run.Out)) << run.Out;
    EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 1) << run.Out;
    EXPECT_TRUE(run.Out.ends_with("\n"));
    // Without -o, nothing but the line.
    const TRun told = Tessaly({QStringLiteral("shrink"), QStringLiteral("input.png")}, {}, folder.Path());
    EXPECT_EQ(told.Status, 0) << told.Err;
    EXPECT_TRUE(told.Out.starts_with("input.png: " + std::to_string(png.size()) + " -> ")) << told.Out;
    // Without -o nothing new is written: the folder still holds only input.png and small.png from
    // the first run.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 2);
}

TEST(CommandLineTest, ShrinkKeepsWhatIsNoPictureAndFailsOnlyOnReadErrors)
{
    const TTempFolder folder;
    const fs::path text = folder.Write("notes.txt", "no picture at all\n");
    const TRun kept = Tessaly({QStringLiteral("shrink"), Path(text)});
    EXPECT_EQ(kept.Status, 0) << kept.Err;
    // "no picture at all\n" is 17 characters plus the newline, 18 bytes.
    EXPECT_TRUE(kept.Out.starts_with(Path(text).toStdString() + ": 18 bytes kept: ")) << kept.Out;
    // Some reason for keeping the file has to follow "kept: ".
    EXPECT_GT(kept.Out.size(), Path(text).size() + std::strlen(": 18 bytes kept: \n"));
    EXPECT_FALSE(HasChinese(kept.Out)) << kept.Out;
    const TRun missing = Tessaly({QStringLiteral("shrink"), Path(folder.Path() / "missing.png")});
    EXPECT_EQ(missing.Status, 2);
    EXPECT_EQ(missing.Out, "");
    EXPECT_TRUE(missing.Err.starts_with("tessaly: ")) << missing.Err;
}

TEST(CommandLineTest, EncodeShrinkEncodesTheSmallerPicture)
{
    const TTempFolder folder;
    const std::string png = PngWithTextAndOpaqueAlpha();
    const fs::path input = folder.Write("input.png", png);
    const TRun plain = Tessaly({QStringLiteral("encode"), Path(input)});
    const TRun shrunk = Tessaly({QStringLiteral("encode"), QStringLiteral("--shrink"), Path(input)});
    EXPECT_EQ(shrunk.Status, 0) << shrunk.Err;
    // Both outputs are a single line, so comparing their sizes compares the Base64 of the shrunk
    // and the original picture.
    EXPECT_LT(shrunk.Out.size(), plain.Out.size());
    EXPECT_EQ(std::count(shrunk.Out.begin(), shrunk.Out.end(), '\n'), 1) << shrunk.Out;
    EXPECT_EQ(Decoded(FromBase64Line(shrunk.Out)), Decoded(png));
    const TRun address = Tessaly({QStringLiteral("encode"), QStringLiteral("--shrink"), QStringLiteral("--as=data"), Path(input)});
    // The shrinker's trials are bounded in time, so two runs need not give the same bytes: each is
    // held to the pixels and the size instead.
    const std::string prefix = "data:image/png;base64,";
    ASSERT_TRUE(address.Out.starts_with(prefix)) << address.Out;
    // The prefix is taken off before comparing, so only the Base64 of the shrunk picture is held
    // against the plain line.
    EXPECT_LT(address.Out.size() - prefix.size(), plain.Out.size());
    EXPECT_EQ(Decoded(FromBase64Line(address.Out.substr(prefix.size()))), Decoded(png));

    // Short text with a comment and indentation: its percent-encoded address is far shorter than Base64.
    const std::string svg = "<?xml version=\"1.0\"?>\n<!-- drawn by hand -->\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">\n"
                            "    <rect width=\"4\" height=\"4\" fill=\"red\"/>\n</svg>\n";
    const fs::path drawing = folder.Write("drawing.svg", svg);
    const TRun svgAddress = Tessaly({QStringLiteral("encode"), QStringLiteral("--shrink"), QStringLiteral("--as=data"), Path(drawing)});
    EXPECT_EQ(svgAddress.Status, 0) << svgAddress.Err;
    // The address has no ";base64" part, so the drawing is written as text.
    EXPECT_TRUE(svgAddress.Out.starts_with("data:image/svg+xml,")) << svgAddress.Out;
    EXPECT_LT(svgAddress.Out.size(), Tessaly({QStringLiteral("encode"), QStringLiteral("--as=data"), Path(drawing)}).Out.size());
    const TRun svgImg = Tessaly({QStringLiteral("encode"), QStringLiteral("--shrink"), QStringLiteral("--as=img"), Path(drawing)});
    // The img has to start with the same address, without the newline of the data run. Attributes
    // after it are not pinned.
    EXPECT_TRUE(svgImg.Out.starts_with("<img src=\"" + svgAddress.Out.substr(0, svgAddress.Out.size() - 1) + "\"")) << svgImg.Out;
}

TEST(CommandLineTest, VersionHelpAndUsageErrors)
{
    const TRun version = Tessaly({QStringLiteral("--version")});
    EXPECT_EQ(version.Status, 0);
    // TESSALY_VERSION has to be a string literal, because it is joined to the literals beside it.
    EXPECT_EQ(version.Out, "tessaly " TESSALY_VERSION "\n");
    EXPECT_EQ(Tessaly({QStringLiteral("-v")}).Out, version.Out);
    const TRun help = Tessaly({QStringLiteral("--help")});
    EXPECT_EQ(help.Status, 0);
    for (const char* command : {"encode", "decode", "inspect", "shrink"})
        EXPECT_NE(help.Out.find(command), std::string::npos) << help.Out;
    const struct {
        const char* Command;
        const char* Option;
    } options[] = {{"encode", "--as"}, {"encode", "--shrink"}, {"decode", "--lenient"}, {"decode", "--output"}, {"inspect", "--json"}, {"inspect", "--max-bytes"}, {"inspect", "node_modules"}, {"shrink", "--output"}};
    for (const auto& o : options) {
        SCOPED_TRACE(o.Option);
        const TRun commandHelp = Tessaly({QString::fromLatin1(o.Command), QStringLiteral("--help")});
        EXPECT_EQ(commandHelp.Status, 0);
        EXPECT_NE(commandHelp.Out.find(o.Option), std::string::npos) << commandHelp.Out;
        // Each command's help has to show its usage line, with options before the command name.
        EXPECT_NE(commandHelp.Out.find(std::string("tessaly [options] ") + o.Command), std::string::npos) << commandHelp.Out;
    }
    // The cases are: encode without a file, an unknown option, inspect without a path, a
    // --max-bytes that is not a number, an unknown global option and an unknown command.
    for (const QStringList& wrong : {QStringList {QStringLiteral("encode")}, QStringList {QStringLiteral("encode"), QStringLiteral("--frobnicate"), QStringLiteral("-")},
             QStringList {QStringLiteral("inspect")}, QStringList {QStringLiteral("inspect"), QStringLiteral("--max-bytes=many"), QStringLiteral(".")},
             QStringList {QStringLiteral("--frobnicate")}, QStringList {QStringLiteral("no-such-command"), QStringLiteral("x")}}) {
        SCOPED_TRACE(wrong.join(u' ').toStdString());
        const TRun run = Tessaly(wrong);
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_TRUE(run.Err.starts_with("tessaly: ")) << run.Err;
    }
}

int main(int argc, char* argv[])
{
    // The application object is created before the tests, so it exists for every test.
    // InitGoogleTest then takes its own flags out of argc and argv.
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
